#include "LevelFile.h"
#include "Place.h"
#include "Progress.h"
#include "ProgressFile.h"
#include "ScratchFolder.h"

#include "base/Fnv.h"
#include "base/LaunchSettings.h"
#include "base/PlayRecord.h"
#include "base/Seams.h"
#include "puzzle/DiagnosticList.h"
#include "puzzle/LevelSet.h"
#include "puzzle/LevelWriter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The launcher's supervisor, run by the orvandel script once the command line is known good:
//   orvandel-run DATA GAME TOOL [--levels FILE] [--from N] [--new] [--random SEED] [--progress]
// It makes the game's scratch folder, starts the game there (tied to this process, so the game
// ends when it does, however it ends), tells the game in its environment which file to read, by
// which name, which levels to play and what to put in its title (LaunchSettings), and keeps the
// player's place from the levels the game says it solves (PlayRecord). With --progress it only
// says which levels are solved.
namespace {

const char* const me = "orvandel";

struct Options {
    std::string data, game, tool;
    std::string levels; // empty: the campaign
    std::string from; // empty: not given; digits otherwise
    bool fresh = false;
    bool random = false;
    std::string seed;
    bool progress = false;
};

// The level file played, as the launcher finds it and names it.
using Subject = Place::Subject;

Subject subjectOf(const Options& o)
{
    Subject s;
    char real[PATH_MAX];
    if (o.levels.empty()) {
        s.read = o.data + "/level.txt";
        s.source = ::realpath(s.read.c_str(), real) ? real : s.read;
        s.shown = "level.txt";
        s.what = "the campaign";
        s.title = "Orvandel";
        s.place = "campaign";
    } else {
        s.read = o.levels;
        s.source = ::realpath(o.levels.c_str(), real) ? real : o.levels;
        s.shown = s.what = o.levels;
        s.title = std::string("Orvandel - ") + (o.levels.substr(o.levels.rfind('/') + 1));
        s.place = s.source;
    }
    return s;
}

void say(FILE* to, const std::string& line)
{
    std::fprintf(to, "%s: %s\n", me, line.c_str());
    std::fflush(to);
}

// Signals that would end this process are caught, so the game goes first and the folder with it.
int signalPipe[2] = {-1, -1};

void caught(int sig)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    if (::write(signalPipe[1], &byte, 1) < 0) {
        // The pipe holds a signal already; one is enough to end.
    }
    errno = saved;
}

void catchSignals()
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = caught;
    sigemptyset(&action.sa_mask);
    const int ending[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                          SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT};
    for (int sig : ending)
        ::sigaction(sig, &action, nullptr);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        ::sigaction(sig, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

int pendingSignal()
{
    unsigned char byte = 0;
    return ::read(signalPipe[0], &byte, 1) == 1 ? byte : 0;
}

// A child tied to this process: it gets SIGKILL the moment this process ends, even by SIGKILL.
pid_t startTied(const std::vector<std::string>& argv, const std::string& cwd, int stdoutFd,
                const std::vector<std::string>& env, int stderrFd = -1)
{
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) // the launcher ended before the tie was made
        ::_exit(127);
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &plain, nullptr);
    if (stdoutFd >= 0)
        ::dup2(stdoutFd, STDOUT_FILENO);
    if (stderrFd >= 0)
        ::dup2(stderrFd, STDERR_FILENO);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
        ::_exit(127);
    for (const std::string& entry : env)
        ::putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    std::fprintf(stderr, "%s: cannot start %s (%s)\n", me, argv[0].c_str(), std::strerror(errno));
    ::_exit(127);
}

int statusOf(int waitStatus)
{
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

bool writeFile(const std::string& path, const std::string& text, std::string& error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
        error = std::string("cannot write the levels into the scratch folder (") + std::strerror(errno ? errno : EIO) +
                ")";
        return false;
    }
    return true;
}

