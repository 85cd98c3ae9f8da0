/*
 * Builds a WM_CLASS value from the application's desktop file name and writes it to the window's
 * X11 property.
 */
#include "app/window/WindowClass.h"

#include "app/display/X11Connection.h"

#include <QGuiApplication>
#include <QWidget>

QByteArray WindowClass::valueFor(const QString& desktopFileName)
{
    QString id = desktopFileName;
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    const QByteArray name = id.toUtf8();
    // An id of abc gives the eight bytes abc, zero, abc, zero; size() counts both zeros.
    return name + '\0' + name + '\0';
}

void WindowClass::matchDesktopEntry(QWidget& window)
{
    xcb_connection_t* connection = X11Connection::get();
    if (!connection || QGuiApplication::desktopFileName().isEmpty())
        return;
    const QByteArray value = valueFor(QGuiApplication::desktopFileName());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, uint32_t(value.size()), value.constData());
    // xcb buffers requests; this sends the change now.
    xcb_flush(connection);
}
