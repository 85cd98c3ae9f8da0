/*
 * Hands out the application's fonts and keeps what they share in one static FontState.
 * registerFonts() registers the files with Qt and holds on to the display face's bytes, from which
 * archivo() builds fonts on demand. It goes through two caches: finished fonts by size, weight and
 * width, and below them faces by weight and width. mono() needs the registration only so that Qt
 * finds the family by name.
 */
#include "ui/theme/Fonts.h"

#include "ui/theme/FontSize.h"
#include "ui/theme/VariableFace.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace {

const QString archivoFile = QStringLiteral("Archivo-Variable.ttf");
const QString monoRegularFile = QStringLiteral("IBMPlexMono-Regular.ttf");
const QString monoMediumFile = QStringLiteral("IBMPlexMono-Medium.ttf");
const QString monoFamily = QStringLiteral("IBM Plex Mono");

struct FontState {
    // The display face's file contents; empty when it could not be loaded.
    std::optional<QByteArray> archivoBase;
    // Keyed by the text of cacheKey(), so the order is that of strings, not numbers: "a10.0-…"
    // comes before "a9.0-…".
    std::map<QString, DisplayFont> cache;
    // One face per (weight, width), shared by every size, so glyph outlines
    // are cached once per instance.
    std::map<std::pair<double, double>, std::shared_ptr<const VariableFace>> faces;
    std::set<QString> registeredFiles;
};

FontState& state()
{
    static FontState s;
    return s;
}

QString shortestDecimal(double value)
{
    char buffer[64];
    // Without a format, to_chars writes the shortest text that reads back as the same value,
    // whatever the locale. It adds no terminating null, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    bool plainDigits = true;
    for (QChar c : text)
        plainDigits = plainDigits && (c.isDigit() || c == u'-');
    // 44 is written as "44" and becomes "44.0"; 10.5 has a point and 1e+30 an exponent, so both
    // stay as they are.
    if (plainDigits)
        text += QStringLiteral(".0");
    return text;
}

void registerWithToolkit(const QString& path)
{
    FontState& s = state();
    if (s.registeredFiles.count(path) != 0)
        return;
    // A file that fails is not recorded, so a later call tries it again.
    if (QFontDatabase::addApplicationFont(path) != -1)
        s.registeredFiles.insert(path);
}

} // namespace

namespace Fonts {

void registerFonts(const QString& directory)
{
    const QDir dir(directory.isEmpty() ? embeddedDirectory : directory);
    for (const QString& name : {archivoFile, monoRegularFile, monoMediumFile})
        registerWithToolkit(dir.filePath(name));

    FontState& s = state();
    s.archivoBase.reset();
    // Otherwise archivo() would go on using faces made from the previous bytes.
    s.faces.clear();
    QFile file(dir.filePath(archivoFile));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The face opened below is only a trial and is dropped again; archivo() makes its own for each
    // weight and width.
    QByteArray data = file.readAll();
    // Keep the file only when it opens as a font.
    if (VariableFace::create(data, 400, 100))
        s.archivoBase = std::move(data);
}

DisplayFont archivo(double size, double weight, double width)
{
    FontState& s = state();
    const QString key = cacheKey(size, weight, width);
    if (auto found = s.cache.find(key); found != s.cache.end())
        return found->second;

    if (s.archivoBase) {
        // A new pair starts as a null pointer. If the face cannot be built the entry stays null,
        // and the next call for that pair tries again.
        std::shared_ptr<const VariableFace>& face = s.faces[{weight, width}];
        if (!face)
            face = VariableFace::create(*s.archivoBase, weight, width);
        if (face) {
            // For characters the face lacks: the system's sans serif at the
            // same weight (the toolkit's weights use the same 100-900 scale).
            QFont missingGlyphs = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
            // Rounded and clamped to the range QFont accepts: 0.3 rounds to 0 and is raised to 1.
            missingGlyphs.setWeight(QFont::Weight(std::clamp(int(std::lround(weight)), 1, 1000)));
            return s.cache.emplace(key, DisplayFont(face, missingGlyphs, size)).first->second;
        }
    }
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setWeight(weight > 600 ? QFont::ExtraBold : QFont::Normal);
    return DisplayFont(system, size);
}

QFont mono(double size, MonoCut cut)
{
    const bool medium = cut == MonoCut::medium;
    QFont font(monoFamily);
    // The style name selects the cut within the family; the monospace hint guides Qt's choice of a
    // substitute when the family is not available.
    font.setStyleName(medium ? QStringLiteral("Medium") : QStringLiteral("Regular"));
    font.setWeight(medium ? QFont::Medium : QFont::Normal);
    font.setStyleHint(QFont::Monospace);
    setFontSizeInPoints(font, size);
    return font;
}

QString cacheKey(double size, double weight, double width)
{
    return QStringLiteral("a") + shortestDecimal(size) + u'-' + shortestDecimal(weight) + u'-'
           + shortestDecimal(width);
}

QStringList cachedKeys()
{
    QStringList keys;
    for (const auto& entry : state().cache)
        keys.append(entry.first);
    return keys;
}

} // namespace Fonts
