// The page's calls into its session (page.js makes them), around the game's own main.

#include "PageSession.h"

#include <emscripten.h>

namespace {

PageSession* session = nullptr; // made once, kept for the page's life

// The game's working folder, made before any of the game's globals, which load its sounds from
// it, as the desktop game starts in its data folder.
struct GameFolder {
    GameFolder() { PageSession::layOut("/data", "/play"); }
};
[[gnu::init_priority(101)]] const GameFolder gameFolder;

} // namespace

// Chooses what the game plays of the level file at source (from level `from` on, or where the
// player left off unless fresh) and tells the game; 1 when it may start. Called once, after the
// runtime is up and before main.
extern "C" EMSCRIPTEN_KEEPALIVE int orvandelPagePrepare(const char* source, const char* shown, int from, int fresh,
                                                         const char* fromText, const char* progressFile)
{
    if (session)
        return 0;
    session = new PageSession(source, shown);
    return session->prepare(from, fromText, fresh != 0, progressFile) ? 1 : 0;
}

// A line the game wrote to its records, without its line feed; the level it started in the
// file's numbers, or 0 for any other line.
extern "C" EMSCRIPTEN_KEEPALIVE int orvandelPageRecord(const char* line)
{
    return session ? session->record(line) : 0;
}
