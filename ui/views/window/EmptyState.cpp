/*
 * Builds the view for an empty library and turns a click on it into Store::browse(). The
 * constructor stacks wheel, texts and button in one column; each resize then works out a scale
 * from the height left beside the texts and applies it to the wheel and the column's gaps. Press
 * and release share m_pressed, so that a click counts when it both starts and ends here.
 */
#include "ui/views/window/EmptyState.h"

#include "library/Store.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Label2.h"
#include "ui/theme/MonoButton.h"
#include "ui/theme/Palette.h"
#include "ui/views/shared/TextLine.h"
#include "ui/views/detail/Wheel.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int textSpacing = 12;
constexpr double formatsSize = 10.5;
} // namespace

EmptyState::EmptyState(Store& store, QWidget* parent)
    : QWidget(parent),
      m_store(store),
      m_column(new QVBoxLayout(this)),
      m_texts(new QVBoxLayout),
      m_wheel(new Wheel(std::nullopt, Wheel::Motion::scanning, Wheel::Labels::shown, this)),
      m_drop(new TextLine(QStringLiteral("DROP AUDIO"), Fonts::archivo(40, 900, 125), Palette::text(), this)),
      m_browse(new MonoButton(
          QStringLiteral("or browse"), Palette::accent(), [&store] { store.browse(); }, this))
{
    // Full size first: a first resize that gives scale 1 then finds the width already right and
    // changes nothing.
    m_wheel->setFixedSize(wheelSize, wheelSize);
    // The button is where the keyboard lands on an empty window: a screen
    // reader says with it what the drawing says to the eye.
    m_browse->setAccessibleDescription(
        QStringLiteral("No tracks yet: drop audio files or folders on the window, or browse for them"));
    m_drop->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_texts->setSpacing(textSpacing);
    m_texts->addWidget(m_drop, 0, Qt::AlignHCenter);
    m_texts->addWidget(new Label2(QStringLiteral("WAV  ·  MP3  ·  M4A  ·  AIFF  ·  FLAC  ·  folders"),
                                  Palette::muted(), formatsSize, this),
                       0, Qt::AlignHCenter);

    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    // This stretch and the equal one at the end keep the group centred vertically.
    m_column->addStretch(1);
    m_column->addWidget(m_wheel, 0, Qt::AlignHCenter);
    m_column->addLayout(m_texts);
    m_column->addWidget(m_browse, 0, Qt::AlignHCenter);
    m_column->addStretch(1);
}

// What scales is the wheel and two gaps, 300 + 2 × 34 = 368. With height 400 and fixed 120, 400 -
// 120 - 32 leaves 248, so the scale is about 0.67: a wheel of 202 and gaps of 23. Results outside
// 0.6 to 1 are clamped.
double EmptyState::scaleFor(int height, int fixed)
{
    const double full = wheelSize + 2.0 * spacing;
    return std::clamp((height - fixed - 2.0 * margin) / full, smallestScale, 1.0);
}

void EmptyState::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const double scale = scaleFor(height(), m_texts->sizeHint().height() + m_browse->sizeHint().height());
    const int side = int(std::lround(wheelSize * scale));
    if (side == m_wheel->width())
        return;
    m_wheel->setFixedSize(side, side);
    m_column->setSpacing(int(std::lround(spacing * scale)));
}

void EmptyState::setHover(bool hover)
{
    m_hover = hover;
    m_drop->setColor(hover ? Palette::accent() : Palette::text());
}

void EmptyState::enterEvent(QEnterEvent*)
{
    setHover(true);
}

void EmptyState::leaveEvent(QEvent*)
{
    setHover(false);
}

void EmptyState::mousePressEvent(QMouseEvent* event)
{
    // Another button pressed before the release overwrites this, so the left release that follows
    // is no click.
    m_pressed = event->button() == Qt::LeftButton;
}

void EmptyState::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before browse(), so that no press is left over whatever the dialog leads to.
    m_pressed = false;
    if (click)
        m_store.browse(); // may replace this view: the window deletes it later, not now
}
