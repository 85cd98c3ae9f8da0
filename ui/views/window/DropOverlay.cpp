#include "ui/views/window/DropOverlay.h"

#include "ui/theme/Fonts.h"
#include "ui/theme/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double tintOpacity = 0.05;
constexpr double dashOn = 8.0;  // points drawn
constexpr double dashOff = 6.0; // points left out
} // namespace

DropOverlay::DropOverlay(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void DropOverlay::setShowsWord(bool word)
{
    if (word == m_word)
        return;
    m_word = word;
    update();
}

QRectF DropOverlay::frameRect(const QSizeF& size)
{
    // The stroke runs along the inside of the inset rectangle's border.
    const double d = inset + lineWidth / 2.0;
    return QRectF(QPointF(0, 0), size).adjusted(d, d, -d, -d);
}

void DropOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Palette::withOpacity(Palette::accent(), tintOpacity));

    QPen pen(Palette::accent(), lineWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    pen.setDashPattern({dashOn / lineWidth, dashOff / lineWidth}); // in units of the line width
    pen.setDashOffset(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Circular corners stand in for the continuous curve; the radius shrinks
    // with the half-line inset so the outer edge keeps its 18 points.
    const double radius = cornerRadius - lineWidth / 2.0;
    painter.drawRoundedRect(frameRect(size()), radius, radius);

    if (m_word)
        Fonts::archivo(44, 900, 125).draw(painter, QRectF(rect()), Qt::AlignCenter, QStringLiteral("DROP"), Palette::accent());
}
