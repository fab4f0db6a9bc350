#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Test helpers for driving the real game: a child process with captured output, its window on
// the test's X server, screenshots and synthetic input through XTest.
namespace GameSession {

// An X window id (kept free of Xlib's macros, which clash with the test framework).
using Window = unsigned long;

// A scratch folder under /tmp, removed when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& path() const { return path_; }
    // Copies a file (or a whole folder, recursively) into the scratch folder under `name`.
    void copy(const std::string& from, const std::string& name) const;
    void write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

// The game binary (or any program) started in a working directory, stdout and stderr captured.
class Process {
public:
    Process() = default;
    ~Process(); // kills it if still running
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Extra environment entries are "NAME=value".
    bool start(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
               const std::vector<std::string>& extraEnv = {});
    bool running();
    // The exit status (or 128 + signal), or -1 if it did not end within the timeout.
    int wait(double timeoutSeconds);
    void kill();
    // Everything printed so far.
    std::string output() const;
    // Waits until the output contains the text.
    bool waitForOutput(const std::string& text, double timeoutSeconds) const;
    int pid() const { return pid_; }

private:
    int pid_ = -1;
    int status_ = -1;
    std::string outputPath_;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // row 0 at the top
    struct Pixel {
        int r, g, b;
    };
    Pixel at(int x, int y) const;
    bool savePpm(const std::string& path) const;
};

// A connection to the test's X server ($DISPLAY).
class Screen {
public:
    Screen();
    ~Screen();
    bool ok() const { return display_ != nullptr; }

    // The top-level window with this title, waiting up to the timeout; 0 if none.
    Window findWindow(const std::string& title, double timeoutSeconds);
    bool geometry(Window w, int& x, int& y, int& width, int& height);
    Picture grab(Window w);
    void resize(Window w, int width, int height);

    // Input in the window's own pixel coordinates.
    void moveTo(Window w, int x, int y);
    void button(int number, bool press);
    void click(Window w, int x, int y, int number = 1);
    // X key symbol name, e.g. "z", "x", "Escape", "F4", "Alt_L", "Shift_L".
    void key(const std::string& keysym, bool press);
    void tap(const std::string& keysym);
    void sync();

private:
    void* display_ = nullptr; // an Xlib Display, owned
};

void sleepSeconds(double seconds);

// The whole file's bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

} // namespace GameSession
