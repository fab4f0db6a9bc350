#include "GameLines.h"
#include "LevelSlice.h"
#include "ProgressFile.h"
#include "ScratchFolder.h"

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
#include <sstream>
#include <string>
#include <vector>

// The launcher's supervisor, run by the orvandel script once the command line is known good:
//   orvandel-run DATA GAME TOOL [--levels FILE] [--from N] [--new] [--random SEED]
// It makes the game's scratch folder, starts the game there (tied to this process, so the game
// ends when it does, however it ends), keeps the player's place from the levels the game says
// it starts, and gives the game's complaints the player's file name and numbers.
namespace {

const char* const me = "orvandel";

struct Options {
    std::string data, game, tool;
    std::string levels; // empty: the campaign
    std::string from; // empty: not given; digits otherwise
    bool fresh = false;
    bool random = false;
    std::string seed;
};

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
    std::string header, blocks;
    int count = 0;
    for (size_t i = 0; i < makers.size(); ++i) {
        int status = 0;
        while (::waitpid(makers[i], &status, 0) < 0 && errno == EINTR) {
        }
        const std::string path = folder + "/random-" + std::to_string(i + 1) + ".txt";
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ::unlink(path.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
            continue;
        // Each file is a header and its levels; the blocks follow its level count.
        std::istringstream stream(text);
        LevelSlice::HeaderCount made;
        if (!LevelSlice::headerCount(stream, path.c_str(), made) || made.value < 1)
            continue;
        if (header.empty())
            header = text.substr(0, static_cast<size_t>(made.from));
        blocks += text.substr(static_cast<size_t>(made.to));
        count += made.value;
    }
    if (count == 0) {
        error = "the level tool made no levels (" + o.tool + " generate)";
        return false;
    }
    return writeFile(folder + "/level.txt", header + std::to_string(count) + blocks, error);
}

// The run: the game in its folder, its console passed on line by line, its records of the levels
// it starts turned into the player's place.
class Run {
public:
    Run(const Options& o, ScratchFolder& folder) : o_(o), folder_(folder), lines_("level.txt", 0) {}
    int start();

private:
    int prepare();
    int watch(pid_t game, int output);
    void readRecords();
    void record(const std::string& line);
    void save(int next);
    void end(pid_t game, int sig);

