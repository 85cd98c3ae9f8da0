/*
 * Stacks a caption row, the tempo text and a chip row, and routes clicks on the last two to the
 * actions given at construction. A click only runs its action; the tempo and the lit chips change
 * when the owner calls setTempo(). Until then the text is empty and the dot beats at its rate for
 * no tempo.
 */
#include "ui/views/detail/TempoTile.h"

#include "notation/Fmt.h"
#include "ui/theme/AccessibleText.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Label2.h"
#include "ui/theme/Palette.h"
#include "ui/views/detail/Chip.h"
#include "ui/views/detail/Pulse.h"
#include "ui/views/shared/TextLine.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int lineSpacing = 8;
constexpr int captionSpacing = 8;
constexpr int chipSpacing = 6;
} // namespace

TempoTile::TempoTile(Actions actions, QWidget* parent)
    : QWidget(parent),
      m_pulse(new Pulse(0.0, this)),
      m_tempo(new TextLine(QString(), Fonts::archivo(26, 800, 110), Palette::text(), this)),
      m_halve(new Chip(QStringLiteral("÷2"), std::move(actions.halve), this)),
      m_double(new Chip(QStringLiteral("×2"), std::move(actions.doubleIt), this))
{
    // Each action has now been moved out of the by-value struct, so none may be read from it after
    // this.
    m_tempo->setAction(std::move(actions.copyTempo));
    m_halve->setAccessibleName(QStringLiteral("Halve tempo"));
    m_double->setAccessibleName(QStringLiteral("Double tempo"));
    m_pulse->setAccessibleName(QStringLiteral("Beat"));
    m_tempo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pulse->setFixedSize(m_pulse->sizeHint());
    m_halve->setFixedSize(m_halve->sizeHint());
    m_double->setFixedSize(m_double->sizeHint());

    auto* caption = new QHBoxLayout;
    caption->setSpacing(captionSpacing);
    caption->addWidget(new Label2(QStringLiteral("BPM"), this), 0, Qt::AlignVCenter);
    caption->addWidget(m_pulse, 0, Qt::AlignVCenter);
    caption->addStretch(1);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(chipSpacing);
    chips->addWidget(m_halve, 0, Qt::AlignVCenter);
    chips->addWidget(m_double, 0, Qt::AlignVCenter);
    chips->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(lineSpacing);
    column->addLayout(caption);
    column->addWidget(m_tempo, 0, Qt::AlignLeft);
    column->addLayout(chips);
}

void TempoTile::setTempo(double bpm, double factor)
{
    m_tempo->setText(QString::fromStdString(Fmt::bpm(bpm)));
    // Reads the text back, so the spoken number has the same rounding as the shown one.
    AccessibleText::setName(*m_tempo, QStringLiteral("Tempo %1 BPM").arg(m_tempo->text()));
    // Sizes the line to its new text at once, without waiting for a layout pass.
    m_tempo->adjustSize();
    m_pulse->setBpm(bpm);
    // At factor 1 neither chip is lit; at 0.5 or 2 exactly one is.
    m_halve->setOn(factor < 1.0);
    m_double->setOn(factor > 1.0);
}
