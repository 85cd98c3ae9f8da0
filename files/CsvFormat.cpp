#include "files/CsvFormat.h"

#include "files/LocalPath.h"
#include "notation/Fmt.h"
#include "notation/KeyNames.h"

#include <QFileInfo>

namespace CsvFormat {

namespace {

// Wrapped in quotes with inner quotes doubled; commas and line breaks are
// safe inside the quotes and stay as they are.
QByteArray quoted(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    utf8.replace('"', "\"\"");
    return '"' + utf8 + '"';
}

QByteArray bare(const std::string& text)
{
    return QByteArray::fromStdString(text);
}

} // namespace

QByteArray header()
{
    return QByteArrayLiteral("File,Key,Wheel,BPM,Alt Key,Length,Path\n");
}

QByteArray line(const QString& path, const TrackAnalysis& a, double bpmFactor)
{
    QByteArray out;
    const QString shown = LocalPath::displayable(path);
    out += quoted(QFileInfo(shown).fileName());
    out += ',' + bare(KeyNames::asciiShort(a.key));
    out += ',' + bare(KeyNames::wheelCode(a.key));
    out += ',' + bare(Fmt::bpm(a.bpm * bpmFactor));
    out += ',' + bare(KeyNames::asciiShort(a.alt));
    out += ',' + bare(Fmt::duration(a.duration));
    out += ',' + quoted(shown);
    out += '\n';
    return out;
}

} // namespace CsvFormat
