#include "app/instance/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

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
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    const QByteArray message = QByteArrayLiteral("remove: ID=") + startupId + '\0';
    constexpr qsizetype chunk = 20;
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
    event.type = atom(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1; // source: an application
    event.data.data32[1] = userTime;
    xcb_send_event(connection, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

void activateOnX11(QWidget& window, const QByteArray& startupId)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = xcb_window_t(window.winId());
    const xcb_window_t root = rootOf(connection, id);
    if (root == XCB_WINDOW_NONE)
        return;
    if (const quint32 time = WindowActivation::startupTime(startupId))
        requestActivation(connection, id, root, time);
    endStartupSequence(connection, id, root, startupId);
    xcb_flush(connection);
}

} // namespace

namespace WindowActivation {

quint32 startupTime(const QByteArray& startupId)
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const quint32 time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

void activate(QWidget& window, const QByteArray& token)
{
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    // Qt's Wayland window presents this token, and takes it out of the
    // environment, when it asks for activation.
    if (wayland && !token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token);
    window.raise();
    window.activateWindow();
    // Not for a child process, nor for a later launch without a token of its own.
    if (wayland)
        qunsetenv("XDG_ACTIVATION_TOKEN");
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !token.isEmpty())
        activateOnX11(window, token);
}

} // namespace WindowActivation
