/*
 * Starts the running executable a second time with --probe-gl, its standard output tied to a pipe,
 * and reads one GL renderer name back. The parent reads against a deadline, reaps the child and
 * accepts the answer only after a normal exit with status 0. The child's side prints the name, or
 * nothing, and returns 0 either way, so an empty string also covers a child that found no GL.
 */
#include "desktop/GlProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "engine/render/Renderer.h"

extern char** environ;

namespace {

constexpr int kAnswerMilliseconds = 5000;
constexpr size_t kMaxAnswerBytes = 256;

// Reads what the child writes until it closes its end; false when that
// takes longer than the time given.
bool readAnswer(int fd, std::string& answer) {
    // One deadline covers the whole answer: poll gets only the time left, so a child that writes a
    // little after 3 seconds has about 2 more for the rest.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMilliseconds);
    char buffer[128];
    while (answer.size() < kMaxAnswerBytes) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        answer.append(buffer, static_cast<size_t>(n));
    }
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    return true;
}

}  // namespace

std::string probeGlInChildProcess() {
    int fds[2];
    if (pipe(fds) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char program[] = "/proc/self/exe";
    char option[] = "--probe-gl";
    char* argv[] = {program, option, nullptr};
    pid_t child = 0;
    const bool started = posix_spawn(&child, program, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before reading: the pipe reports end of file
    // only once no writer is left.
    close(fds[1]);
    std::string answer;
    const bool answered = started && readAnswer(fds[0], answer);
    close(fds[0]);
    if (!started) return "";
    // No answer in time: a GL that hangs is no GL to draw with.
    if (!answered) kill(child, SIGKILL);
    // A killed child is waited for too, so that it does not stay behind as a zombie.
    int status = 0;
    waitpid(child, &status, 0);
    if (!answered || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    return answer;
}

int runGlProbe() {
    const std::string name = eng::Renderer::probeGlRendererName();
    if (!name.empty()) std::printf("%s\n", name.c_str());
    return 0;
}
