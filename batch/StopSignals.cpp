/*
 * Carries stop signals to the event loop: onSignal keeps the first number in g_caught and writes a
 * byte into g_pipe, whose read end m_notifier watches, and readPipe drains it and emits
 * stopRequested. The destructor restores default handlers before closing the pipe.
 */
#include "batch/StopSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = { -1, -1 };
volatile std::sig_atomic_t g_caught = 0;
constexpr int kSignals[] = { SIGINT, SIGTERM, SIGHUP };

void onSignal(int number)
{
    // Later signals still wake the loop but never replace the first number.
    if (g_caught == 0)
        g_caught = number;
    const char byte = char(number);
    // write may change errno under the interrupted code, so it is put back.
    const int saved = errno;
    [[maybe_unused]] const ssize_t ignored = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

StopSignals::StopSignals(QObject* parent)
    : QObject(parent)
{
    // Without a pipe no handler is installed, and caught stays 0.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPipe);
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

StopSignals::~StopSignals()
{
    for (const int number : kSignals)
        std::signal(number, SIG_DFL);
    delete m_notifier;
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

int StopSignals::caught()
{
    return g_caught;
}

void StopSignals::readPipe()
{
    char bytes[16];
    // The read end is non-blocking, so this empties every queued byte, then stops.
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) { }
    if (g_caught != 0)
        emit stopRequested(g_caught);
}
