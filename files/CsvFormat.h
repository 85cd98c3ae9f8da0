#pragma once

#include "engine/TrackAnalysis.h"

#include <QByteArray>
#include <QString>

// The export format, byte for byte: UTF-8 without BOM, LF after every line,
// the File and Path columns always quoted (inner quotes doubled), the others bare.
namespace CsvFormat {

// "File,Key,Wheel,BPM,Alt Key,Length,Path\n"
QByteArray header();

// One data line with its LF. bpmFactor is the user's halving or doubling,
// applied to the BPM column only.
QByteArray line(const QString& path, const TrackAnalysis& analysis, double bpmFactor);

} // namespace CsvFormat
