/*
 * Scales a size by 72 over the primary screen's logical dpi, or over 96 without a screen: 12
 * becomes 9 at 96 dpi.
 */
#include "ui/theme/FontSize.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

void setFontSizeInPoints(QFont& font, double points)
{
    double dpi = 96.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    font.setPointSizeF(points * 72.0 / dpi);
}
