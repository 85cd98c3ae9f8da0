/*
 * Fills a Store::Services with the program's functions for analysis, dialogs, playback and
 * revealing files, and makes a fresh timer task for toasts on each call, so callers do not share
 * one.
 */
#include "DesktopServices.h"

#include "Analyze.h"
#include "AudioPreview.h"
#include "DelayedTask.h"
#include "FileDialogs.h"
#include "FileManager.h"

#include <memory>

Store::Services desktopServices()
{
    Store::Services services;
    services.analyze = &Engine::analyze;
    services.chooseFilesToAdd = &FileDialogs::chooseFilesAndFolders;
    services.chooseExportPath = &FileDialogs::chooseExportPath;
    services.openPlayer = &AudioPreview::open;
    services.revealFile = &FileManager::reveal;
    services.toastWork = std::make_unique<TimerDelayedTask>();
    return services;
}
