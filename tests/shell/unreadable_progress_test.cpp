// Saved progress that exists but cannot be read (no permission; the same way
// for an I/O error or too many open files) is never written over: the game
// tells the player, plays on a new record and leaves the file's bytes alone
// through a launch, play and a quit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "record/CRecordManager.h"
#include "record/RecordTestDir.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "ui/CUINodeCache.h"

namespace {

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `body` in a child process (as a user without the power to read what
// it may not, when `asPlayer`: root reads a file of mode 000, the child gives
// that up). Returns the child's exit status, or -1 when it did not exit.
int runInChild(const std::function<int()>& body, bool asPlayer) {
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (asPlayer && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(UnreadableProgress, ALaunchPlayAndQuitLeaveTheUnreadableFileAsItWas) {
    struct Case {
        const char* file;
        std::string bytes;
    };
    RecordBytes progress;
    progress.head(30, 30, 2, 123456, 789, 0, 600, 0).levels().monthly(1004);
    const Case cases[] = {
        {CRecordManager::RECORD_FILE_NAME, std::string(progress.bytes.begin(), progress.bytes.end())},
        {"settings.json", "{\"showMark\": {\"t\": \"i\", \"v\": 1}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir("gd-unreadable");
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);  // the player's own folder
        const std::string path = dir.write(c.file, c.bytes);
        ASSERT_EQ(chmod(path.c_str(), 0), 0);

        const int status = runInChild(
            [&] {
                TestHost::Options options;
                options.pixels = false;
                options.dataDir = dir.path();
                TestHost host(options);
                host.step(30);
                if (!host.logContains("exists but cannot be read")) return 1;
                if (!CUINodeCache::sharedUINodeCache()->UINodeByName("ProgressAlert")) return 2;
                CRecordManager* record = CRecordManager::sharedRecord();
                if (c.file == std::string(CRecordManager::RECORD_FILE_NAME) &&
                    (record->coins != 10000 || record->lives != CRecordManager::MAX_LIVES))
                    return 3;
                host.tap(160, 240);  // on to the map, which saves
                host.stepSeconds(2);
                host.background();
                host.foreground();
                host.step(10);
                host.quit();
                return 0;
            },
            true);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(bytesOf(path), c.bytes);  // read back as root
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0u);
    }
}

// Too many open files at the read: the same record is kept, and a save once
// files can be opened again still writes nothing over it.
TEST(UnreadableProgress, TooManyOpenFilesAtTheReadKeepTheRecord) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer runtime opens a pipe of its own to check every stream
    // object it sees built; with no descriptor left it reports that check
    // as a fault. The build without sanitizers runs this test.
    GTEST_SKIP() << "needs descriptors the sanitizer runtime takes for itself";
#endif
    TempDir dir("gd-emfile");
    RecordBytes progress;
    progress.head(12, 12, 4, 55555, 66, 0, 600, 0).levels().monthly(1002);
    const std::string bytes(progress.bytes.begin(), progress.bytes.end());
    const std::string path = dir.write(CRecordManager::RECORD_FILE_NAME, bytes);
    const int status = runInChild(
        [&] {
            eng::setLogSink([](const std::string&) {}, false);
            eng::FileUtils::shared().setWritablePath(dir.path());
            CRecordManager::purgeRecoreManager();
            CRecordManager* record = CRecordManager::sharedRecord();
            struct rlimit limit = {256, 256};  // a phone's limit; filled at once
            setrlimit(RLIMIT_NOFILE, &limit);
            std::vector<int> held;
            for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) held.push_back(fd);  // every descriptor taken
            record->readRecord();
            for (int fd : held) close(fd);
            if (!record->fileUnreadable()) return 1;
            if (record->coins != 10000) return 2;
            record->coins = 1;
            record->saveRecord();
            record->readRecord();  // readable again: the kept progress comes back
            if (record->fileUnreadable()) return 3;
            if (record->coins != 55555 || record->unlockedLevel != 12) return 4;
            return 0;
        },
        false);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(bytesOf(path), bytes);
}
