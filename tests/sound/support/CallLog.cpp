/*
 * Points a global hook at one shared static list, copying each line's text.
 */
#include "sound/support/CallLog.h"

#include "base/Seams.h"

std::vector<std::string> CallLog::lines;

void CallLog::start()
{
    lines.clear();
    Seams::soundCall = [](const char* line) { lines.emplace_back(line); };
}

void CallLog::stop()
{
    Seams::soundCall = nullptr;
}
