#pragma once
// Runs the real program as scripts/run.sh does: the stand-in game server first, whose
// settings the client takes from its environment, then the program in a scratch folder
// whose "../data" is the repository's data/. Frames come back as PPM screenshots.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test {

std::string readFile(const std::filesystem::path& p);
size_t countOf(const std::string& text, const std::string& what);

struct Rgb {
    int r, g, b;
};

struct Picture {
    int width = 0, height = 0;
    std::string rgb;
    bool dark(int x, int y) const;
    // Any lit pixel in [x0, x1) x [y0, y1).
    bool litIn(int x0, int y0, int x1, int y1) const;
    bool near(int x, int y, Rgb c) const;
    // Pixels near `c`, and their centre when asked.
    int count(Rgb c, int* cx = nullptr, int* cy = nullptr) const;
};

// An empty picture when the file is no complete P6 image.
Picture readPpm(const std::filesystem::path& p);

// A left click at (x, y) of the client's window as the X server delivers a real one: the
// pointer moves there, then the button goes down and up. False without the window.
bool click(int x, int y);

// A key pressed and let go on the client's window as the X server delivers a real one
// (`keysym` an X key symbol), with the left Ctrl key held around it when `ctrl`. False
// without the window.
bool pressKey(unsigned long keysym, bool ctrl = false);

// The client's window as it is on screen, read back through the X server; an empty picture
// without the window.
Picture windowPicture();

// Tells the client's window that it lost the keyboard focus, as another window taking
// it would. False without the window.
bool loseFocus();

// The lines of `log` that report a fault: an assertion, a script error (a failed call into
// scripts, a traceback).
std::string scriptErrors(const std::string& log);

// The centre of a HUD button from the HUD's line "HUD: buttons attack 144-228, ... at y
// 56-88"; false when the log has no such line or button.
bool buttonCentre(const std::string& log, const std::string& name, int& x, int& y);

class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the stand-in server with `extraArgs` and makes the program's environment:
    // this process's (the test world's, OpenAL's silent output included) minus its own
    // KORVESSA_ settings, plus the four the server hands out.
    bool startServer(const std::vector<std::string>& extraArgs = {});
    // Sets `name` in the program's environment made by startServer, or removes it when
    // `value` is null.
    void setProgramEnv(const std::string& name, const char* value);
    // Starts the program in the build folder with `args` after the executable.
    bool startProgram(const std::vector<std::string>& args);
    std::string log() const;
    // Fails the test at once, with the fault's lines, when the log reports a fault.
    bool waitFor(const std::function<bool()>& done, int seconds);
    // Waits until the log holds `what` at least `times` times.
    bool logged(const std::string& what, int seconds, size_t times = 1);
    // Stops a child with `signal` and answers its exit code (-1 unless it exited).
    static int stop(pid_t& pid, int signal);

    std::filesystem::path mBase;
    pid_t mPid = -1;
    pid_t mServerPid = -1;

private:
    std::vector<std::string> mEnv;
};

}  // namespace test
