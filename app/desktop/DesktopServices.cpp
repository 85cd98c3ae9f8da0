/*
 * Fills the store's set of services with the desktop's own functions: analysis, file dialogs,
 * preview, file manager, clipboard and export. Most entries are just function addresses, so
 * building the set runs none of them; only the toast's timer task is created at once.
 */
#include "app/desktop/DesktopServices.h"

#include "app/desktop/FileDialogs.h"
#include "app/instance/WindowActivation.h"
#include "engine/Analyze.h"
#include "library/AudioPreview.h"
#include "library/DelayedTask.h"
#include "library/ExportWriter.h"
#include "library/FileManager.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include <memory>

namespace {

void copyToClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace

Store::Services desktopServices()
{
    Store::Services services;
    services.analyze = &Engine::analyze;
    services.chooseFilesToAdd = &FileDialogs::chooseFilesAndFolders;
    services.chooseExportPath = &FileDialogs::chooseExportPath;
    services.openPlayer = &AudioPreview::openInBackground;
    // The file manager comes forward on behalf of the window the user asked in.
    services.revealFile = [](const Track& track) {
        // Looked up at each call, since the active window can change; it is null when no window of
        // the application is active, and the token is then empty.
        QWidget* window = QApplication::activeWindow();
        FileManager::reveal(track, window ? WindowActivation::handOffToken(*window) : QByteArray());
    };
    services.copyToClipboard = &copyToClipboard;
    services.writeExport = &ExportWriter::write;
    services.toastWork = std::make_unique<TimerDelayedTask>();
    return services;
}
