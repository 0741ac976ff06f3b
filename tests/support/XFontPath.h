#pragma once
// The X server's font path set to exactly what a test chooses, whatever font packages the
// machine has: "built-ins" alone leaves SDL's message box no font it can use.
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace test {

// False without an X display.
inline bool setXFontPath(std::vector<std::string> dirs) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    std::vector<char*> path;
    for (std::string& dir : dirs) path.push_back(dir.data());
    XSetFontPath(display, path.data(), int(path.size()));
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

}  // namespace test
