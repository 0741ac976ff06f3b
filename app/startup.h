#pragma once
// The program's life: window, platform start-up, engine and game root, frame loop,
// and the shutdown in reverse.

namespace startup {

// Connects the game's libraries to each other where they know nothing of each other:
// the tool functions' error report goes to the analytics' exception report.
void installGameHooks();
// The platform start-up once the window exists: folders, device id, app::init, the
// game root.
void prepareToStart();
// Everything from window creation to the last log line; the program's exit code.
int runProgram(int argc, char** argv);

}  // namespace startup
