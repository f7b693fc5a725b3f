#pragma once
// Runs the desktop program as its own process and kills it with SIGKILL the
// moment a win is saved, the way a phone may kill an app on its win dialog.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "level/level_play_support.h"

extern char** environ;

namespace playtest {

struct KilledRun {
    bool spawned = false;     // the program started
    bool won = false;         // the stars of the level rose while it ran
    bool wasRunning = false;  // it was still running when killed
};

// Starts `argv` (argv[0] the program, stdout silenced) and polls every 5 ms,
// at most `polls` times, until level index `level`'s saved stars in `dataDir`
// rise above what they were at the start; then kills it.
inline KilledRun killOnSavedWin(const char* const argv[], const std::string& dataDir, int level, int polls) {
    KilledRun run;
    const int before = savedStars(dataDir, level);
    pid_t pid = 0;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    run.spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    if (!run.spawned) return run;
    for (int i = 0; i < polls && !run.won; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        run.won = savedStars(dataDir, level) > before;
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    run.wasRunning = WIFSIGNALED(status);
    return run;
}

}  // namespace playtest
