/*
 * Checks how screens hand over to one another and how GLUT events reach the current one. Recorder
 * states write each call they get into a shared journal; the tests call switchState or the GLUT
 * callbacks directly, without a window, and compare the journal with the expected lines. The exit
 * keys end the process, so they are tested in a child process by its exit status.
 */
#include "app/GlutCallbacks.h"
#include "base/Seams.h"
#include "app/State.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One journal for all recorders, so the order of calls across two states shows as well as the
// calls themselves.
std::vector<std::string> journal;

// A state that logs its calls under its own name. With veto set it refuses to be left, and with
// dieOnKey set a key press that reaches it ends the process with status 7, which no test expects.
class Recorder : public State {
public:
    explicit Recorder(const char* name, bool veto = false) : State(name), veto(veto) {}
    bool enter(State* previous) override
    {
        journal.push_back(std::string(name) + ".enter(" + (previous ? previous->name : "none") + ")");
        return true;
    }
    bool canLeave(State* next) override
    {
        journal.push_back(std::string(name) + ".canLeave(" + next->name + ")");
        return !veto;
    }
    bool leave(State* next) override
    {
        journal.push_back(std::string(name) + ".leave(" + next->name + ")");
        return true;
    }
    void mouse(int b, int s, int x, int y) override { record("mouse", b, s, x, y); }
    void motion(int x, int y) override { record("motion", x, y); }
    void passiveMotion(int x, int y) override { record("passive", x, y); }
    void keyDown(unsigned char k, int x, int y) override
    {
        if (dieOnKey)
            _exit(7);
        record("keyDown", k, x, y);
    }
    void keyUp(unsigned char k, int x, int y) override { record("keyUp", k, x, y); }
    void specialDown(int k, int x, int y) override
    {
        if (dieOnKey)
            _exit(7);
        record("specialDown", k, x, y);
    }
    void specialUp(int k, int x, int y) override { record("specialUp", k, x, y); }

    // Every argument is turned into an int, so a key appears as its code: 'z' is logged as 122. At
    // least one argument is needed, since the loop cannot run over an empty braced list.
    template <class... Args>
    void record(const char* what, Args... args)
    {
        std::string line = std::string(name) + "." + what;
        for (int a : {static_cast<int>(args)...})
            line += " " + std::to_string(a);
        journal.push_back(line);
    }

    bool veto;
    bool dieOnKey = false;
};

class StateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        currentState = nullptr;
        journal.clear();
        // glutGetModifiers only answers inside a GLUT callback.
        Seams::readModifiers = [] { return 0; };
    }
    void TearDown() override
    {
        // The recorders are locals of the test body and are gone by now. Plain assignment drops
        // the pointer without calling canLeave or leave on a dead object, as switchState would.
        currentState = nullptr;
        Seams::readModifiers = glutGetModifiers;
    }
};

TEST_F(StateTest, FirstSwitchOnlyEntersWithNoPrevious)
{
    Recorder a("a");
    EXPECT_TRUE(switchState(&a));
    EXPECT_EQ(journal, (std::vector<std::string>{"a.enter(none)"}));
    EXPECT_EQ(currentState, &a);
}

TEST_F(StateTest, SwitchAsksLeavesThenEnters)
{
    Recorder a("a"), b("b");
    switchState(&a);
    // Drops the line logged by entering a, so that only the second switch is compared.
    journal.clear();
    EXPECT_TRUE(switchState(&b));
    EXPECT_EQ(journal, (std::vector<std::string>{"a.canLeave(b)", "a.leave(b)", "b.enter(a)"}));
    EXPECT_EQ(currentState, &b);
}

TEST_F(StateTest, VetoChangesNothing)
{
    Recorder a("a", true), b("b");
    switchState(&a);
    journal.clear();
    EXPECT_FALSE(switchState(&b));
    EXPECT_EQ(journal, (std::vector<std::string>{"a.canLeave(b)"}));
    EXPECT_EQ(currentState, &a);
}

TEST_F(StateTest, SwitchToItselfRunsTheWholeCycle)
{
    Recorder a("a");
    switchState(&a);
    journal.clear();
    EXPECT_TRUE(switchState(&a));
    EXPECT_EQ(journal, (std::vector<std::string>{"a.canLeave(a)", "a.leave(a)", "a.enter(a)"}));
}

