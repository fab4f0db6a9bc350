#pragma once

#include "puzzle/DiagnosticSink.h"

// The game's sink: each complaint as one line on standard output, flushed.
class ConsoleSink final : public DiagnosticSink {
public:
    void report(const char* file, const Diagnostic& diagnostic) override;

    // The one the game reads its level file with.
    static ConsoleSink standardOutput;
};