// A fresh set of generated levels, from small to 8 x 8, all made at once by the level tool, whose
// progress lines are not the player's to read.
bool generate(const Options& o, const std::string& folder, std::string& error)
{
    static const int table[][2] = {{5, 1}, {5, 2}, {6, 2}, {6, 3}, {7, 3}, {7, 4}, {7, 5}, {8, 4}, {8, 5}, {8, 6}};
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<pid_t> makers;
    for (const auto& row : table) {
        const std::string out = folder + "/random-" + std::to_string(makers.size() + 1) + ".txt";
        makers.push_back(startTied({o.tool, "generate", "--size", std::to_string(row[0]), "--pieces",
                                    std::to_string(row[1]), "--seed", o.seed, "--output", out},
                                   "", devNull, {}, devNull));
    }
    if (devNull >= 0)
        ::close(devNull);
    // Each file is read with the game's reader and its levels written again under one header.
    std::string blocks;
    int count = 0;
    Vec3 centre, size;
    for (size_t i = 0; i < makers.size(); ++i) {
        int status = 0;
        while (::waitpid(makers[i], &status, 0) < 0 && errno == EINTR) {
        }
        const std::string path = folder + "/random-" + std::to_string(i + 1) + ".txt";
        DiagnosticList quiet;
        const LevelSet made(path.c_str(), quiet);
        ::unlink(path.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || made.count() < 1)
            continue;
        if (count == 0) {
            centre = made.mazeCentre;
            size = made.mazeSize;
        }
        for (const Level* level : made.levels)
            blocks += LevelWriter::block(*level);
        count += made.count();
    }
    if (count == 0) {
        error = "the level tool made no levels (" + o.tool + " generate)";
        return false;
    }
    return writeFile(folder + "/level.txt", LevelWriter::header(centre, size, count) + blocks, error);
}

// The player's file and place, as --progress tells them: which levels are solved, which not, and
// where the next start goes.
int showProgress(const Options& o)
{
    const Subject s = subjectOf(o);
    const LevelFile file(s.read);
    if (!file.readable() || file.playable().empty()) {
        for (const std::string& line : file.complaints())
            say(stderr, line);
        say(stderr, s.shown + " has no playable level; orvandel-levels check " + s.shown + " says why");
        return 1;
    }
    const ProgressFile place(s.place);
    if (!place.usable()) {
        say(stderr, place.why() + "; no place is kept");
        return 1;
    }
    Progress progress(file, s.what);
    std::string note;
    const ProgressFile::Saved saved = place.load(note);
    if (!note.empty())
        say(stderr, note);
    note = progress.take(saved);
    if (!note.empty())
        say(stderr, note);
    auto runs = [](const std::vector<int>& levels) {
        std::string text = LevelList::of(levels).text();
        for (size_t at = 0; (at = text.find(',', at)) != std::string::npos; at += 2)
            text.replace(at, 1, ", ");
        return levels.empty() ? std::string("none") : text;
    };
    std::printf("%s, %s\n", s.what.c_str(), s.source.c_str());
    if (!progress.change().empty())
        std::printf("%s\n", progress.change().c_str());
    std::printf("solved %d of %d: %s\n", progress.solvedCount(), progress.levelCount(), runs(progress.numbers(true)).c_str());
    std::printf("not yet solved: %s\n", runs(progress.numbers(false)).c_str());
    std::printf("the next start plays level %d\n", file.playableFrom(progress.toPlay().first()));
    std::printf("kept in %s\n", place.path().c_str());
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// The run: the game in its folder, its console passed on line by line, its records of the levels
// it starts turned into the player's place.
class Run {
public:
    Run(const Options& o, ScratchFolder& folder) : o_(o), folder_(folder) {}
    int start();

private:
    int prepare();
    // The campaign or the player's file: where to start, what the game is told, the place kept.
    int preparePlace(const Subject& s);
    void tell(const char* variable, const std::string& value);
    int watch(pid_t game, int output);
    void readRecords();
    void record(const std::string& line);
    void end(pid_t game, int sig);

    const Options& o_;
    ScratchFolder& folder_;
    std::vector<std::string> env_; // the game's settings, NAME=value
    std::unique_ptr<Place> place_; // null for random puzzles, whose place is not kept
    std::string recordPath_;
    off_t recordRead_ = 0;
    std::string partial_;
};

void Run::tell(const char* variable, const std::string& value)
{
    env_.push_back(std::string(variable) + "=" + value);
}

int Run::prepare()
{
    const std::string work = folder_.path();
    recordPath_ = work + "/progress";
    if (o_.random) {
        std::string error;
        say(stdout, "random puzzles from seed " + o_.seed + "; orvandel --random --seed " + o_.seed +
                        " plays the same ones again");
        if (!generate(o_, work, error)) {
            say(stderr, error);
            return 1;
        }
        // The game reads the made file as its own level.txt; the levels it plays are followed as
        // ever, only no place is kept.
        tell(LaunchSettings::titleVariable, "Orvandel - random puzzles, seed " + o_.seed);
    } else if (const int status = preparePlace(subjectOf(o_))) {
        return status;
    }
    tell(LaunchSettings::progressFileVariable, recordPath_);
    if (::symlink((o_.data + "/img").c_str(), (work + "/img").c_str()) != 0 ||
        ::symlink((o_.data + "/sounds").c_str(), (work + "/sounds").c_str()) != 0) {
        say(stderr, "cannot link the game's pictures and sounds into " + work + " (" + std::strerror(errno) + ")");
        return 1;
    }
    return 0;
}

int Run::preparePlace(const Subject& s)
{
    place_ = std::make_unique<Place>(s, [](bool toError, const std::string& line) { say(toError ? stderr : stdout, line); });
    // More digits than any level count has are past the last level.
    const int from = o_.from.empty() ? 0 : o_.from.size() > 9 ? INT_MAX : std::atoi(o_.from.c_str());
    if (const int status = place_->prepare(from, o_.from, o_.fresh, "orvandel --new starts over")) {
        place_.reset();
        return status;
    }
    const LevelList& levels = place_->levels();
    const std::string& titleNote = place_->titleNote();
    tell(LaunchSettings::levelFileVariable, s.source);
    tell(LaunchSettings::levelNameVariable, s.shown);
    if (!levels.text().empty())
        tell(LaunchSettings::levelsVariable, levels.text());
    tell(LaunchSettings::titleVariable, s.title);
    if (!titleNote.empty())
        tell(LaunchSettings::titleNoteVariable, titleNote);
    return 0;
}

int Run::start()
{
    const int prepared = prepare();
    if (prepared != 0)
        return prepared;
    if (const int sig = pendingSignal())
        return 128 + sig;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        say(stderr, std::string("cannot start the game (") + std::strerror(errno) + ")");
        return 1;
    }
    const pid_t game = startTied({o_.game}, folder_.path(), out[1], env_);
    ::close(out[1]);
    return watch(game, out[0]);
}

