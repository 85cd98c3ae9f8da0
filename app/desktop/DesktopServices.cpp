#include "app/desktop/DesktopServices.h"

#include "app/desktop/FileDialogs.h"
#include "engine/Analyze.h"
#include "library/AudioPreview.h"
#include "library/DelayedTask.h"
#include "library/FileManager.h"

#include <memory>

Store::Services desktopServices()
{
    Store::Services services;
    services.analyze = &Engine::analyze;
    services.chooseFilesToAdd = &FileDialogs::chooseFilesAndFolders;
    services.chooseExportPath = &FileDialogs::chooseExportPath;
    services.openPlayer = &AudioPreview::openInBackground;
    services.revealFile = &FileManager::reveal;
    services.toastWork = std::make_unique<TimerDelayedTask>();
    return services;
}
