// The single-instance rule over fake seams (claims, answers and a clock that
// only moves when told), the wake message's bounded reader, and the start-up
// sequence over a fake front end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CommandOptions.h"
#include "InstanceClaim.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

namespace vln::window {
namespace {

using State = FolderLock::State;

// A clock that moves only by the pauses and the asks made.
struct FakeClock {
    // Starts away from zero, so tests compare against the starting value: elapsed time is iNow -
    // iStart here and iNow - 1000 in the start-up test.
    int64_t iNow = 1000;
    std::vector<int> vPauses;
    // Both functions capture this, so the FakeClock has to stay in place and outlive every
    // ClaimClock it hands out. A pause returns at once and only moves iNow, so a five second
    // timeout costs the test no real time.
    ClaimClock clock() {
        return {[this] { return iNow; },
                [this](int iMs) {
                    vPauses.push_back(iMs);
                    iNow += iMs;
                }};
    }
};

// How the holder meets one ask.
enum class Holder {
    Answers,  // answers at once
    Absent,   // nobody listens yet (or any more): the ask fails at once
    Mute,     // listens but never answers: the ask waits its whole time
};

// Each row scripts the claim states and the holder's behaviour, runs claimOrWake once, and checks
// three things together: the result, the number of asks and the time that passed on the fake
// clock.
TEST(ClaimOrWake, RetriesAndTimeouts) {
    struct Case {
        const char* szName;
        std::vector<State> vClaims;  // each try's state; the last one repeats
        std::vector<Holder> vAsks;   // each ask's holder; the last one repeats
        // Rows that leave the timeout out get 5000 ms, which is why 5000 appears as their expected
        // elapsed time. The rows use designated initialisers, so their fields must follow the
        // order of this struct.
        int iTimeoutMs = 5000;
        StartClaim eResult;
        size_t nAsks;
        int64_t iElapsedMs;
    };
    // The expected counts depend on kClaimPauseMs. With nobody listening for 5000 ms, there is an
    // ask at time 0 and one after each pause, giving 5000 / kClaimPauseMs + 1, which is exact only
    // while the pause divides 5000. The 150 ms row expects three asks: at 0, after one full pause,
    // and at 150 after a shortened one. That holds only for a pause of at least 75 and less than
    // 150 ms.
    const Case cases[] = {
        {.szName = "free folder",
         .vClaims = {State::Held},
         .vAsks = {Holder::Answers},
         .eResult = StartClaim::Go,
         .nAsks = 0,
         .iElapsedMs = 0},
        {.szName = "no claim can be had",
         .vClaims = {State::Unavailable},
         .vAsks = {Holder::Answers},
         .eResult = StartClaim::Go,
         .nAsks = 0,
         .iElapsedMs = 0},
        {.szName = "refused",
         .vClaims = {State::Refused},
         .vAsks = {Holder::Answers},
         .eResult = StartClaim::Refused,
         .nAsks = 0,
         .iElapsedMs = 0},
        {.szName = "held elsewhere, answered",
         .vClaims = {State::HeldElsewhere},
         .vAsks = {Holder::Answers},
         .eResult = StartClaim::Woken,
         .nAsks = 1,
         .iElapsedMs = 0},
        {.szName = "holder still starting, then answering",
         .vClaims = {State::HeldElsewhere},
         .vAsks = {Holder::Absent, Holder::Absent, Holder::Answers},
         .eResult = StartClaim::Woken,
         .nAsks = 3,
         .iElapsedMs = 2 * kClaimPauseMs},
        {.szName = "never answering: one ask waits the whole time",
         .vClaims = {State::HeldElsewhere},
         .vAsks = {Holder::Mute},
         .eResult = StartClaim::NoAnswer,
         .nAsks = 1,
         .iElapsedMs = 5000},
        {.szName = "answering late: the ask after a pause waits what is left",
         .vClaims = {State::HeldElsewhere},
         .vAsks = {Holder::Absent, Holder::Mute},
         .eResult = StartClaim::NoAnswer,
         .nAsks = 2,
         .iElapsedMs = 5000},
        {.szName = "nobody listening: tries until the time is up, not beyond",
         .vClaims = {State::HeldElsewhere},
         .vAsks = {Holder::Absent},
         .eResult = StartClaim::NoAnswer,
         .nAsks = 5000 / kClaimPauseMs + 1,
         .iElapsedMs = 5000},
        {.szName = "claim given up meanwhile",
         .vClaims = {State::HeldElsewhere, State::HeldElsewhere, State::Held},
         .vAsks = {Holder::Absent},
         .eResult = StartClaim::Go,
         .nAsks = 2,
         .iElapsedMs = 2 * kClaimPauseMs},
        {.szName = "holder ending: its claim is refused then",
         .vClaims = {State::HeldElsewhere, State::Refused},
         .vAsks = {Holder::Absent},
         .eResult = StartClaim::Refused,
         .nAsks = 1,
         .iElapsedMs = kClaimPauseMs},
        {.szName = "no time at all: still one ask",
         .vClaims = {State::HeldElsewhere},
         .vAsks = {Holder::Answers},
         .iTimeoutMs = 0,
         .eResult = StartClaim::Woken,
         .nAsks = 1,
         .iElapsedMs = 0},
        {.szName = "no time at all, nobody listening",
         .vClaims = {State::HeldElsewhere},
         .vAsks = {Holder::Absent},
         .iTimeoutMs = 0,
         .eResult = StartClaim::NoAnswer,
         .nAsks = 1,
         .iElapsedMs = 0},
        {.szName = "a pause never runs past the end",
         .vClaims = {State::HeldElsewhere},
         .vAsks = {Holder::Absent},
         .iTimeoutMs = 150,
         .eResult = StartClaim::NoAnswer,
         .nAsks = 3,
         .iElapsedMs = 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        FakeClock fake;
        // Read before the run, because the pauses and mute asks change iNow while claimOrWake
        // works.
        const int64_t iStart = fake.iNow;
        const int64_t iEnd = iStart + c.iTimeoutMs;
        size_t nTries = 0;
        std::vector<std::string> vKeys;
        ClaimSeams seams;
        seams.clock = fake.clock();
        // The key is handed out through the reference on every try, whatever the state, so the
        // wake seam can show that the key it receives came from here.
        seams.tryClaim = [&](std::string& sKey) {
            sKey = "k1";
            // The index stops at the last entry. With {HeldElsewhere, Refused} the first try gets
            // HeldElsewhere and every later one gets Refused. An empty vClaims would make size() -
            // 1 wrap round, so each row needs at least one state.
            return c.vClaims[std::min(nTries++, c.vClaims.size() - 1)];
        };
        seams.wake = [&](const std::string& sKey, int iMs) {
            // vKeys doubles as the count of asks made so far, so the holder must be picked before
            // the key is pushed; the other way round would skip the first entry of vAsks.
            const Holder eHolder = c.vAsks[std::min(vKeys.size(), c.vAsks.size() - 1)];
            vKeys.push_back(sKey);
            EXPECT_GE(iMs, 1);
            // An ask gets at least 1 ms even when no time is left, so the bound is the later of
            // the end and one millisecond from now. Starting at 1000 with a timeout of 5000, an
            // ask made at 1100 may wait at most 4900 ms; one made at 6000 may wait 1 ms.
            EXPECT_LE(fake.iNow + iMs, std::max(iEnd, fake.iNow + 1)) << "an ask never waits past the end";
            // Only a mute holder uses up the waiting time. An absent one fails without moving the
            // clock, so the time in those rows comes from the pauses alone.
            if (eHolder == Holder::Mute) fake.iNow += iMs;
            return eHolder == Holder::Answers;
        };
        EXPECT_EQ(claimOrWake(seams, c.iTimeoutMs), c.eResult);
        EXPECT_EQ(vKeys.size(), c.nAsks);
        // Holds trivially in the rows that expect no ask, since all_of is true for an empty list.
        EXPECT_TRUE(std::all_of(vKeys.begin(), vKeys.end(), [](const std::string& s) { return s == "k1"; }));
        EXPECT_EQ(fake.iNow - iStart, c.iElapsedMs);
    }
}

// Over the real claim: the later start lets go of its try before it asks,
// hands its arguments over, and takes a claim that its holder gave up.
TEST(ClaimOrWake, OverTheFolderLock) {
    test::TempDir dir;
    // Held through a pointer so that the givingUp ask further down can release the claim in the
    // middle of a run.
    auto pFirst = std::make_unique<FolderLock>(dir.str());
    ASSERT_EQ(pFirst->state(), State::Held);
    FakeClock fake;
    std::unique_ptr<FolderLock> pLater;
    const std::vector<std::string> vArgs{"a", "b c"};
    int nAsks = 0;
    // Stands in for a holder that answers. It captures pLater by reference and so sees what
    // claimOrWake holds at the very moment of asking, not just afterwards.
    const auto answering = [&](const std::string& sKey, const std::vector<std::string>& v, int) {
        ++nAsks;
        EXPECT_EQ(sKey, pFirst->key());
        EXPECT_EQ(v, vArgs);
        EXPECT_EQ(pLater, nullptr) << "nothing is held while asking";
        return true;
    };
    EXPECT_EQ(claimOrWake(dir.str(), pLater, answering, vArgs, 1000, fake.clock()), StartClaim::Woken);
    EXPECT_EQ(nAsks, 1);
    // A woken holder means this start has no claim of its own, so the out parameter stays null.
    EXPECT_EQ(pLater, nullptr);

    // Releases the first claim during the ask and then reports no answer. claimOrWake therefore
    // has to try the folder again, finds it free and returns Go with the new lock in pLater.
    const auto givingUp = [&](const std::string&, const std::vector<std::string>&, int) {
        ++nAsks;
        pFirst.reset();
        return false;
    };
    EXPECT_EQ(claimOrWake(dir.str(), pLater, givingUp, {}, 1000, fake.clock()), StartClaim::Go);
    // The counter runs on from the first half, so 2 means exactly one ask in this half.
    EXPECT_EQ(nAsks, 2);
    ASSERT_NE(pLater, nullptr);
    EXPECT_EQ(pLater->state(), State::Held);
}

TEST(WakeMessage, ListsGoThroughWholeInPiecesOfAnySize) {
    // Covers the edges of what fits: no arguments as against one empty argument, an empty one
    // between others, a newline and non-ASCII bytes inside an argument, the greatest number of
    // arguments, and the longest single one.
    const std::vector<std::vector<std::string>> lists = {
        {},
        {""},
        {"C:\\Downloads\\DM-Rankin.ut2", "", "two\nlines", "\xc3\xa9t\xc3\xa9"},
        std::vector<std::string>(kMaxWakeArgs, "x"),
        {std::string(kMaxWakeArgBytes, 'y')},
    };
    for (const auto& v : lists) {
        ASSERT_TRUE(wakeArgsFit(v));
        const std::string sMessage = wakeMessage(v);
        // Size 1 cuts the message at every possible place, including inside the length and between
        // an argument and its NUL; the last size delivers it in one piece.
        for (size_t nPiece : {size_t{1}, size_t{3}, size_t{17}, sMessage.size()}) {
            SCOPED_TRACE(std::to_string(v.size()) + " arguments in pieces of " + std::to_string(nPiece));
            WakeReader reader;
            WakeReader::Result e = WakeReader::Result::More;
            for (size_t i = 0; i < sMessage.size(); i += nPiece) {
                // Checked before each piece is added, so a reader that reports Done with bytes
                // still to come fails here, as does one that reports Bad early.
                ASSERT_EQ(e, WakeReader::Result::More) << "whole before its end, at " << i;
                e = reader.add(std::string_view(sMessage).substr(i, nPiece));
            }
            EXPECT_EQ(e, WakeReader::Result::Done);
            EXPECT_EQ(reader.finish(), WakeReader::Result::Done);
            EXPECT_EQ(reader.args(), v);
        }
    }
}

// Each message breaks one rule of the form "front", a space, the body length, a newline and a body
// of arguments that each end in NUL. Refusal must leave no partial result behind.
TEST(WakeMessage, AnythingElseIsRefusedWhole) {
    using namespace std::string_literals;
    const std::string sLongArg(kMaxWakeArgBytes + 1, 'y');
    std::string sManyArgs;
    // The <= makes one argument more than the limit. The s suffix keeps the NUL in the string; as
    // a plain literal, "x\0" would be appended as "x" alone.
    for (size_t i = 0; i <= kMaxWakeArgs; ++i) sManyArgs += "x\0"s;
    // Puts a correct length before the body, so the argument limits are what is wrong with those
    // messages and not the frame. A body of "a" and its NUL becomes "front 2", a newline and those
    // two bytes.
    const auto framed = [](const std::string& sBody) { return "front " + std::to_string(sBody.size()) + "\n" + sBody; };
    const struct {
        const char* szName;
        std::string sBytes;
    } cases[] = {
        {"the old question alone", "front\n"},
        {"another word", "wake 0\n"},
        {"no length", "front \n"},
        {"a sign before the length", "front +2\na\0"s},
        {"a length beyond the limit", "front " + std::to_string(kMaxWakeBytes + 1) + "\n"},
        {"a first line without its end", "front 00000000000000000000"},
        {"a body without its final NUL", "front 3\nabc"},
        {"a body shorter than said", "front 4\nab\0"s},
        {"bytes after the end", "front 2\na\0b"s},
        {"an argument too long", framed(sLongArg + "\0"s)},
        {"too many arguments", framed(sManyArgs)},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        // A marker value: a failed read must not clear or partly fill the caller's list.
        std::vector<std::string> v{"left alone"};
        EXPECT_FALSE(wakeMessageRead(c.sBytes, v));
        EXPECT_EQ(v, std::vector<std::string>{"left alone"});
        // Byte by byte, the reader says so no later than the end.
        WakeReader reader;
        // The results of add are ignored, since the point at which a message turns out bad differs
        // between rows. One that is merely cut short is settled by finish. The view points at the
        // loop's own copy of the byte, so it is valid only during the call.
        for (char ch : c.sBytes) reader.add(std::string_view(&ch, 1));
        EXPECT_EQ(reader.finish(), WakeReader::Result::Bad);
        EXPECT_TRUE(reader.args().empty());
    }
    // NUL ends an argument in the message, so one that contains it would read back as two, "a" and
    // "b".
    EXPECT_FALSE(wakeArgsFit({"a\0b"s}));
    EXPECT_FALSE(wakeArgsFit({sLongArg}));
    EXPECT_FALSE(wakeArgsFit(std::vector<std::string>(kMaxWakeArgs + 1, "")));
    // No argument is over its own limit here; it is the total that counts. If the division is
    // exact, the text alone fills kMaxWakeBytes, and the NUL after each argument takes it over.
    EXPECT_FALSE(
        wakeArgsFit(std::vector<std::string>(kMaxWakeBytes / kMaxWakeArgBytes, std::string(kMaxWakeArgBytes, 'z'))));
}

// The window as the start-up sees it.
class FakeWindow : public IMainWindow {
public:
    // Keeps a reference to the front end's log, so window calls and front end calls land in one
    // list in their true order. The log must outlive the window.
    explicit FakeWindow(std::vector<std::string>& log) : m_log(log) {}
    void load() override { m_log.push_back("load"); }
    void setVersionCaption(const std::string&) override {}
    void optTabClick(int16_t) override {}
    void setChkDemo(int16_t, bool) override {}
    bool chkDemo(int16_t) const override { return false; }
    void show() override { m_log.push_back("show"); }
    void unload() override {}

private:
    std::vector<std::string>& m_log;
};

// Reports a fixed answer. With false, the start goes on but is expected to note that later starts
// cannot reach it.
class FakeListener : public IInstanceListener {
public:
    explicit FakeListener(bool bListening) : m_bListening(bListening) {}
    bool isListening() const override { return m_bListening; }

private:
    bool m_bListening;
};

// A front end that records what the start asks of it, in order.
class FakeFront : public IProgramFront {
public:
    std::vector<std::string> log;
    test::ScriptedDialogs scripted;
    std::string sToolkitError;
    // With false, every ask fails at once without moving the clock, like an absent holder in the
    // tests above.
    bool bAnswers = true;
    bool bListens = true;
    // Set by listen and called from loop; it stays empty in runs that end before listening.
    WakeHandler onWake;

    // Fixes the program name in every expected text and the option rules that programRun applies.
    const CommandStyle& style() const override { return kWin32Program; }
    void print(const std::string& s, bool bError) override { log.push_back((bError ? "err " : "out ") + s); }
    void note(const std::string& s) override { log.push_back("note " + s); }
    std::string startToolkit(int, char**, const CommandOptions&) override {
        log.push_back("toolkit");
        return sToolkitError;
    }
    IDialogs& dialogs() override { return scripted; }
    bool wake(const std::string& sKey, const std::vector<std::string>& vArgs, int) override {
        log.push_back("wake " + sKey + " with " + std::to_string(vArgs.size()));
        return bAnswers;
    }
    // The handler is kept even when bListens is false, which is why the unreachable start still
    // logs "raise" and "install x".
    std::unique_ptr<IInstanceListener> listen(const std::string& sKey, WakeHandler fn) override {
        log.push_back("listen " + sKey);
        onWake = std::move(fn);
        return std::make_unique<FakeListener>(bListens);
    }
    std::unique_ptr<IMainWindow> makeWindow(AppContext&) override {
        log.push_back("window");
        return std::make_unique<FakeWindow>(log);
    }
    void raise() override { log.push_back("raise"); }
    void install(const std::vector<std::string>& vFiles) override {
        std::string s = "install";
        for (const std::string& f : vFiles) {
            s += ' ';
            // Only the file name is logged, because the command line makes paths absolute and the
            // full text would depend on the working directory.
            s += std::filesystem::path(f).filename().string();
        }
        log.push_back(s);
    }
    int loop() override {
        // Plays a later start that hands over one argument while the program runs. The handler is
        // expected to raise the window and install the file, so "raise" and "install x" come
        // before "loop" in the log.
        if (onWake) onWake({"x"});
        log.push_back("loop");
        // A distinctive status: a run that returns 7 got as far as the loop and passed its result
        // through.
        return 7;
    }
};

// Runs programRun against a real FolderLock on a temporary folder, with the front end and the
// clock faked. The log shows how far each start got: help and usage errors stop before "toolkit",
// a woken holder stops after "wake", and only a start that goes ahead reaches "listen" and the
// window.
TEST(ProgramRun, StartsTheSameWayInEveryFrontEnd) {
    test::TempDir home;
    // The lock is a temporary that is destroyed at the end of this statement, so the key is learnt
    // without leaving the folder claimed for the runs below.
    const std::string sKey = FolderLock(home.str()).key();
    const std::string sFolderGiven = "--home=" + home.str();
    enum class Running { None, Answers, Silent };
    struct Case {
        const char* szName;
        std::vector<std::string> vArgs;
        Running eHolder = Running::None;
        std::string sToolkitError{};
        bool bListens = true;
        int iStatus;
        std::vector<std::string> vLog;  // "*" stands for the rest of the log
    };
    const Case cases[] = {
        {.szName = "help", .vArgs = {"--help"}, .iStatus = 0, .vLog = {"out " + usageText(kWin32Program)}},
        {.szName = "an unknown option",
         .vArgs = {"--nope"},
         .iStatus = kExitUsage,
         .vLog = {"err " + errorText(kWin32Program, "unknown option --nope")}},
        {.szName = "an option the toolkit refuses",
         .vArgs = {sFolderGiven},
         .sToolkitError = "unknown option -x",
         .iStatus = kExitUsage,
         .vLog = {"toolkit", "err " + errorText(kWin32Program, "unknown option -x")}},
        {.szName = "the running program answers",
         .vArgs = {sFolderGiven},
         .eHolder = Running::Answers,
         .iStatus = 0,
         .vLog = {"toolkit", "wake " + sKey + " with 0"}},
        {.szName = "the running program never answers",
         .vArgs = {sFolderGiven},
         .eHolder = Running::Silent,
         .iStatus = kExitNoClaim,
         .vLog = {"toolkit", "wake " + sKey + " with 0", "*"}},
        {.szName = "the first start",
         .vArgs = {sFolderGiven},
         .iStatus = 7,
         .vLog = {"toolkit", "listen " + sKey, "window", "load", "show", "raise", "install x", "loop"}},
        {.szName = "files for the running program",
         .vArgs = {sFolderGiven, "DM-Foo.ut2.uz2", "Skins.utx"},
         .eHolder = Running::Answers,
         .iStatus = 0,
         .vLog = {"toolkit", "wake " + sKey + " with 2"}},
        {.szName = "files for a running program that never answers: nothing installed",
         .vArgs = {sFolderGiven, "DM-Foo.ut2.uz2"},
         .eHolder = Running::Silent,
         .iStatus = kExitNoClaim,
         .vLog = {"toolkit", "wake " + sKey + " with 1", "*"}},
        {.szName = "files at the first start",
         .vArgs = {sFolderGiven, "--install", "DM-Foo.ut2.uz2"},
         .iStatus = 7,
         .vLog = {"toolkit", "listen " + sKey, "window", "load", "show", "install DM-Foo.ut2.uz2", "raise", "install x",
                  "loop"}},
        {.szName = "the first start, unreachable",
         .vArgs = {sFolderGiven},
         .bListens = false,
         .iStatus = 7,
         .vLog = {"toolkit", "listen " + sKey,
                  "note Vorlane: later starts on this program folder cannot reach this one\n", "window", "load", "show",
                  "raise", "install x", "loop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        std::unique_ptr<FolderLock> pHolder;
        // Claims the folder before the run, so programRun finds it held elsewhere. The claim goes
        // at the end of each pass, leaving the folder free for the next row.
        if (c.eHolder != Running::None) pHolder = std::make_unique<FolderLock>(home.str());
        FakeFront front;
        front.sToolkitError = c.sToolkitError;
        front.bAnswers = c.eHolder == Running::Answers;
        front.bListens = c.bListens;
        front.scripted.msgs.clear();
        std::vector<std::string> vArgv{"Vorlane.exe"};
        vArgv.insert(vArgv.end(), c.vArgs.begin(), c.vArgs.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of vArgv, so that vector must not grow or change from
        // here until programRun returns.
        for (std::string& s : vArgv) argv.push_back(s.data());
        // Ends the array as main's argv does; the count passed below comes from vArgv and leaves
        // this entry out.
        argv.push_back(nullptr);
        FakeClock fake;

        EXPECT_EQ(programRun(static_cast<int>(vArgv.size()), argv.data(), front, fake.clock()), c.iStatus);

        std::vector<std::string> vLog = front.log;
        if (!c.vLog.empty() && c.vLog.back() == "*") {
            // Every ask fails until the time is up; nothing else happens.
            ASSERT_GE(vLog.size(), c.vLog.size() - 1);
            // The first entry is "toolkit"; everything after it must be the same wake line,
            // however many asks the timeout allows. The log is then cut to those two entries and
            // given a "*", so the plain comparison below works for these rows too.
            EXPECT_TRUE(
                std::all_of(vLog.begin() + 1, vLog.end(), [&](const std::string& s) { return s == c.vLog[1]; }));
            vLog.resize(c.vLog.size() - 1);
            vLog.push_back("*");
            // The fake asks take no time, so the pauses alone must add up to exactly the timeout.
            EXPECT_EQ(fake.iNow - 1000, kClaimTimeoutMs);
        }
        EXPECT_EQ(vLog, c.vLog);
        // A silent holder must lead to exactly one critical message that names the folder. The
        // other runs that end before the loop must show none; runs that return 7 are not checked
        // for messages.
        if (c.eHolder == Running::Silent) {
            ASSERT_EQ(front.scripted.msgs.size(), 1u);
            EXPECT_EQ(front.scripted.msgs[0].sText, claimFailedText(home.str(), false));
            EXPECT_EQ(front.scripted.msgs[0].eIcon, MsgIcon::Critical);
        } else if (c.iStatus != 7) {
            EXPECT_TRUE(front.scripted.msgs.empty());
        }
    }
}

}  // namespace
}  // namespace vln::window