int Run::watch(pid_t game, int output)
{
    std::string pending;
    bool open = true;
    for (;;) {
        pollfd fds[2] = {{signalPipe[0], POLLIN, 0}, {output, POLLIN, 0}};
        ::poll(fds, open ? 2 : 1, 100);
        if (const int sig = pendingSignal()) {
            end(game, sig);
            readRecords();
            return 128 + sig;
        }
        readRecords();
        if (open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            char chunk[4096];
            const ssize_t got = ::read(output, chunk, sizeof chunk);
            if (got > 0)
                pending.append(chunk, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR)
                open = false;
            for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
                std::printf("%s\n", pending.substr(0, nl).c_str());
            std::fflush(stdout);
        }
        int status = 0;
        if (!open && ::waitpid(game, &status, WNOHANG) == game) {
            if (!pending.empty())
                std::printf("%s", pending.c_str());
            std::fflush(stdout);
            readRecords();
            ::close(output);
            return statusOf(status);
        }
    }
}

// The game adds a line to its record file for each level it starts; only whole lines count.
void Run::readRecords()
{
    if (recordPath_.empty())
        return;
    const int fd = ::open(recordPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    char chunk[512];
    for (ssize_t got; (got = ::pread(fd, chunk, sizeof chunk, recordRead_)) > 0;) {
        recordRead_ += got;
        partial_.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    for (size_t nl; (nl = partial_.find('\n')) != std::string::npos; partial_.erase(0, nl + 1))
        record(partial_.substr(0, nl));
}

void Run::record(const std::string& line)
{
    if (place_)
        place_->record(line);
}

// The game is asked to end as the launcher was, and made to if it has not within a second.
void Run::end(pid_t game, int sig)
{
    ::kill(game, sig == SIGHUP ? SIGHUP : SIGTERM);
    for (int waited = 0; waited < 100; ++waited) {
        int status = 0;
        if (::waitpid(game, &status, WNOHANG) == game)
            return;
        const timespec pause{0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    ::kill(game, SIGKILL);
    while (::waitpid(game, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool parse(int argc, char** argv, Options& o)
{
    if (argc < 4)
        return false;
    o.data = argv[1];
    o.game = argv[2];
    o.tool = argv[3];
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--levels" && hasValue)
            o.levels = argv[++i];
        else if (a == "--from" && hasValue)
            o.from = argv[++i];
        else if (a == "--new")
            o.fresh = true;
        else if (a == "--random" && hasValue) {
            o.random = true;
            o.seed = argv[++i];
        } else if (a == "--progress")
            o.progress = true;
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: orvandel-run DATA GAME TOOL [--levels FILE] [--from N] [--new] [--random SEED] [--progress]\n");
        return 2;
    }
    Seams::noWindowRecordsOnly = true; // levels are read and built here, never drawn
    // The game hears only what this run tells it, whatever the player's shell has set.
    for (const char* name : LaunchSettings::variables)
        ::unsetenv(name);
    if (o.progress)
        return showProgress(o);
    if (o.random && o.seed.empty())
        o.seed = std::to_string(std::random_device()() % 1000000000u);
    catchSignals();
    ScratchFolder folder;
    std::string error;
    if (!folder.make(error)) {
        say(stderr, error);
        return 1;
    }
    const int status = Run(o, folder).start();
    folder.remove();
    return status;
}
