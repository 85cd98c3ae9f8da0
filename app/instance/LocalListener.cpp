#include "app/instance/LocalListener.h"

#include "files/LocalPath.h"

#include <QLocalSocket>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long to wait before trying again when the process is out of descriptors.
constexpr std::chrono::milliseconds retryAfter{100};

} // namespace

LocalListener::LocalListener(QObject* parent) : QObject(parent)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryAfter);
    connect(&m_retry, &QTimer::timeout, this, [this] { setAccepting(true); });
}

LocalListener::~LocalListener()
{
    if (m_fd < 0)
        return;
    delete m_notifier;
    ::close(m_fd);
    ::unlink(LocalPath::toBytes(m_path).constData());
}

bool LocalListener::listen(const QString& path)
{
    const QByteArray bytes = LocalPath::toBytes(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_fd >= 0 || bytes.isEmpty() || size_t(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    if (::chmod(bytes.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        ::unlink(bytes.constData());
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalListener::acceptPending);
    return true;
}

// Called while the process may have no descriptor left: UBSan's check of the
// notifier's dynamic type then cannot probe the object's memory (it needs a
// pipe for that) and reports a false "invalid vptr". The pointer is our own.
__attribute__((no_sanitize("vptr"))) void LocalListener::setAccepting(bool on)
{
    m_notifier->setEnabled(on && !m_paused);
}

void LocalListener::setPaused(bool paused)
{
    if (m_paused == paused || m_notifier == nullptr)
        return;
    m_paused = paused;
    // After running out of descriptors the retry turns accepting back on.
    if (!m_retry.isActive())
        setAccepting(true);
}

void LocalListener::acceptPending()
{
    // A connection handed over may pause the listener.
    while (!m_paused) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            auto* socket = new QLocalSocket(this);
            socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite);
            emit connected(socket);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // The notifier would fire again at once for the waiting connection.
            setAccepting(false);
            m_retry.start();
        }
        return; // EAGAIN: nothing is waiting
    }
}
