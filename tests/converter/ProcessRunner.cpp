/*
 * Starts a program with posix_spawnp, with stdout and stderr sharing one pipe and stdin read from
 * a file, then reads the pipe until end of file or the deadline. collectUntilExit polls in slices
 * of at most 200 ms, so the deadline is checked even while the child is silent. Once time is up,
 * it kills the child with SIGKILL. It reaps the child with waitpid in every case to record the
 * exit code or signal. runConverter builds the converter's command line on top of this.
 */
#include "ProcessRunner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nconvert_test {

namespace {

void collectUntilExit(int readEnd, pid_t pid, int timeoutSeconds, ProcessResult& result)
{
    // steady_clock is not moved by changes to the wall clock, so the time limit holds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            result.timedOut = true;
            break;
        }
        pollfd entry { readEnd, POLLIN, 0 };
        // Waits at most 200 ms, or less when the deadline is closer.
        const int ready = poll(&entry, 1, int(std::min<long>(left.count(), 200)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0) {
            const ssize_t got = read(readEnd, buffer, sizeof buffer);
            if (got > 0) {
                result.output.append(buffer, size_t(got));
                continue;
            }
            // A read of 0 is end of file: every write end is closed, normally because the child
            // exited. A failed read loops again until the deadline.
            if (got == 0)
                break;
        }
    }
    int status = 0;
    // Waits even after SIGKILL, so the child is reaped before returning.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
}

} // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, int timeoutSeconds,
    void (*afterStart)(int pid), const std::string& inputPath)
{
    ProcessResult result;
    int pipeEnds[2];
    // O_CLOEXEC stops the child from inheriting the raw pipe ends; the dup2 actions still give it
    // descriptors 1 and 2.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addopen(
        &actions, 0, inputPath.empty() ? "/dev/null" : inputPath.c_str(), O_RDONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end, so the child's exit produces end of file; otherwise reading
    // would last until the deadline.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        // exitCode stays -1, and output carries the reason instead.
        result.output = "cannot start " + argv[0];
        return result;
    }
    if (afterStart)
        afterStart(pid);
    collectUntilExit(pipeEnds[0], pid, timeoutSeconds, result);
    close(pipeEnds[0]);
    return result;
}

std::string converterPath()
{
    const char* path = std::getenv("NCONVERT_BINARY");
    // Without the variable, the program is looked up as nconvert on PATH by posix_spawnp.
    return path ? path : "nconvert";
}

ProcessResult runConverter(int method, const std::string& output, const std::string& input)
{
    return runProcess(
        { converterPath(), "-out", "tiff", "-multi", "-c", std::to_string(method), "-o", output, input });
}

} // namespace nconvert_test
