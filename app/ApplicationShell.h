#pragma once

#include "app/instance/SingleInstance.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class KeyHandler;
class MainWindow;
class Store;

// The desktop application: owns the store, with the desktop's services, and
// the window. Start-up, in this order: hand the command
// line's files to an instance that already runs (and stop there), register
// the fonts, make the look dark, build the window with its menu and key
// handling, show it, then add the files of the command line. Later launches
// hand their files to this one, which adds them and comes to the front with
// the activation token the desktop gave that launch.
class ApplicationShell : public QObject {
    Q_OBJECT
public:
    enum class Start {
        running,
        handedOver,
    };

    explicit ApplicationShell(QString socketPath = SingleInstance::defaultSocketPath());
    // Waits for the running analyses: call finish() first where one may hang.
    ~ApplicationShell() override;

    // `arguments` without the program name.
    Start start(const QStringList& arguments, const QString& workingDirectory, const QByteArray& activationToken = {});

    // The hand-over tried before the toolkit starts, so that a launch with
    // files for a running window needs no display. Only for a command line
    // of paths alone: the toolkit's own options (-platform, -display) are
    // taken out by the application object, and are then tried again by
    // start(). True when a running window took the paths.
    static bool handOverEarly(const QStringList& arguments, const QString& workingDirectory,
                              const QByteArray& activationToken, const QString& socketPath);

    // The token the desktop gave this launch to bring a window forward:
    // Wayland's activation token, else X11's startup id; empty when none.
    // Read it before the toolkit starts, which may take it from the
    // environment.
    static QByteArray activationToken();

    // After the event loop: closes the window and stops taking later
    // launches' files, lets an export being written finish, withdraws the
    // analyses not yet started and gives the running ones up to `grace` to
    // end. False when some still run: the
    // process should then end without destroying the shell, since a read
    // that never returns (a dead network mount) would keep it waiting for good.
    bool finish(std::chrono::milliseconds grace);

    // Null before start() and after a hand-over.
    MainWindow* window() const { return m_window.get(); }
    SingleInstance& instance() { return *m_instance; }
    Store& store() { return *m_store; }

private:
    void open(const QStringList& paths);

    // Made first and destroyed last: the window and the key handler use it.
    std::unique_ptr<Store> m_store;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<MainWindow> m_window;
};
