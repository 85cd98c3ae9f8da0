#pragma once

#include "engine/Result.h"
#include "engine/TrackAnalysis.h"

#include <QByteArray>
#include <QString>

// One result as one line of JSON (UTF-8, compact, LF-terminated), keys in a
// fixed order. A done file carries its numbers and their texts; a failed one
// only its reason, "unreadable" or "tooShort". Numbers keep full double
// precision: parsing them back gives the same doubles.
namespace JsonLine {

QByteArray line(const QString& path, const Result<TrackAnalysis>& result);

// The reason of a failure as a JSON and a human-readable text.
const char* reasonKey(ZovraError error);
const char* reasonText(ZovraError error);

} // namespace JsonLine
