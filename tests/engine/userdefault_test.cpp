// The settings store: persistence, absent keys, corrupt files, crashes mid-flush.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/TempDir.h"

using namespace eng;

// Runs the shared settings store against a real file in a temporary directory. Most tests set
// values, flush, then reload, so that the second read has to come from disk; others plant the
// file's bytes with writeRaw or block its path before the first read. The file is loaded by the
// first access after a reload, not by the reload's caller, so a file must be in place before that
// access. The store, the writable path and the log sink outlive a test, and the fixture resets
// them around each one. The last test forks a writer and kills it at varying moments.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the assertion below: TearDown runs even when SetUp fails, and it restores
        // this path.
        m_previousDir = FileUtils::shared().getWritablePath();
        ASSERT_TRUE(m_temp.valid());
        FileUtils::shared().setWritablePath(m_temp.path());
        store.reload();
    }
    void TearDown() override {
        // The sinks installed by the tests write to vectors local to their bodies, so the sink is
        // dropped before the reload here can log anything.
        setLogSink({});
        FileUtils::shared().setWritablePath(m_previousDir);
        store.reload();
    }
    // Plants exact bytes behind the store's back: binary mode and the string's own length keep NUL
    // bytes, and the stream closes on return, so the next load sees the whole text.
    void writeRaw(const std::string& text) {
        std::ofstream out(store.filePath(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    UserDefault& store = UserDefault::shared();
    TempDir m_temp{"gd-settings"};
    std::string m_previousDir;
};

TEST_F(UserDefaultTest, ValuesSurviveARestart) {
    store.setBoolForKey("MySoundOn", true);
    store.setIntegerForKey("AppSessionCount", -42);
    // 1234.125 is exact in binary (an eighth), so the equality check below is fair.
    store.setDoubleForKey("AppTotalTime", 1234.125);
    store.setStringForKey("uniqueDeviceIdentifier", "a\"b\\c\n\xc3\xa9");
    // 0x9a and 0xff cannot stand here in valid UTF-8. The literal is split because a hex escape
    // takes every hex digit after it, and "de" would be read as part of \x9a.
    store.setStringForKey("notUtf8",
                          "ab\x9a"
                          "de\xff");
    ASSERT_TRUE(store.flush());
    store.reload();
    EXPECT_TRUE(store.getBoolForKey("MySoundOn"));
    EXPECT_EQ(store.getIntegerForKey("AppSessionCount"), -42);
    EXPECT_EQ(store.getDoubleForKey("AppTotalTime"), 1234.125);
    EXPECT_EQ(store.getStringForKey("uniqueDeviceIdentifier"), "a\"b\\c\n\xc3\xa9");
    EXPECT_EQ(store.getStringForKey("notUtf8"),
              "ab\x9a"
              "de\xff");
}

TEST_F(UserDefaultTest, FirstWriteAfterALaunchWinsForAKeyOnDiskAndForANewOne) {
    store.setIntegerForKey("AppSessionCount", 4);
    store.setBoolForKey("MySoundOn", true);
    ASSERT_TRUE(store.flush());
    // The first round overwrites a key that holds 4 on disk, the second adds one. A late load that
    // replaced the new value would give 4, and a write that skipped the load would lose MySoundOn.
    for (const char* key : {"AppSessionCount", "AppTotalTime"}) {
        SCOPED_TRACE(key);
        store.reload();                  // the next launch: nothing read yet
        store.setIntegerForKey(key, 9);  // the first touch of the store
        EXPECT_EQ(store.getIntegerForKey(key), 9);
        EXPECT_TRUE(store.getBoolForKey("MySoundOn"));
        ASSERT_TRUE(store.flush());
        store.reload();
        EXPECT_EQ(store.getIntegerForKey(key), 9);
        EXPECT_TRUE(store.getBoolForKey("MySoundOn"));
    }
}

// JSON has no literal for infinity or NaN, so one such value could make the whole file unreadable;
// the plain integer beside them shows that it does not.
TEST_F(UserDefaultTest, NonFiniteDoublesDoNotSpoilTheOtherSettings) {
    store.setIntegerForKey("AppSessionCount", 5);
    store.setDoubleForKey("inf", INFINITY);
    store.setDoubleForKey("minusInf", -INFINITY);
    store.setDoubleForKey("nan", NAN);
    ASSERT_TRUE(store.flush());
    store.reload();
    EXPECT_EQ(store.getIntegerForKey("AppSessionCount"), 5);
    EXPECT_EQ(store.getDoubleForKey("inf"), INFINITY);
    EXPECT_EQ(store.getDoubleForKey("minusInf"), -INFINITY);
    EXPECT_TRUE(std::isnan(store.getDoubleForKey("nan")));
}

TEST_F(UserDefaultTest, AbsentKeysReadFalseZeroAndEmpty) {
    EXPECT_FALSE(store.getBoolForKey("nothing"));
    EXPECT_EQ(store.getIntegerForKey("nothing"), 0);
    EXPECT_EQ(store.getDoubleForKey("nothing"), 0.0);
    EXPECT_EQ(store.getStringForKey("nothing"), "");
    // Asked after the four reads, so it also shows that reading a key does not create it.
    EXPECT_FALSE(store.hasKey("nothing"));
}

TEST_F(UserDefaultTest, ACorruptFileIsLoggedAndReadAsEmpty) {
    std::string deepObjects;
    for (int i = 0; i < 2000; ++i) deepObjects += "{\"a\":";
    // In turn: an object cut off inside a value, binary bytes (the length 9 is given because the
    // text starts with NUL), valid JSON that is not an object, and two nestings deep enough to
    // strain a recursive parser.
    const std::string texts[] = {"{\"MySoundOn\": {\"t\": \"b\", \"v\": tr", std::string("\x00\x01garbage", 9),
                                 "[1, 2, 3]", std::string(5000, '['), deepObjects + "1"};
    for (const std::string& text : texts) {
        std::vector<std::string> lines;
        setLogSink([&](const std::string& line) { lines.push_back(line); }, false);
        writeRaw(text);
        store.reload();
        EXPECT_FALSE(store.getBoolForKey("MySoundOn")) << text;
        EXPECT_EQ(lines.size(), 1u) << text;
        // The store keeps working and replaces the broken file.
        store.setIntegerForKey("lastTime", 7);
        ASSERT_TRUE(store.flush());
        store.reload();
        EXPECT_EQ(store.getIntegerForKey("lastTime"), 7);
    }
}

TEST_F(UserDefaultTest, NumbersBeyondAnIntReadAsTheNearestInt) {
    // The range must be checked before converting, as casting an out-of-range double to int is
    // undefined. 1000000000000 exceeds 2147483647 and gives INT_MAX, NaN gives 0, and -2.5 is cut
    // toward zero to -2.
    writeRaw(R"({"huge":{"t":"d","v":1e30},"tiny":{"t":"d","v":-1e30},"nan":{"t":"d","v":NaN},)"
             R"("wide":{"t":"i","v":1000000000000},"text":{"t":"s","v":"99999999999"},"ok":{"t":"d","v":-2.5}})");
    store.reload();
    EXPECT_EQ(store.getIntegerForKey("huge"), INT_MAX);
    EXPECT_EQ(store.getIntegerForKey("tiny"), INT_MIN);
    EXPECT_EQ(store.getIntegerForKey("nan"), 0);
    EXPECT_EQ(store.getIntegerForKey("wide"), INT_MAX);
    EXPECT_EQ(store.getIntegerForKey("text"), INT_MAX);
    EXPECT_EQ(store.getIntegerForKey("ok"), -2);
}

TEST_F(UserDefaultTest, ADirectoryInPlaceOfTheFileIsLoggedAndReadAsEmpty) {
    ASSERT_EQ(::mkdir(store.filePath().c_str(), 0755), 0);
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); }, false);
    EXPECT_FALSE(store.getBoolForKey("MySoundOn"));
    // One line for the cause and one for the consequence; the assertion also guards the indexing
    // below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("is not a regular file"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("nothing will be written over it"), std::string::npos) << lines[1];
    // Nothing can be saved over it, but the values stay in memory.
    store.setIntegerForKey("AppSessionCount", 3);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getIntegerForKey("AppSessionCount"), 3);
    ::rmdir(store.filePath().c_str());
}

