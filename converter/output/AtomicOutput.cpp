#include "output/AtomicOutput.h"

#include "common/Failure.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nconvert {

namespace {

// The temporary path as the signal handler sees it; written only while signals are blocked.
std::array<char, 8192> g_pendingPath {};
volatile sig_atomic_t g_pendingSet = 0;
constexpr std::array kCleanupSignals { SIGTERM, SIGINT, SIGHUP, SIGQUIT };

void removePendingAndDie(int signal)
{
    if (g_pendingSet)
        unlink(g_pendingPath.data());
    std::signal(signal, SIG_DFL);
    raise(signal);
}

sigset_t cleanupSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kCleanupSignals)
        sigaddset(&set, signal);
    return set;
}

void installHandlers()
{
    struct sigaction action { };
    action.sa_handler = removePendingAndDie;
    sigemptyset(&action.sa_mask);
    for (int signal : kCleanupSignals)
        sigaction(signal, &action, nullptr);
}

void setPending(const std::string* path)
{
    const sigset_t set = cleanupSignalSet();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &set, &previous);
    g_pendingSet = 0;
    if (path) {
        std::memcpy(g_pendingPath.data(), path->c_str(), path->size() + 1);
        g_pendingSet = 1;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

mode_t currentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

AtomicOutput::AtomicOutput(const std::string& outputPath)
    : m_outputPath(outputPath)
{
    std::string folder = folderOf(outputPath);
    m_tempPath = folder + (folder == "/" ? "" : "/") + ".nconvert-XXXXXX";
    if (m_tempPath.size() >= g_pendingPath.size())
        throw Failure("cannot write output: the path is too long");
    installHandlers();
    const sigset_t set = cleanupSignalSet();
    sigset_t previous;
    // No signal may fall between creating the file and recording its name.
    pthread_sigmask(SIG_BLOCK, &set, &previous);
    m_fd = mkostemp(m_tempPath.data(), O_CLOEXEC);
    const int error = errno;
    if (m_fd >= 0)
        setPending(&m_tempPath);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (m_fd < 0)
        throw Failure(std::string("cannot write output: ") + std::strerror(error));
}

AtomicOutput::~AtomicOutput()
{
    discard();
}

void AtomicOutput::discard()
{
    if (m_fd < 0)
        return;
    unlink(m_tempPath.c_str());
    setPending(nullptr);
    close(m_fd);
    m_fd = -1;
}

void AtomicOutput::commit()
{
    // Permissions of a normally created file. No fsync: a crash or kill of this process cannot leave a
    // partial file under the output's name either way, and syncing costs milliseconds per file.
    if (fchmod(m_fd, 0666 & ~currentUmask()) != 0) {
        const int error = errno;
        discard();
        throw Failure(std::string("cannot write output: ") + std::strerror(error));
    }
    if (rename(m_tempPath.c_str(), m_outputPath.c_str()) != 0) {
        const int error = errno;
        discard();
        throw Failure(std::string("cannot write output: ") + std::strerror(error));
    }
    setPending(nullptr);
    close(m_fd);
    m_fd = -1;
}

} // namespace nconvert
