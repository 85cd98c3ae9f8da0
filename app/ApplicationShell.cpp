/*
 * Joins the store, the link to other launches and the window for the life of the process. Paths
 * enter the store through open(), whether they come from this command line or from a later launch
 * by way of pathsReceived. start() builds the window only once a hand-over is ruled out; finish()
 * drops the window and the link first, so no new paths arrive while the store winds down.
 */
#include "app/ApplicationShell.h"

#include "app/window/Accessibility.h"
#include "app/desktop/AppIcon.h"
#include "app/desktop/DarkAppearance.h"
#include "app/desktop/DesktopServices.h"
#include "app/window/KeyHandler.h"
#include "app/instance/LaunchArguments.h"
#include "app/window/MainWindow.h"
#include "library/ExportWriter.h"
#include "library/Store.h"
#include "ui/theme/Fonts.h"

#include <QApplication>

#include <algorithm>

ApplicationShell::ApplicationShell(QString socketPath)
    : m_store(std::make_unique<Store>(desktopServices())),
      m_instance(std::make_unique<SingleInstance>(std::move(socketPath)))
{
}

// Defined here because the unique pointers need the full Store and MainWindow types, which the
// header only declares.
ApplicationShell::~ApplicationShell() = default;

bool ApplicationShell::handOverEarly(const QStringList& arguments, const QString& workingDirectory,
                                     const QByteArray& activationToken, const QString& socketPath)
{
    // An empty command line passes this test too, and is handed over as a request without paths. A
    // single argument with a leading dash, even a file name, leaves the whole launch to start().
    const bool pathsOnly = std::none_of(arguments.cbegin(), arguments.cend(),
                                        [](const QString& argument) { return argument.startsWith(u'-'); });
    if (!pathsOnly || socketPath.isEmpty())
        return false;
    return SingleInstance::deliver(socketPath, LaunchArguments::paths(arguments, workingDirectory), activationToken)
           == SingleInstance::Delivery::delivered;
}

QByteArray ApplicationShell::activationToken()
{
    const QByteArray wayland = qgetenv("XDG_ACTIVATION_TOKEN");
    // qgetenv gives an empty array for an unset variable, so unset and empty both fall through to
    // the startup id.
    return wayland.isEmpty() ? qgetenv("DESKTOP_STARTUP_ID") : wayland;
}

ApplicationShell::Start ApplicationShell::start(const QStringList& arguments, const QString& workingDirectory,
                                                const QByteArray& activationToken)
{
    const QStringList paths = LaunchArguments::paths(arguments, workingDirectory);
    if (m_instance->start(paths, activationToken) == SingleInstance::Role::handedOver)
        return Start::handedOver;

    Fonts::registerFonts();
    DarkAppearance::apply(*qApp);
    QApplication::setWindowIcon(AppIcon::make());
    Accessibility::install();

    m_window = std::make_unique<MainWindow>(*m_store);
    new KeyHandler(*m_store, m_window.get());
    // Connected after the window is made, since the handler uses m_window without a null check.
    // For the same reason finish() must not return to the event loop between resetting the window
    // and resetting the instance.
    connect(m_instance.get(), &SingleInstance::pathsReceived, this,
            [this](const QStringList& received, const QByteArray& token) {
                open(received);
                m_window->bringToFront(token);
            });
    m_window->show();
    open(paths);
    return Start::running;
}

void ApplicationShell::open(const QStringList& paths)
{
    // An empty list is normal: the launch named no files.
    if (!paths.isEmpty())
        m_store->add(paths);
}

bool ApplicationShell::finish(std::chrono::milliseconds grace)
{
    m_window.reset();
    m_instance.reset();
    // An export the user asked for is written to its end, window or not;
    // its toast has nowhere to show.
    ExportWriter::waitForWrites();
    return m_store->finishAnalyses(grace);
}