TEST_F(StateTest, NewStateBecomesCurrentOnlyAfterEnter)
{
    struct Watcher : State {
        Watcher() : State("w") {}
        bool enter(State*) override
        {
            seenDuringEnter = currentState;
            return true;
        }
        // Starts as the watcher itself, so the test also fails if enter is never called: neither
        // that value nor null equals &a.
        State* seenDuringEnter = this;
    };
    Recorder a("a");
    Watcher w;
    switchState(&a);
    switchState(&w);
    EXPECT_EQ(w.seenDuringEnter, &a);
}

TEST_F(StateTest, EventsWithoutCurrentStateAreDropped)
{
    // Nothing current: no crash, nothing recorded.
    GlutCallbacks::mouse(0, 1, 5, 6);
    GlutCallbacks::motion(1, 2);
    GlutCallbacks::passiveMotion(1, 2);
    GlutCallbacks::keyboard('a', 0, 0);
    GlutCallbacks::keyboardUp('a', 0, 0);
    // The modifiers read as 0 here, so F4 is not taken as Alt+F4, which would end the test
    // program.
    GlutCallbacks::special(GLUT_KEY_F4, 0, 0);
    GlutCallbacks::specialUp(GLUT_KEY_F4, 0, 0);
    EXPECT_TRUE(journal.empty());
}

TEST_F(StateTest, EventsAreForwardedUnchanged)
{
    Recorder a("a");
    switchState(&a);
    journal.clear();
    GlutCallbacks::mouse(2, 0, 10, 20);
    GlutCallbacks::motion(3, 4);
    GlutCallbacks::passiveMotion(5, 6);
    GlutCallbacks::keyboard('z', 7, 8);
    GlutCallbacks::keyboardUp('Z', 9, 10);
    GlutCallbacks::special(GLUT_KEY_F4, 11, 12); // F4 without Alt goes on to the screen
    GlutCallbacks::specialUp(GLUT_KEY_LEFT, 13, 14);
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "a.mouse 2 0 10 20", "a.motion 3 4", "a.passive 5 6", "a.keyDown 122 7 8",
                           "a.keyUp 90 9 10", "a.specialDown 4 11 12", "a.specialUp 100 13 14"}));
}

// One key press that must quit. The special flag picks the callback, since GLUT reports function
// keys apart from characters, and modifiers is what the faked modifier seam returns.
struct ExitKey {
    const char* name;
    bool special;
    int key;
    int modifiers;
};

void PrintTo(const ExitKey& k, std::ostream* out)
{
    *out << k.name;
}

class ExitKeyTest : public ::testing::TestWithParam<ExitKey> {};

// The exit keys end the process with status 0 before any screen sees them.
TEST_P(ExitKeyTest, EndsTheProcessWithoutForwarding)
{
    // The block below runs in a child process, so the state and seam it sets do not reach later
    // tests. Status 0 is the only pass: 7 means the key got through to the screen, 3 that the
    // callback returned without quitting. The modifiers are copied to a static because the seam's
    // lambda captures nothing.
    const ExitKey k = GetParam();
    EXPECT_EXIT(
        {
            static Recorder a("a");
            a.dieOnKey = true;
            currentState = &a;
            static int modifiers;
            modifiers = k.modifiers;
            Seams::readModifiers = [] { return modifiers; };
            if (k.special)
                GlutCallbacks::special(k.key, 0, 0);
            else
                GlutCallbacks::keyboard(static_cast<unsigned char>(k.key), 0, 0);
            _exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

// Ctrl+Q arrives as character 17, Q being the 17th letter, and passes with modifiers 0, so the
// character alone must be enough. The Ctrl+Alt+F4 case has both bits set, so a test for modifiers
// equal to Alt alone would miss it. The names become part of the test names and must stay unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Keys, ExitKeyTest,
                         ::testing::Values(ExitKey{"Escape", false, 27, 0}, ExitKey{"CtrlQ", false, 17, 0},
                                           ExitKey{"AltF4", true, GLUT_KEY_F4, GLUT_ACTIVE_ALT},
                                           ExitKey{"CtrlAltF4", true, GLUT_KEY_F4, GLUT_ACTIVE_ALT | GLUT_ACTIVE_CTRL}),
                         [](const ::testing::TestParamInfo<ExitKey>& info) { return info.param.name; });

} // namespace
