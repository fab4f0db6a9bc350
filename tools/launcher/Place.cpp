#include "Place.h"

#include "base/Fnv.h"
#include "base/PlayRecord.h"

#include <vector>

Place::Place(const Subject& subject, Say say) : subject_(subject), say_(std::move(say)) {}

int Place::prepare(int from, const std::string& fromText, bool fresh, const std::string& startOver)
{
    const Subject& s = subject_;
    const LevelFile file(s.read);
    if (from > 0 && (!file.readable() || file.blockCount() < 1)) {
        const std::vector<std::string> lines = file.complaints();
        for (const std::string& line : lines)
            say_(true, line);
        if (lines.empty())
            say_(true, s.shown + " holds no levels: its level count is 0");
        return 1;
    }
    if (from > file.blockCount()) {
        say_(true, s.shown + " has levels 1 to " + std::to_string(file.blockCount()) + ", not " + fromText);
        return 2;
    }

    // A file the launcher cannot read is the game's to complain about; its place is left alone.
    place_ = std::make_unique<ProgressFile>(s.place);
    if (!place_->usable())
        say_(true, place_->why() + "; playing without keeping your place");
    else if (file.readable())
        progress_ = std::make_unique<Progress>(file, s.what);
    if (progress_) {
        std::string note;
        const ProgressFile::Saved saved = place_->load(note);
        if (!note.empty())
            say_(true, note);
        if (!place_->keep())
            progress_.reset();
        else if (!(note = progress_->take(saved)).empty())
            say_(true, note);
        if (progress_ && fresh)
            progress_->startOver();
    }

    if (from > 0) {
        const int block = file.playableFrom(from);
        if (block == 0) {
            for (const std::string& line : file.complaints())
                say_(true, line);
            say_(true, s.shown + " has no playable level from level " + std::to_string(from) +
                           " on; orvandel-levels check " + s.shown + " says why");
            return 1;
        }
        if (block > 1)
            levels_ = LevelList::from(block);
    } else if (progress_ && !fresh) {
        levels_ = progress_->toPlay();
        // A list as long as no environment takes gives way to its first level and all after it.
        if (levels_.text().size() > 64 * 1024)
            levels_ = LevelList::from(levels_.first());
        if (!progress_->change().empty()) {
            say_(false, progress_->change());
            titleNote_ = progress_->changeInShort();
        }
        if (levels_.first() > 1) {
            say_(false, "level " + std::to_string(levels_.first()) + " of " + s.what + ", where you left off; " +
                            startOver);
            if (titleNote_.empty())
                titleNote_ = "where you left off";
        } else if (progress_->everySolved()) {
            say_(false, "every level of " + s.what + " is solved; playing it again from level 1");
            if (titleNote_.empty())
                titleNote_ = "every level solved";
        }
    }
    return 0;
}

void Place::record(const std::string& line)
{
    PlayRecord said;
    if (!progress_ || !PlayRecord::parse(line, said))
        return;
    if (said.kind == PlayRecord::Kind::solved)
        progress_->solve(fnvDigits(said.key));
    else if (said.kind == PlayRecord::Kind::end)
        progress_->finish();
    else if (saved_)
        return;
    // The place is written when play starts, so what the start found (a change told, a place of
    // the first format carried over, a fresh start) is kept, and after each level solved.
    save();
}

void Place::save()
{
    saved_ = true;
    std::string error;
    if (!place_->save(subject_.source, progress_->toSave(), error)) {
        say_(true, error + "; playing on without keeping it");
        progress_.reset();
    }
}
