#include "app/desktop/DarkAppearance.h"

#include "app/desktop/AppStyle.h"
#include "app/desktop/X11Connection.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Palette.h"

#include <QApplication>
#include <QEvent>
#include <QStandardPaths>
#include <QToolTip>
#include <QWidget>

namespace {

// A text property that asks a window manager for a dark title bar, and the
// type it reads the text as.
struct TitleBarHint {
    const char* name;
    const char* type;
    QByteArray value;
};

// GTK's theme variant, which GNOME's manager honours, and where KDE's dark
// colour scheme is installed, that scheme's file, which KWin draws the title
// bar in (read only as a Latin-1 STRING).
QList<TitleBarHint> darkTitleBarHints()
{
    QList<TitleBarHint> hints{{"_GTK_THEME_VARIANT", "UTF8_STRING", "dark"}};
    const QString kdeDark = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("color-schemes/BreezeDark.colors"));
    if (!kdeDark.isEmpty())
        hints.append({"_KDE_NET_WM_COLOR_SCHEME", "STRING", kdeDark.toLatin1()});
    return hints;
}

// Sets the hints on each window of the application as it is first shown,
// before the window manager frames it (Show comes before the window is mapped).
class DarkTitleBars : public QObject {
public:
    explicit DarkTitleBars(QObject* parent) : QObject(parent), m_hints(darkTitleBarHints()) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog) || widget->property(done).toBool())
            return false;
        xcb_connection_t* connection = X11Connection::get();
        if (!connection)
            return false;
        widget->setProperty(done, true);
        for (const TitleBarHint& hint : std::as_const(m_hints))
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(widget->winId()),
                                X11Connection::atom(connection, hint.name), X11Connection::atom(connection, hint.type),
                                8, uint32_t(hint.value.size()), hint.value.constData());
        xcb_flush(connection);
        return false;
    }

private:
    static constexpr const char* done = "zovraDarkTitleBar";
    QList<TitleBarHint> m_hints;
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
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        app.installEventFilter(new DarkTitleBars(&app));
}
