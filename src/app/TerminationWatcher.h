#pragma once
// SIGTERM (a session logout, a service manager) reaches the window as a Qt signal: the handler
// only writes a byte to a socket pair whose other end a QSocketNotifier watches, so what follows
// runs on the window's thread, inside its event processing.

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace app {

class TerminationWatcher : public QObject {
    Q_OBJECT

  public:
    // Installs the SIGTERM handler; the default comes back when the watcher goes. One at a time.
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

  signals:
    void terminationRequested();

  private:
    void drain();

    int m_fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace app
