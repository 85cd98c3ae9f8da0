/*
 * Replaces files on the export lane and passes each outcome back to the caller's thread.
 */
#include "library/ExportWriter.h"

#include "files/ReplacementFile.h"
#include "library/BackgroundWork.h"

#include <memory>
#include <utility>

void ExportWriter::write(const QString& path, QByteArray contents, std::function<void(bool written)> written)
{
    // Both closures own the flag; the work sets it before `done` is queued, so no lock is needed.
    auto succeeded = std::make_shared<bool>(false);
    BackgroundWork::run(
        BackgroundWork::Lane::exports,
        [path, contents = std::move(contents), succeeded] { *succeeded = replaceFileContents(path, contents).ok(); },
        [succeeded, written = std::move(written)] { written(*succeeded); });
}

void ExportWriter::waitForWrites()
{
    BackgroundWork::waitForDone(BackgroundWork::Lane::exports);
}
