/*
 * Joins file name, line number and text into the form that printed and collected complaints share.
 */
#include "puzzle/DiagnosticSink.h"

std::string diagnosticLine(const char* file, const Diagnostic& diagnostic)
{
    std::string line = file;
    if (diagnostic.line > 0)
        line += ":" + std::to_string(diagnostic.line);
    return line + ": " + diagnostic.text;
}
