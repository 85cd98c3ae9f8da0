#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// How an export reaches its file on this machine.
namespace ExportWriter {

// Replaces the whole file at `path` with `contents`, durably (synced, then
// renamed over the old one, which a failure leaves as it was), on the
// export lane of BackgroundWork: a slow or dead network folder never
// freezes the window, and writes follow one another in the order asked.
// Then gives `written` whether the file holds the contents, on the calling
// thread (the main thread) in a later turn of its loop.
void write(const QString& path, QByteArray contents, std::function<void(bool written)> written);

// Waits until every write asked for so far has reached its end (not for the
// `written`s).
void waitForWrites();

} // namespace ExportWriter
