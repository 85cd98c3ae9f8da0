#pragma once

#include "ui/theme/DisplayFont.h"

#include <QFont>
#include <QString>
#include <QStringList>

// The application's three typefaces: the variable display face and two cuts of
// the monospaced face. Every font a view uses comes from here. Main thread only.
namespace Fonts {

// Where the shipped font files live inside the binary.
inline const QString embeddedDirectory = QStringLiteral(":/fonts");

// Registers "Archivo-Variable.ttf", "IBMPlexMono-Regular.ttf" and
// "IBMPlexMono-Medium.ttf" from `directory` (the embedded files when empty)
// for this process, and loads the display face. Missing or bad files are
// skipped silently; without the display face `archivo` falls back to the
// system font. Called once at start-up, before any view exists; calling it
// again replaces the display face but keeps fonts already handed out.
void registerFonts(const QString& directory = QString());

// The display face at `size` points with its "wght" axis at `weight` (400
// regular, 900 black) and its "wdth" axis at `width` percent of the normal
// width. Cached under cacheKey(size, weight, width). Without the display face:
// the system font, heavy above weight 600, not cached.
DisplayFont archivo(double size, double weight = 400, double width = 100);

enum class MonoCut {
    regular,
    medium,
};

// IBM Plex Mono at `size` points in the Regular or Medium cut.
QFont mono(double size, MonoCut cut = MonoCut::regular);

// "a" + size + "-" + weight + "-" + width, each the shortest decimal text that
// reads back as the same number, with at least one digit after the point:
// cacheKey(44, 900, 125) is "a44.0-900.0-125.0".
QString cacheKey(double size, double weight, double width);

// The keys of the fonts cached so far, sorted.
QStringList cachedKeys();

} // namespace Fonts
