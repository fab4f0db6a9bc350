#pragma once

#include <string>

// One complaint about a level file: the line it is about and what is wrong there.
struct Diagnostic {
    int line = 0;     // counted from 1; 0 is the file as a whole
    std::string text; // one line, without the file's name
};

// Where the level reader sends its complaints, one call each, in reading order.
class DiagnosticSink {
public:
    virtual ~DiagnosticSink() = default;
    // file is how the reader calls the file; valid for the call only.
    virtual void report(const char* file, const Diagnostic& diagnostic) = 0;
};

// The complaint as the game prints it: "file:line: text", or "file: text" when it names no line.
std::string diagnosticLine(const char* file, const Diagnostic& diagnostic);
