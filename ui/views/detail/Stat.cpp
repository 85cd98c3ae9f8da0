/*
 * Paints a three-line tile by hand and keeps its spoken name in step with its texts. The setters
 * store a text, rebuild the name and ask for a repaint; measuring waits until a size hint or a
 * paint is wanted. Both take their vertical measures from layout(), which depends on the fonts
 * alone, so tiles side by side line up whatever they say.
 */
#include "ui/views/detail/Stat.h"

#include "ui/theme/AccessibleText.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Label2.h"
#include "ui/theme/Palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr double lineSpacing = 8.0;
constexpr double minimumValueScale = 0.7;
constexpr double subSize = 10.5;

DisplayFont valueFont()
{
    return Fonts::archivo(19, 700, 108);
}
} // namespace

Stat::Stat(const QString& label, const QString& value, const QString& sub, std::function<void()> action,
           QWidget* parent)
    : HoverButton(std::move(action), parent), m_label(label), m_value(value), m_sub(sub)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateAccessibleName();
}

void Stat::setLabel(const QString& label)
{
    m_label = label;
    updateAccessibleName();
    update();
}

void Stat::setValue(const QString& value)
{
    m_value = value;
    updateAccessibleName();
    update();
}

void Stat::setSub(const QString& sub)
{
    m_sub = sub;
    updateAccessibleName();
    update();
}

void Stat::updateAccessibleName()
{
    QString name = m_label + QStringLiteral(": ") + m_value;
    // A blank sub line only keeps the tiles the same height.
    if (!m_sub.trimmed().isEmpty())
        name += QStringLiteral(", ") + m_sub;
    AccessibleText::setName(*this, name);
}

Stat::Layout Stat::layout()
{
    Layout l{};
    l.labelTop = 0.0;
    // A blank stands in for the label, so the height does not depend on a particular text.
    l.valueTop = Label2::measure(QStringLiteral(" "), 10.0).height() + lineSpacing;
    l.subTop = l.valueTop + valueFont().lineHeight() + lineSpacing;
    l.height = l.subTop + QFontMetricsF(Fonts::mono(subSize)).height();
    return l;
}

QSize Stat::sizeHint() const
{
    // The widest of the three lines at full size; the value shrinks only when the tile gets less.
    const double natural = std::max({Label2::measure(m_label, 10.0).width(), valueFont().advance(m_value),
                                     QFontMetricsF(Fonts::mono(subSize)).horizontalAdvance(m_sub)});
    return {int(std::ceil(natural)), int(std::ceil(layout().height))};
}

QSize Stat::minimumSizeHint() const
{
    // No minimum width: paintEvent() fits the value and the sub line into whatever there is.
    return {0, int(std::ceil(layout().height))};
}

void Stat::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Layout l = layout();
    Label2::draw(painter, QPointF(0, l.labelTop), m_label, isHovered() ? Palette::accent() : Palette::muted(), 10.0);

    const DisplayFont::Fitted value = valueFont().fitted(m_value, width(), minimumValueScale);
    // A shrunk value stays centred on its line.
    const double valueLine = valueFont().lineHeight();
    // With a line of 24 and a shrunk font of 18, the value starts 3 lower.
    const double top = l.valueTop + (valueLine - value.font.lineHeight()) / 2.0;
    value.font.draw(painter, QPointF(0, top + value.font.ascent()), value.text, Palette::text());

    const QFont subFont = Fonts::mono(subSize);
    painter.setFont(subFont);
    painter.setPen(Palette::muted());
    const QFontMetricsF subMetrics(subFont);
    // drawText() at a point takes the baseline, hence the added ascent.
    painter.drawText(QPointF(0, l.subTop + subMetrics.ascent()),
                     subMetrics.elidedText(m_sub, Qt::ElideRight, width()));
}
