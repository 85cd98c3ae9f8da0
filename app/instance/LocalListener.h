#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QLocalSocket;
class QSocketNotifier;

// A Unix socket listening at a path, handing over each connection as a
// QLocalSocket. QLocalServer closes for good, and deletes its socket file, on
// the first accept that fails; this one keeps listening when the process is
// out of descriptors: the connection waits in the backlog and is taken a
// moment later.
class LocalListener : public QObject {
    Q_OBJECT
public:
    explicit LocalListener(QObject* parent = nullptr);
    // Stops listening and removes the socket file.
    ~LocalListener() override;

    // Makes the socket at `path`, where nothing may be; only the user may
    // read or write it. False when it cannot be made.
    bool listen(const QString& path);

    // While paused, new connections wait in the socket's queue (the kernel's
    // backlog, in the order they came) and are taken once it resumes.
    void setPaused(bool paused);

signals:
    // The socket is a child of the listener, connected.
    void connected(QLocalSocket* socket);

private:
    void acceptPending();
    void setAccepting(bool on);

    int m_fd = -1;
    bool m_paused = false;
    QString m_path;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_retry;
};
