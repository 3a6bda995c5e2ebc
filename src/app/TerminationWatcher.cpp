/*
 * Carries SIGTERM from its handler into the Qt event loop through a nonblocking socket pair. The
 * handler writes one byte to m_fds[0], which it finds through the file-wide g_writeEnd. A
 * QSocketNotifier on m_fds[1] then calls drain, which empties the socket and emits
 * terminationRequested.
 */
#include "app/TerminationWatcher.h"

#include <fcntl.h>
#include <cerrno>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace app {

namespace {

volatile sig_atomic_t g_writeEnd = -1;

extern "C" void onTerminate(int) {
    // errno is restored because write may change it under whatever code the signal interrupted.
    const int saved = errno;
    const char byte = 1;
    if (g_writeEnd >= 0) (void)!write(g_writeEnd, &byte, 1);
    errno = saved;
}

}  // namespace

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent) {
    // If the pair cannot be made, no handler is installed and both descriptors stay -1, so the
    // destructor closes nothing.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_fds) != 0) return;
    m_notifier = std::make_unique<QSocketNotifier>(m_fds[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationWatcher::drain);
    g_writeEnd = m_fds[0];
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

TerminationWatcher::~TerminationWatcher() {
    signal(SIGTERM, SIG_DFL);
    g_writeEnd = -1;
    m_notifier.reset();
    for (int fd : m_fds) {
        if (fd >= 0) close(fd);
    }
}

void TerminationWatcher::drain() {
    char bytes[64];
    // Reads until the nonblocking read finds nothing left, so several signals that arrive before
    // one drain give one emission.
    while (read(m_fds[1], bytes, sizeof bytes) > 0) {
    }
    emit terminationRequested();
}

}  // namespace app