    const Options& o_;
    ScratchFolder& folder_;
    GameLines lines_;
    std::string source_;   // the level file, as a full path
    std::string shown_;    // how the game's lines call it: level.txt for the campaign
    std::string what_;     // how the launcher's lines call it
    std::string hash_;
    std::unique_ptr<ProgressFile> place_; // null when the place is not kept
    bool keeping_ = false;
    int offset_ = 0;       // the game's level n is the file's n + offset_ while the slice is played
    bool sliced_ = false;
    bool swapped_ = false;
    std::string recordPath_;
    off_t recordRead_ = 0;
    std::string partial_;
};

int Run::prepare()
{
    const std::string work = folder_.path();
    if (o_.random) {
        std::string error;
        say(stdout, "random puzzles from seed " + o_.seed + "; orvandel --random --seed " + o_.seed +
                        " plays the same ones again");
        if (!generate(o_, work, error)) {
            say(stderr, error);
            return 1;
        }
        source_ = work + "/level.txt";
        // The levels the game starts are followed as ever; only no place is kept.
        recordPath_ = work + "/progress";
    } else {
        if (o_.levels.empty()) {
            char real[PATH_MAX];
            source_ = ::realpath((o_.data + "/level.txt").c_str(), real) ? real : o_.data + "/level.txt";
            shown_ = "level.txt";
            what_ = "the campaign";
        } else {
            char real[PATH_MAX];
            source_ = ::realpath(o_.levels.c_str(), real) ? real : o_.levels;
            shown_ = o_.levels;
            what_ = o_.levels;
        }
        lines_ = GameLines(shown_, 0);
        const LevelSlice file(o_.levels.empty() ? source_ : o_.levels);
        // More digits than any level count has are past the last level.
        const int from = o_.from.empty() ? 0 : o_.from.size() > 9 ? INT_MAX : std::atoi(o_.from.c_str());
        if (from > 0 && (!file.readable() || file.blockCount() < 1)) {
            const std::vector<std::string> lines = file.complaints();
            for (const std::string& line : lines)
                say(stderr, line);
            if (lines.empty())
                say(stderr, shown_ + " holds no levels: its level count is 0");
            return 1;
        }
        if (from > file.blockCount()) {
            say(stderr, shown_ + " has levels 1 to " + std::to_string(file.blockCount()) + ", not " + o_.from);
            return 2;
        }
        hash_ = file.hash();
        place_ = std::make_unique<ProgressFile>(o_.levels.empty() ? "campaign" : source_);
        keeping_ = true;
        if (!place_->usable()) {
            say(stderr, place_->why() + "; playing without keeping your place");
            keeping_ = false;
        }
        int first = from > 0 ? from : 1;
        if (from == 0 && !o_.fresh && keeping_ && file.readable()) {
            std::string note;
            first = place_->load(hash_, file.blockCount(), what_, note);
            if (!note.empty())
                say(stderr, note);
            keeping_ = place_->keep();
            if (first > 1)
                say(stdout, "level " + std::to_string(first) + " of " + what_ +
                                ", where you left off; orvandel --new starts over");
        }
        const int block = first > 1 ? file.playableFrom(first) : 1;
        if (block == 0) {
            for (const std::string& line : file.complaints())
                say(stderr, line);
            say(stderr, shown_ + " has no playable level from level " + std::to_string(first) +
                            " on; orvandel-levels check " + shown_ + " says why");
            return 1;
        }
        if (block > 1) {
            std::string error;
            if (!file.writeFrom(block, work + "/level.txt", error)) {
                say(stderr, error);
                return 1;
            }
            sliced_ = true;
            offset_ = block - 1;
            lines_ = GameLines(shown_, offset_);
        } else if (::symlink(source_.c_str(), (work + "/level.txt").c_str()) != 0) {
            // Linked, so the game reads the file afresh at each new game and edits show.
            say(stderr, "cannot link the level file into " + work + " (" + std::strerror(errno) + ")");
            return 1;
        }
        recordPath_ = work + "/progress";
    }
    if (::symlink((o_.data + "/img").c_str(), (work + "/img").c_str()) != 0 ||
        ::symlink((o_.data + "/sounds").c_str(), (work + "/sounds").c_str()) != 0) {
        say(stderr, "cannot link the game's pictures and sounds into " + work + " (" + std::strerror(errno) + ")");
        return 1;
    }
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
    std::vector<std::string> env;
    if (!recordPath_.empty())
        env.push_back("ORVANDEL_PROGRESS_FILE=" + recordPath_);
    const pid_t game = startTied({o_.game}, folder_.path(), out[1], env);
    ::close(out[1]);
    const int status = watch(game, out[0]);
    place_.reset();
    return status;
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
                std::printf("%s\n", lines_.rewrite(pending.substr(0, nl)).c_str());
            std::fflush(stdout);
        }
        int status = 0;
        if (!open && ::waitpid(game, &status, WNOHANG) == game) {
            if (!pending.empty())
                std::printf("%s", lines_.rewrite(pending).c_str());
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
    if (line == "end") {
        // Every level solved: the next start is level 1, and the game's next new game reads the
        // file itself, numbered as the file is.
        offset_ = 0;
        lines_.sliceDone();
        save(1);
    } else if (!line.empty() && line.size() < 10 && line.find_first_not_of("0123456789") == std::string::npos) {
        save(std::atoi(line.c_str()) + offset_);
    }
    if (sliced_ && !swapped_) {
        // The game has read the slice; from its next new game on it reads the file afresh.
        swapped_ = true;
        const std::string link = folder_.path() + "/level.txt.new";
        if (::symlink(source_.c_str(), link.c_str()) != 0 ||
            ::rename(link.c_str(), (folder_.path() + "/level.txt").c_str()) != 0)
            ::unlink(link.c_str());
    }
}

void Run::save(int next)
{
    if (!keeping_ || !place_)
        return;
    std::string error;
    if (!place_->save(source_, hash_, next, error)) {
        say(stderr, error + "; playing on without keeping it");
        keeping_ = false;
    }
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
        } else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: orvandel-run DATA GAME TOOL [--levels FILE] [--from N] [--new] [--random SEED]\n");
        return 2;
    }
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
