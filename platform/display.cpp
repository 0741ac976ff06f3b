#include "platform/display.h"

#include <SDL.h>

#include "core/quv_log.h"

namespace quv_platform {

int32_t getPrimaryDisplayWidth() {
    // Before the window exists the video subsystem is brought up for the question only.
    const bool videoUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!videoUp && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        QUV_LOG_ERROR("Fail to read the display width: %s\n", SDL_GetError());
        return 0;
    }
    SDL_DisplayMode mode{};
    int32_t width = 0;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) width = mode.w;
    else QUV_LOG_ERROR("Fail to read the display width: %s\n", SDL_GetError());
    if (!videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return width;
}

}  // namespace quv_platform
