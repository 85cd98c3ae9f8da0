/*
 * Brings a window forward by the route the platform offers, and makes the token that lets another
 * program come forward in turn. Wayland is tested first and handled apart; elsewhere Qt's own
 * raise and activate calls run, and on X11 raw xcb messages follow them. There a token leads to an
 * activation request and the end of the launch's startup sequence, while an empty one leads to the
 * urgency hint, held by a child object of the window until the window becomes active.
 */
#include "app/instance/WindowActivation.h"

#include "app/display/WaylandConnection.h"
#include "app/display/X11Connection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHostInfo>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Asks the server instead of assuming a screen, since the messages below are sent to the root of
// the window's own screen. XCB_WINDOW_NONE means the query failed; the reply is malloc'ed by xcb,
// so it is freed here.
xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_query_tree_reply_t* reply = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return root;
}

// The startup-notification message "remove: ID=<id>", in the protocol's
// chunks of 20 bytes, the last one ending in a zero byte. The id is safe to
// send unquoted: hand-over tokens hold no space, quote or backslash.
void endStartupSequence(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root,
                        const QByteArray& startupId)
{
    const xcb_atom_t begin = X11Connection::atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = X11Connection::atom(connection, "_NET_STARTUP_INFO");
    const QByteArray message = QByteArrayLiteral("remove: ID=") + startupId + '\0';
    constexpr qsizetype chunk = 20;
    // With a 30-byte id the message is 11 + 30 + 1 = 42 bytes and goes out as chunks of 20, 20 and
    // 2. Only the first has the BEGIN type, which is how a receiver tells a new message from a
    // continuation. The event is zeroed on each round, so a short last chunk is padded with zeros.
    for (qsizetype offset = 0; offset < message.size(); offset += chunk) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = offset == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + offset, size_t(std::min(chunk, message.size() - offset)));
        xcb_send_event(connection, false, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
}

// _NET_ACTIVE_WINDOW as an application's request, at the user's time.
void requestActivation(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root, quint32 userTime)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = X11Connection::atom(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1; // source: an application
    event.data.data32[1] = userTime;
    // Window managers listen on the root with these two masks; sent to the window itself, the
    // request would not reach them.
    xcb_send_event(connection, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

void activateOnX11(QWidget& window, const QByteArray& startupId)
{
    xcb_connection_t* connection = X11Connection::get();
    if (!connection)
        return;
    const auto id = xcb_window_t(window.winId());
    const xcb_window_t root = rootOf(connection, id);
    if (root == XCB_WINDOW_NONE)
        return;
    // A time of 0 stands for an id without a readable "_TIME" part, so no request is made in the
    // user's name. The startup sequence is ended either way.
    if (const quint32 time = WindowActivation::startupTime(startupId))
        requestActivation(connection, id, root, time);
    endStartupSequence(connection, id, root, startupId);
    // xcb only queues the events above; without the flush they could wait until something else
    // writes to the connection.
    xcb_flush(connection);
}

// The ICCCM's WM_HINTS: nine 32-bit fields, the first the flags; bit 8 asks
// for the user's attention.
constexpr quint32 urgencyHint = 1u << 8;

void setUrgency(QWidget& window, bool urgent)
{
    xcb_connection_t* connection = X11Connection::get();
    if (!connection)
        return;
    const auto id = xcb_window_t(window.winId());
    // Zeros stand when the window has no WM_HINTS yet; otherwise the current fields are read over
    // them, so that writing all nine back keeps the hints set by others.
    std::array<quint32, 9> hints{};
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, false, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, hints.size());
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->format == 32)
            std::memcpy(hints.data(), xcb_get_property_value(reply),
                        std::min(sizeof(hints), size_t(xcb_get_property_value_length(reply))));
        std::free(reply);
    }
    // Only bit 8 changes: flags of 3 become 259 when urgent and return to 3 afterwards.
    hints[0] = urgent ? hints[0] | urgencyHint : hints[0] & ~urgencyHint;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        uint32_t(hints.size()), hints.data());
    xcb_flush(connection);
}

// Clears the urgency hint once the window has the focus, then goes. Its own
// meta-object lets findChild tell it from the window's other children.
class UrgencyUntilActive : public QObject {
    Q_OBJECT

public:
    explicit UrgencyUntilActive(QWidget& window) : QObject(&window), m_window(window)
    {
        window.installEventFilter(this);
        setUrgency(window, true);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::WindowActivate) {
            setUrgency(m_window, false);
            // Deferred because the object is still inside its own event filter here.
            deleteLater();
        }
        return false;
    }

private:
    QWidget& m_window;
};

void askForAttentionOnX11(QWidget& window)
{
    // An active window gets no activation event to clear the hint, and a second watcher would add
    // nothing while one is waiting.
    if (window.isActiveWindow() || window.findChild<UrgencyUntilActive*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new UrgencyUntilActive(window);
}

// The time of the user's last input to the application, as the X server
// stamped it; Qt's X11 platform keeps it per screen.
quint32 x11UserTime(QWidget& window)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native || !window.screen())
        return 0;
    // The pointer's value is the time itself, not the address of one.
    return quint32(reinterpret_cast<quintptr>(native->nativeResourceForScreen("appusertime", window.screen())));
}

} // namespace

namespace WindowActivation {

void activate(QWidget& window, const QByteArray& token)
{
    if (WaylandConnection::active()) {
        QWindow* handle = window.windowHandle();
        if (!handle)
            return;
        const QByteArray presented = token.isEmpty() ? WaylandConnection::newActivationToken(handle) : token;
        WaylandConnection::activate(*handle, presented);
        return;
    }
    window.raise();
    window.activateWindow();
    if (!onX11())
        return;
    if (token.isEmpty())
        askForAttentionOnX11(window);
    else
        activateOnX11(window, token);
}

QByteArray handOffToken(QWidget& window)
{
    if (WaylandConnection::active())
        return WaylandConnection::newActivationToken(window.windowHandle());
    if (!onX11())
        return {};
    // Counts from 1 and keeps ids apart when the user time has not moved between two calls:
    // process 4242 on host "box" at time 98765 gets an id ending in "4242-box-1_TIME98765", then
    // one ending in "4242-box-2_TIME98765".
    static int handedOff = 0;
    return startupId(QCoreApplication::applicationPid(), QHostInfo::localHostName().toUtf8(), ++handedOff,
                     x11UserTime(window));
}

} // namespace WindowActivation

#include "WindowActivation.moc"