namespace {
// The state a flush writes for step n: a counter and a payload whose size
// and content follow from it, so a torn or mixed file is recognised.
std::string payloadFor(int n) { return std::string(static_cast<size_t>(200 + (n * 37) % 4000), char('a' + n % 26)); }
}  // namespace

TEST_F(UserDefaultTest, AKillDuringFlushLeavesAWholeOlderOrNewerFile) {
    store.setIntegerForKey("step", 0);
    store.setStringForKey("payload", payloadFor(0));
    ASSERT_TRUE(store.flush());
    Random::seed(20261223);
    int lastSeen = 0;
    int killedMidWrite = 0;  // rounds that left a half-written temporary file
    for (int round = 0; round < 25; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // Steps rise without end, so only the kill stops the child.
            for (int n = lastSeen + 1;; ++n) {
                store.setIntegerForKey("step", n);
                store.setStringForKey("payload", payloadFor(n));
                store.flush();
                if (n == lastSeen + 1) {  // one whole flush done: the parent may strike
                    const char byte = 1;
                    (void)!write(ready[1], &byte, 1);
                }
            }
            _exit(0);
        }
        // With the parent's write end closed, a child that dies early makes the read below return
        // 0 instead of blocking for good.
        close(ready[1]);
        char byte = 0;
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (started) usleep(static_cast<useconds_t>(Random::below(20000)));
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child first means that no writer is still running when the file is examined.
        waitpid(child, &status, 0);
        // Checked only after the kill and the wait, so a failure leaves no child behind.
        ASSERT_TRUE(started) << "round " << round << ": the writer never finished a flush";
        if (access((store.filePath() + ".tmp").c_str(), F_OK) == 0) ++killedMidWrite;

        std::vector<std::string> lines;
        setLogSink([&](const std::string& line) { lines.push_back(line); }, false);
        store.reload();
        ASSERT_TRUE(store.hasKey("step")) << "round " << round;
        const int step = store.getIntegerForKey("step");
        // The byte came after the flush of lastSeen + 1, so an older step here means a finished
        // flush was lost.
        EXPECT_GT(step, lastSeen) << "round " << round;
        // Step 30, for example, calls for 200 + 1110 = 1310 letters 'e'; a counter from one flush
        // beside a payload from another does not match.
        EXPECT_EQ(store.getStringForKey("payload"), payloadFor(step)) << "round " << round;
        EXPECT_TRUE(lines.empty()) << "round " << round << ": " << (lines.empty() ? "" : lines[0]);
        setLogSink({});
        lastSeen = step;
    }
    EXPECT_GE(lastSeen, 25);  // every round got at least one flush through
    // Recorded, not asserted: whether a kill lands inside a write depends on scheduling, even with
    // the delays seeded.
    RecordProperty("killedMidWrite", killedMidWrite);
    std::printf("writer killed inside a flush in %d of 25 rounds\n", killedMidWrite);
}
