#include "app/display/WaylandConnection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>
#include "gtk-shell-modal-client-protocol.h"
#include "server-decoration-palette-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

QPlatformNativeInterface* native()
{
    return QGuiApplication::platformNativeInterface();
}

wl_display* qtDisplay()
{
    if (!WaylandConnection::active() || !native())
        return nullptr;
    return static_cast<wl_display*>(native()->nativeResourceForIntegration("wl_display"));
}

wl_surface* surfaceOf(QWindow* window)
{
    if (!window || !window->handle() || !native())
        return nullptr;
    return static_cast<wl_surface*>(native()->nativeResourceForWindow("surface", window));
}

struct LastInput {
    wl_seat* seat = nullptr;
    quint32 serial = 0;
};

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
// Qt 6.4 names the default seat and the serial of its latest event as
// integration resources. Compositors judge a token by the serial of the
// press that began the user's action, and a button acts on its release, so
// the serial is taken as each press arrives.
class PressSerials : public QObject {
public:
    quint32 last = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every event of the process passes here: only a window's, on Wayland, is looked at.
        if (!WaylandConnection::active() || !watched->isWindowType() || !native())
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::TouchBegin)
            last = quint32(reinterpret_cast<quintptr>(native()->nativeResourceForIntegration("serial")));
        return false;
    }
};

PressSerials* pressSerials = nullptr;

// Also runs in a process whose application is only a QCoreApplication (the
// hand-over of a launch without a display), where qApp, cast to the GUI's
// type, would be the wrong type.
void followPresses()
{
    QCoreApplication* application = QCoreApplication::instance();
    pressSerials = new PressSerials;
    pressSerials->setParent(application);
    application->installEventFilter(pressSerials);
}
Q_COREAPP_STARTUP_FUNCTION(followPresses)
#endif

LastInput lastInput()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (auto* wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>())
        return {wayland->lastInputSeat(), wayland->lastInputSerial()};
    return {};
#else
    return {static_cast<wl_seat*>(native()->nativeResourceForIntegration("wl_seat")),
            pressSerials ? pressSerials->last : 0};
#endif
}

// One exchange on a queue of its own: the registry, the globals it binds and
// everything made from them are destroyed with it.
class Exchange {
public:
    enum class Bind {
        activation,
        outputs,
        gtkShell,
        decorationPalette,
    };

    Exchange(wl_display* display, Bind bind)
        : m_display(display), m_bind(bind), m_queue(wl_display_create_queue(display)),
          m_wrapper(static_cast<wl_display*>(wl_proxy_create_wrapper(display)))
    {
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(m_wrapper), m_queue);
        m_registry = wl_display_get_registry(m_wrapper);
        wl_registry_add_listener(m_registry, &registryListener, this);
        // The first round trip lists the globals; the second brings the
        // events the bound outputs send at once.
        if (roundTrip() && m_bind == Bind::outputs)
            roundTrip();
    }

    ~Exchange()
    {
        for (const Announced& output : m_outputs)
            wl_output_destroy(output.proxy);
        if (m_activation)
            xdg_activation_v1_destroy(m_activation);
        if (m_gtkShell)
            gtk_shell1_destroy(m_gtkShell);
        if (m_paletteManager)
            org_kde_kwin_server_decoration_palette_manager_destroy(m_paletteManager);
        wl_registry_destroy(m_registry);
        wl_proxy_wrapper_destroy(m_wrapper);
        wl_event_queue_destroy(m_queue);
    }

    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    bool roundTrip() { return wl_display_roundtrip_queue(m_display, m_queue) >= 0; }

    xdg_activation_v1* activation() const { return m_activation; }

    org_kde_kwin_server_decoration_palette_manager* paletteManager() const { return m_paletteManager; }
    wl_event_queue* queue() const { return m_queue; }

    // The version-1 gtk_surface1 has no destructor: the compositor keeps it,
    // and the modal mark, as long as the surface lives.
    void markModal(wl_surface* surface)
    {
        if (!m_gtkShell)
            return;
        static const gtk_surface1_listener ignored{[](void*, gtk_surface1*, wl_array*) {}};
        gtk_surface1* gtkSurface = gtk_shell1_get_gtk_surface(m_gtkShell, surface);
        gtk_surface1_add_listener(gtkSurface, &ignored, nullptr);
        gtk_surface1_set_modal(gtkSurface);
        roundTrip();
        gtk_surface1_destroy(gtkSurface);
    }

    QList<WaylandConnection::Output> outputs() const
    {
        QList<WaylandConnection::Output> result;
        for (const Announced& output : m_outputs)
            result << output.seen;
        return result;
    }

    QByteArray token(wl_surface* surface)
    {
        if (!m_activation)
            return {};
        struct Answer {
            QByteArray token;
            bool done = false;
        } answer;
        static const xdg_activation_token_v1_listener listener{
            [](void* data, xdg_activation_token_v1*, const char* token) {
                auto* a = static_cast<Answer*>(data);
                a->token = token;
                a->done = true;
            },
        };
        xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(m_activation);
        xdg_activation_token_v1_add_listener(request, &listener, &answer);
        const LastInput input = lastInput();
        if (input.seat && input.serial)
            xdg_activation_token_v1_set_serial(request, input.serial, input.seat);
        if (surface)
            xdg_activation_token_v1_set_surface(request, surface);
        const QByteArray appId = QGuiApplication::desktopFileName().toUtf8();
        if (!appId.isEmpty())
            xdg_activation_token_v1_set_app_id(request, appId.constData());
        xdg_activation_token_v1_commit(request);
        // Compositors answer a commit at once; a few round trips bound the wait.
        for (int i = 0; i < 3 && !answer.done && roundTrip(); ++i) {
        }
        xdg_activation_token_v1_destroy(request);
        return answer.token;
    }

