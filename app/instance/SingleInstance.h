#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class LocalListener;
class QLocalSocket;
class QTimer;

// What the listening side grants the launches that connect to it. A launch
// sends its request as soon as it is connected, so these only ever stop
// connections that are not launches of ours.
struct HandOverLimits {
    // To deliver the request. An answered connection has none: the launch
    // confirms at once, and from then on it is owed the final answer.
    std::chrono::milliseconds deadline{2000};
    // Connections open at once; more wait in the socket's queue, in the order
    // they came, until one of these ends.
    int connections = 16;
    // The sizes that the requests being read declare, all together.
    qint64 bytesInFlight = 64 * 1024 * 1024;
};

// One running window per user. The first launch listens on a local socket
// in a folder only the user can reach (see PrivateFolder), taking
// connections from the same user only; a later launch makes sure the
// listener is the same user too, sends its paths there and ends. Start-up is
// serialised by a lock file beside the socket, so two launches at the same
// moment cannot both become the listener.
//
// A hand-over takes four steps: the launch sends its paths, the listener
// answers, the launch confirms, and the listener takes the paths and says so.
// The launch ends as handed over only on that last word, so a window that
// closes or drops the connection before it never leaves a launch believing
// its files arrived. The listener takes the paths only on the confirmation,
// so a launch that gave up waiting for an answer from a busy window (and
// opens its own) never has them added by that window as well; and it never
// closes a connection it has answered, since the launch confirms at once and
// then waits for the final word for as long as the window is there.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        primary,    // this process listens; run the window
        handedOver, // a running instance took the paths; exit
        alone,      // no instance of this user to hand over to, and none can listen: run without hand-over
    };

    // The socket of this user's instance; empty when there is no private
    // folder for it.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath, HandOverLimits limits = {}, QObject* parent = nullptr);

    // Hands `paths` to a running instance, with the token the desktop gave
    // this launch to bring a window forward (empty when none; one that
    // HandOverRequest::isUsableToken refuses is not sent), or becomes the one
    // that listens.
    Role start(const QStringList& paths, const QByteArray& activationToken = {},
               std::chrono::milliseconds timeout = defaultTimeout);

    enum class Delivery {
        delivered,       // the window said it has added the paths
        nobodyListening, // no socket, or nothing listens on it
        failed,          // a listener did not take them: busy, full, gone, or not this user's
    };
    // The hand-over alone, with no application object needed: a launch with
    // files for a running window needs no display. `timeout` bounds the wait
    // for the window's answer; once answered and confirmed, the launch waits
    // for the final word as long as the connection stays open.
    static Delivery deliver(const QString& socketPath, const QStringList& paths, const QByteArray& activationToken,
                            std::chrono::milliseconds timeout = defaultTimeout);

    static constexpr std::chrono::milliseconds defaultTimeout{10000};

    const QString& socketPath() const { return m_socketPath; }

signals:
    // Another launch asked for these paths (possibly none: it only wants the
    // window in front), with its activation token (empty when it had none
    // the window could use).
    void pathsReceived(const QStringList& paths, const QByteArray& activationToken);

private:
    // A connection being read: the request, then the confirmation.
    struct Incoming {
        QTimer* deadline = nullptr;
        QByteArray received;
        qint64 declared = -1; // payload bytes, once the header is in
        bool answered = false;
        QStringList paths;
        QByteArray activationToken;
    };

    void accept(QLocalSocket* socket);
    void read(QLocalSocket* socket);
    void readRequest(QLocalSocket* socket, Incoming& incoming);
    void readConfirmation(QLocalSocket* socket, Incoming& incoming);
    void close(QLocalSocket* socket);
    static bool fromSameUser(int fd);
    // One byte of ours on the connection; false when the launch has gone.
    static bool reply(QLocalSocket* socket, char byte);

    QString m_socketPath;
    HandOverLimits m_limits;
    LocalListener* m_listener;
    QHash<QLocalSocket*, Incoming> m_incoming;
    qint64 m_bytesInFlight = 0;
};
