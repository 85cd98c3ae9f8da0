#pragma once

#include "engine/Result.h"
#include "engine/TrackAnalysis.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

// One result as one line of JSON (UTF-8, compact, LF-terminated), keys in a
// fixed order. Every line carries the path twice: as text ("path", a name's
// bytes that are not UTF-8 shown as U+FFFD, so two names may read the same)
// and as a file: URL ("url", every byte kept, percent-encoded where a URL
// needs it). A done file carries its numbers and their texts; a failed one
// only its reason, "unreadable" or "tooShort". Numbers keep full double
// precision: parsing them back gives the same doubles.
namespace JsonLine {

// `path` is absolute. `bpmDetected`, when given, is the tempo as the
// analysis found it, before it was brought into the user's range; `detail`,
// the system's reason a failed file could not be opened.
QByteArray line(const QString& path, const Result<TrackAnalysis>& result, std::optional<double> bpmDetected = {},
                const std::optional<std::string>& detail = {});

// A path that gives no analysis for a reason of the run's own: `state` and
// `reason` beside the path.
QByteArray notAnalysed(const QString& path, const char* state, const char* reason);

// The reason of a failure as a JSON and a human-readable text.
const char* reasonKey(ZovraError error);
const char* reasonText(ZovraError error);

} // namespace JsonLine
