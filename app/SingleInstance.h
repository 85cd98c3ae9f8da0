#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class QLocalServer;
class QLocalSocket;

// One running window per user. The first launch listens on a local socket
// in the user's runtime folder (only the user can reach it, and connections
// from other users are refused); a later launch sends its paths there and
// ends. Start-up is serialised by a lock file beside the socket, so two
// launches at the same moment cannot both become the listener.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        primary,    // this process listens; run the window
        handedOver, // a running instance took the paths; exit
        alone,      // no running instance and no socket: run without hand-over
    };

    // The socket of this user's instance.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands `paths` to a running instance, or becomes the one that listens.
    Role start(const QStringList& paths, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    const QString& socketPath() const { return m_socketPath; }

signals:
    // Another launch asked for these paths (possibly none: it only wants the
    // window in front).
    void pathsReceived(const QStringList& paths);

private:
    enum class Delivery { delivered, nobodyListening, failed };
    Delivery deliver(const QStringList& paths, std::chrono::milliseconds timeout) const;
    void accept();
    void read(QLocalSocket* socket);
    static bool fromSameUser(const QLocalSocket& socket);

    QString m_socketPath;
    QLocalServer* m_server;
};
