#pragma once

#include "puzzle/DiagnosticSink.h"

#include <string>
#include <vector>

// Keeps the complaints for whoever reads them afterwards: the level tool, the tests.
class DiagnosticList final : public DiagnosticSink {
public:
    void report(const char* file, const Diagnostic& diagnostic) override;

    // Every complaint as the game would print it, each ended with a line feed.
    std::string text() const;

    std::string file; // as the reader called it in the last complaint
    std::vector<Diagnostic> items;
};
