#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// A line that says how far a long search has come: shown on a terminal only, and only once the
// work has taken a second; rewritten in place a few times a second, wiped when the work is done.
// Searches call beat() as they go; it costs a check of one pointer when no line is kept.
//
// One at a time: the newest Progress is the one beat() reaches.
class Progress {
public:
    // The line goes to `to` (not owned) when it is a terminal.
    explicit Progress(std::FILE* to);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // What the work is doing now, e.g. "level 3 of 30"; shown when the line is due.
    void say(const std::string& what);
    // A search's heartbeat: the line is redrawn when it is due, with what was said last.
    static void beat();
    // Wipes the line, if it is shown, before other output takes its place; it comes back when due.
    static void clear();

    // Whether the line is shown at all (the stream is a terminal).
    bool shown() const { return terminal; }

private:
    void draw();
    void wipe();

    std::FILE* to;
    bool terminal;
    bool drawn = false;
    std::string what;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastDrawn;
    Progress* outer; // the one this replaced, back in place when this one ends

    static Progress* current;
};
