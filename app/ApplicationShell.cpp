#include "ApplicationShell.h"

#include "AppIcon.h"
#include "DarkAppearance.h"
#include "Fonts.h"
#include "KeyHandler.h"
#include "LaunchArguments.h"
#include "MainWindow.h"
#include "Store.h"

#include <QApplication>

ApplicationShell::ApplicationShell(QString socketPath) : m_instance(std::move(socketPath))
{
}

ApplicationShell::~ApplicationShell() = default;

ApplicationShell::Start ApplicationShell::start(const QStringList& arguments, const QString& workingDirectory)
{
    const QStringList paths = LaunchArguments::paths(arguments, workingDirectory);
    if (m_instance.start(paths) == SingleInstance::Role::handedOver)
        return Start::handedOver;

    Fonts::registerFonts();
    DarkAppearance::apply(*qApp);
    QApplication::setWindowIcon(AppIcon::make());

    m_window = std::make_unique<MainWindow>(Store::shared());
    new KeyHandler(Store::shared(), m_window.get());
    connect(&m_instance, &SingleInstance::pathsReceived, this, [this](const QStringList& received) {
        open(received);
        m_window->bringToFront();
    });
    m_window->show();
    open(paths);
    return Start::running;
}

void ApplicationShell::open(const QStringList& paths)
{
    if (!paths.isEmpty())
        Store::shared().add(paths);
}
