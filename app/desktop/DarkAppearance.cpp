#include "app/desktop/DarkAppearance.h"

#include "app/desktop/AppStyle.h"
#include "app/display/WaylandConnection.h"
#include "app/display/X11Connection.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Palette.h"

#include <QApplication>
#include <QEvent>
#include <QStandardPaths>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

namespace {

// KDE's dark colour scheme, where it is installed: KWin draws a window's
// title bar in the scheme the window names.
QString kdeDarkScheme()
{
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("color-schemes/BreezeDark.colors"));
}

// A text property that asks an X11 window manager for a dark title bar, and
// the type it reads the text as.
struct TitleBarHint {
    const char* name;
    const char* type;
    QByteArray value;
};

// GTK's theme variant, which GNOME's manager honours, and KDE's dark scheme's
// file, which KWin reads only as a Latin-1 STRING.
QList<TitleBarHint> x11TitleBarHints()
{
    QList<TitleBarHint> hints{{"_GTK_THEME_VARIANT", "UTF8_STRING", "dark"}};
    if (const QString scheme = kdeDarkScheme(); !scheme.isEmpty())
        hints.append({"_KDE_NET_WM_COLOR_SCHEME", "STRING", scheme.toLatin1()});
    return hints;
}

// Asks for a dark title bar on each window of the application that the
// window manager or compositor frames: on X11 as the window is first shown,
// before it is framed (Show comes before the window is mapped); on Wayland
// once its surface exists, at its first expose (KWin only: GNOME draws no
// title bar for a Wayland window, Qt does).
class DarkTitleBars : public QObject {
public:
    explicit DarkTitleBars(QObject* parent)
        : QObject(parent), m_x11Hints(x11TitleBarHints()), m_scheme(kdeDarkScheme().toUtf8())
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && framed(widget->windowType(), widget->windowFlags()) && firstTime(*widget))
                hintOnX11(*widget);
        } else if (event->type() == QEvent::Expose && watched->isWindowType() && !m_scheme.isEmpty()) {
            auto* window = static_cast<QWindow*>(watched);
            if (framed(window->type(), window->flags()) && firstTime(*window))
                WaylandConnection::setTitleBarColours(*window, m_scheme);
        }
        return false;
    }

private:
    static bool framed(Qt::WindowType type, Qt::WindowFlags flags)
    {
        return (type == Qt::Window || type == Qt::Dialog) && !(flags & Qt::FramelessWindowHint);
    }

    static bool firstTime(QObject& window)
    {
        if (window.property(done).toBool())
            return false;
        window.setProperty(done, true);
        return true;
    }

    void hintOnX11(QWidget& widget) const
    {
        xcb_connection_t* connection = X11Connection::get();
        if (!connection)
            return;
        for (const TitleBarHint& hint : m_x11Hints)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(widget.winId()),
                                X11Connection::atom(connection, hint.name), X11Connection::atom(connection, hint.type),
                                8, uint32_t(hint.value.size()), hint.value.constData());
        xcb_flush(connection);
    }

    static constexpr const char* done = "zovraDarkTitleBar";
    QList<TitleBarHint> m_x11Hints;
    QByteArray m_scheme;
};

} // namespace

QPalette DarkAppearance::palette()
{
    QPalette p;
    p.setColor(QPalette::Window, Palette::bg());
    p.setColor(QPalette::WindowText, Palette::text());
    p.setColor(QPalette::Base, Palette::panel());
    p.setColor(QPalette::AlternateBase, Palette::raised());
    p.setColor(QPalette::Text, Palette::text());
    p.setColor(QPalette::PlaceholderText, Palette::muted());
    p.setColor(QPalette::Button, Palette::raised());
    p.setColor(QPalette::ButtonText, Palette::text());
    p.setColor(QPalette::BrightText, Palette::accent());
    p.setColor(QPalette::Highlight, Palette::accent());
    p.setColor(QPalette::HighlightedText, Palette::onAccent());
    p.setColor(QPalette::Link, Palette::accent());
    p.setColor(QPalette::LinkVisited, Palette::accent());
    p.setColor(QPalette::ToolTipBase, Palette::raised());
    p.setColor(QPalette::ToolTipText, Palette::text());
    // Bevels and frames of the style.
    p.setColor(QPalette::Light, Palette::faint());
    p.setColor(QPalette::Midlight, Palette::raised());
    p.setColor(QPalette::Mid, Palette::seg());
    p.setColor(QPalette::Dark, Palette::panel());
    p.setColor(QPalette::Shadow, Palette::bg());
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, Palette::faint());
    p.setColor(QPalette::Disabled, QPalette::Highlight, Palette::faint());
    return p;
}

QFont DarkAppearance::font()
{
    return Fonts::mono(11);
}

void DarkAppearance::apply(QApplication& app)
{
    app.setStyle(new AppStyle);
    app.setPalette(palette());
    QApplication::setFont(font());
    QToolTip::setFont(font());
    if (X11Connection::get() || WaylandConnection::active())
        app.installEventFilter(new DarkTitleBars(&app));
}
