#pragma once

#include "SingleInstance.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class KeyHandler;
class MainWindow;

// Start-up of the desktop application, in this order: hand the command
// line's files to an instance that already runs (and stop there), register
// the fonts, make the look dark, build the window with its menu and key
// handling, show it, then add the files of the command line. Later launches
// hand their files to this one, which adds them and comes to the front.
class ApplicationShell : public QObject {
    Q_OBJECT
public:
    enum class Start { running, handedOver };

    explicit ApplicationShell(QString socketPath = SingleInstance::defaultSocketPath());
    ~ApplicationShell() override;

    // `arguments` without the program name.
    Start start(const QStringList& arguments, const QString& workingDirectory);

    // Null before start() and after a hand-over.
    MainWindow* window() const { return m_window.get(); }
    SingleInstance& instance() { return m_instance; }

private:
    void open(const QStringList& paths);

    SingleInstance m_instance;
    std::unique_ptr<MainWindow> m_window;
};
