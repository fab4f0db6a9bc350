#pragma once

#include "puzzle/DiagnosticSink.h"

#include <cstddef>
#include <istream>
#include <string>

// Reads a level file front to back with the two reads the format knows, counting lines so that
// every complaint can name the file and the line.
class LevelReader {
public:
    // name is how messages call the file; the caller's text, not copied, valid while this reader is.
    // Complaints go to sink, which must outlive the reader.
    // A UTF-8 byte order mark at the start, as some editors write one, is skipped.
    LevelReader(std::istream& in, const char* name, DiagnosticSink& sink);

    // Formatted reads: white space (line breaks included) is skipped first. False when no number
    // stands there; value is then unchanged. Ints saturate at the int range.
    bool readFloat(float& value);
    bool readInt(int& value);

    // Everything up to the next line feed, which is consumed and not stored; a carriage return
    // right before it is dropped. At most keep characters are stored, lineLength() tells the full
    // length. False at the end of the input with nothing left to read.
    bool readLine(std::string& text, std::size_t keep = std::string::npos);
    std::size_t lineLength() const { return lastLength; }

    // Skips white space and tells whether anything but white space is left.
    bool atEnd();
    // True when reading failed for a reason other than the end of the file (a directory, a bad disk).
    bool ioError() const { return in.bad(); }
    // True until the first character has been read.
    bool untouched() const { return !readAny; }

    const char* fileName() const { return name; }
    // The line of the next unread character, counted from 1; at the end of a file that ends with a
    // line feed, its last line.
    int line() const;

    // One complaint to the sink, about the current line or the given one (0: the whole file).
    // Past the first mostReported, complaints are only counted, and one line says how many.
    void report(const std::string& message) { report(line(), message); }
    void report(int atLine, const std::string& message);
    // The complaint that ends the reading: always said, last.
    void stop(const std::string& message) { stop(line(), message); }
    void stop(int atLine, const std::string& message);
    // Something the game reads past as it stands but its author may not mean, said as a warning
    // ("warning: ..."), always, and not counted among the complaints.
    void warn(int atLine, const std::string& message);
    // Ends the reading: "... and N more problems" when some complaints went unsaid.
    void finish();
    // Every complaint made, those left unsaid included.
    int complaints() const { return complaintCount; }
    int warnings() const { return warningCount; }

    // A file full of mistakes is told about in this many lines and a summary, not line by line;
    // the summary says how many went unsaid.
    static constexpr int mostReported = 100;
    static std::string moreProblems(int unsaid);

    // What is being read, for messages: the 1-based number of the level block (0 in the header) and
    // the level count of the header.
    int level = 0;
    int levelCount = 0;

private:
    int next();   // consumes one character; EOF at the end
    int peek();
    void skipSpace();

    std::istream& in;
    const char* name;     // not owned; see the constructor
    DiagnosticSink& sink; // not owned; see the constructor
    int complaintCount = 0;
    int warningCount = 0;
    bool summarised = false;
    int currentLine = 1;
    bool lastWasLineFeed = false;
    bool readAny = false;
    std::size_t lastLength = 0;
};
