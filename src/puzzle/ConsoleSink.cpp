/*
 * Writes each complaint to standard output as it comes and keeps none.
 */
#include "puzzle/ConsoleSink.h"

#include <cstdio>

ConsoleSink ConsoleSink::standardOutput;

void ConsoleSink::report(const char* file, const Diagnostic& diagnostic)
{
    std::printf("%s\n", diagnosticLine(file, diagnostic).c_str());
    std::fflush(stdout);
}
