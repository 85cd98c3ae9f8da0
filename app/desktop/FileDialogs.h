#pragma once

#include <QString>
#include <QStringList>

// The modal dialogs of the library, each run on the main thread.
namespace FileDialogs {

// Audio files and folders, several of each at once, in the order picked.
// Empty when cancelled.
QStringList chooseFilesAndFolders();

// The export's target: proposes "ZOVRA.csv", shows CSV files only. Empty when cancelled.
QString chooseExportPath();

} // namespace FileDialogs
