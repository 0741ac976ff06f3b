// The floor of the application benchmarks, as a program of its own: a bare SDL window of
// the client's size with the same kind of GL context. Without arguments it is the least
// any client does before its first frame here: cleared, presented and finished once, then
// the process ends. With "--idle" it is the least a still screen costs: a cleared frame
// presented 60 times a second until the process is stopped.
#include <GL/gl.h>
#include <SDL.h>
#include <unistd.h>

#include <cstring>

#include "platform/quv_window.h"  // the client's window size

int main(int argc, char** argv) {
    const bool idle = argc > 1 && strcmp(argv[1], "--idle") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          quv_window::kClientWidth, quv_window::kClientHeight,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window || !SDL_GL_CreateContext(window)) return 1;
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    if (!idle) _exit(0);  // the shutdown is not part of the start-up, as for the client
    SDL_GL_SetSwapInterval(0);
    for (Uint64 frame = 1, start = SDL_GetTicks64();; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) _exit(0);  // SIGTERM arrives as the quit
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        const Uint64 deadline = start + frame * 1000 / 60, now = SDL_GetTicks64();
        if (deadline > now) SDL_Delay(Uint32(deadline - now));
    }
}