private:
    struct Announced {
        wl_output* proxy;
        WaylandConnection::Output seen;
    };

    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
    {
        auto* self = static_cast<Exchange*>(data);
        if (self->m_bind == Bind::activation && std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
            self->m_activation = static_cast<xdg_activation_v1*>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
        } else if (self->m_bind == Bind::gtkShell && std::strcmp(interface, gtk_shell1_interface.name) == 0) {
            self->m_gtkShell = static_cast<gtk_shell1*>(wl_registry_bind(registry, name, &gtk_shell1_interface, 1));
            static const gtk_shell1_listener ignored{[](void*, gtk_shell1*, uint32_t) {}};
            gtk_shell1_add_listener(self->m_gtkShell, &ignored, nullptr);
        } else if (self->m_bind == Bind::decorationPalette
                   && std::strcmp(interface, org_kde_kwin_server_decoration_palette_manager_interface.name) == 0) {
            self->m_paletteManager = static_cast<org_kde_kwin_server_decoration_palette_manager*>(
                wl_registry_bind(registry, name, &org_kde_kwin_server_decoration_palette_manager_interface, 1));
        } else if (self->m_bind == Bind::outputs && std::strcmp(interface, wl_output_interface.name) == 0) {
            // Version 2 brings the scale and the end of each announcement.
            auto* output = static_cast<wl_output*>(
                wl_registry_bind(registry, name, &wl_output_interface, std::min<uint32_t>(version, 2)));
            self->m_outputs.push_back({output, {}});
            wl_output_add_listener(output, &outputListener, &self->m_outputs.back().seen);
        }
    }

    static constexpr wl_registry_listener registryListener{
        &Exchange::global,
        [](void*, wl_registry*, uint32_t) {},
    };

    static constexpr wl_output_listener outputListener{
        [](void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
           int32_t) { static_cast<WaylandConnection::Output*>(data)->position = QPoint(x, y); },
        [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
            if (flags & WL_OUTPUT_MODE_CURRENT)
                static_cast<WaylandConnection::Output*>(data)->pixels = QSize(width, height);
        },
        [](void*, wl_output*) {},
        [](void* data, wl_output*, int32_t factor) {
            static_cast<WaylandConnection::Output*>(data)->scale = std::max(1, int(factor));
        },
        [](void*, wl_output*, const char*) {},
        [](void*, wl_output*, const char*) {},
    };

    wl_display* m_display;
    Bind m_bind;
    wl_event_queue* m_queue;
    wl_display* m_wrapper;
    wl_registry* m_registry = nullptr;
    xdg_activation_v1* m_activation = nullptr;
    gtk_shell1* m_gtkShell = nullptr;
    org_kde_kwin_server_decoration_palette_manager* m_paletteManager = nullptr;
    // Stable addresses: each output's listener writes into its element.
    std::deque<Announced> m_outputs;
};

} // namespace

namespace WaylandConnection {

bool active()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QList<Output> outputs()
{
    // On a connection of its own: the compositor tells each client of a
    // surface entering an output through every wl_output that client bound,
    // and Qt would take one bound here for its own.
    if (!qtDisplay())
        return {};
    wl_display* own = wl_display_connect(nullptr);
    if (!own)
        return {};
    QList<Output> result = Exchange(own, Exchange::Bind::outputs).outputs();
    wl_display_disconnect(own);
    return result;
}

QByteArray newActivationToken(QWindow* window)
{
    wl_display* display = qtDisplay();
    if (!display)
        return {};
    return Exchange(display, Exchange::Bind::activation).token(surfaceOf(window));
}

void activate(QWindow& window, const QByteArray& token)
{
    wl_display* display = qtDisplay();
    wl_surface* surface = surfaceOf(&window);
    if (!display || !surface || token.isEmpty())
        return;
    Exchange exchange(display, Exchange::Bind::activation);
    if (!exchange.activation())
        return;
    xdg_activation_v1_activate(exchange.activation(), token.constData(), surface);
    exchange.roundTrip();
}

void setTitleBarColours(QWindow& window, const QByteArray& colourScheme)
{
    wl_display* display = qtDisplay();
    wl_surface* surface = surfaceOf(&window);
    if (!display || !surface)
        return;
    // The compositor keeps the colours only while their object lives, so it
    // outlives the exchange: on a queue of its own that nothing dispatches
    // (the object gets no events), released with the window.
    static wl_event_queue* const kept = wl_display_create_queue(display);
    Exchange exchange(display, Exchange::Bind::decorationPalette);
    if (!exchange.paletteManager())
        return;
    auto* manager = static_cast<org_kde_kwin_server_decoration_palette_manager*>(
        wl_proxy_create_wrapper(exchange.paletteManager()));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(manager), kept);
    org_kde_kwin_server_decoration_palette* palette = org_kde_kwin_server_decoration_palette_manager_create(manager, surface);
    wl_proxy_wrapper_destroy(manager);
    org_kde_kwin_server_decoration_palette_set_palette(palette, colourScheme.constData());
    exchange.roundTrip();
    QObject::connect(&window, &QObject::destroyed, [palette] {
        org_kde_kwin_server_decoration_palette_release(palette);
    });
}

void markModal(QWindow& dialog)
{
    wl_display* display = qtDisplay();
    wl_surface* surface = surfaceOf(&dialog);
    if (!display || !surface)
        return;
    Exchange(display, Exchange::Bind::gtkShell).markModal(surface);
}

} // namespace WaylandConnection
