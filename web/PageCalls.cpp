// The page's calls into its session (page.js makes them), around the game's own main.

#include "PageSession.h"

#include <emscripten.h>

#include <string>

namespace {

PageSession* session = nullptr; // made once, kept for the page's life
std::string rewritten;          // the last line rewritten, until the next

// The game's working folder, made before any of the game's globals, which load its sounds from
// it, as the desktop game starts in its data folder.
struct GameFolder {
    GameFolder() { PageSession::layOut("/data", "/play"); }
};
[[gnu::init_priority(101)]] const GameFolder gameFolder;

} // namespace

// Lays out the game's folder for the level file at source and goes into it; 1 when the game may
// start. Called once, after the runtime is up and before main.
extern "C" EMSCRIPTEN_KEEPALIVE int orvandelPagePrepare(const char* source, const char* shown, const char* storageKey,
                                                         int from)
{
    if (session)
        return 0;
    session = new PageSession(source, shown, storageKey, from);
    return session->prepare() ? session->first() : 0;
}

// A line the game wrote to its record of the levels it starts, without its line feed; the level
// it started in the file's numbers, or 0 after the last.
extern "C" EMSCRIPTEN_KEEPALIVE int orvandelPageRecord(const char* line)
{
    return session ? session->record(line) : 0;
}

// A line of the game's output as the player reads it; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* orvandelPageLine(const char* line)
{
    rewritten = session ? session->rewrite(line) : std::string(line);
    return rewritten.c_str();
}
