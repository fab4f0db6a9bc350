/*
 * Copies complaints as they arrive and joins them into lines only when text is called.
 */
#include "puzzle/DiagnosticList.h"

void DiagnosticList::report(const char* file, const Diagnostic& diagnostic)
{
    // A copy, since the pointer is valid for this call only.
    this->file = file;
    items.push_back(diagnostic);
}

std::string DiagnosticList::text() const
{
    std::string all;
    for (const Diagnostic& diagnostic : items)
        all += diagnosticLine(file.c_str(), diagnostic) + "\n";
    return all;
}
