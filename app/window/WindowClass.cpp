#include "app/window/WindowClass.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

QByteArray WindowClass::valueFor(const QString& desktopFileName)
{
    QString id = desktopFileName;
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    const QByteArray name = id.toUtf8();
    return name + '\0' + name + '\0';
}

void WindowClass::matchDesktopEntry(QWidget& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || QGuiApplication::desktopFileName().isEmpty())
        return;
    const QByteArray value = valueFor(QGuiApplication::desktopFileName());
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, uint32_t(value.size()), value.constData());
    xcb_flush(x11->connection());
}
