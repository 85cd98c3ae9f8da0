/*
 * Shows the wheel, the prompt, the formats and a browse button in one column, and treats the whole
 * area as a click target. The enter and leave handlers colour the prompt through setHover(). A
 * left press is remembered in m_pressed, and its release inside the area makes the same browse()
 * call as the button's action.
 */
#include "ui/views/EmptyState.h"

#include "library/Store.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Label2.h"
#include "ui/theme/MonoButton.h"
#include "ui/theme/Palette.h"
#include "ui/views/TextLine.h"
#include "ui/views/Wheel.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
constexpr int spacing = 34;
constexpr int textSpacing = 12;
constexpr double formatsSize = 10.5;
} // namespace

EmptyState::EmptyState(Store& store, QWidget* parent)
    : QWidget(parent),
      m_store(store),
      m_wheel(new Wheel(std::nullopt, Wheel::Motion::scanning, Wheel::Labels::shown, this)),
      m_drop(new TextLine(QStringLiteral("DROP AUDIO"), Fonts::archivo(40, 900, 125), Palette::text(), this)),
      m_browse(new MonoButton(QStringLiteral("or browse"), Palette::accent(), [&store] { store.browse(); }, this))
{
    m_wheel->setFixedSize(wheelSize, wheelSize);
    m_drop->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(textSpacing);
    texts->addWidget(m_drop, 0, Qt::AlignHCenter);
    texts->addWidget(new Label2(QStringLiteral("WAV  ·  MP3  ·  M4A  ·  AIFF  ·  FLAC  ·  folders"),
                                Palette::muted(), formatsSize, this),
                     0, Qt::AlignHCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    // Equal stretches above and below keep the group centred vertically.
    column->addStretch(1);
    column->addWidget(m_wheel, 0, Qt::AlignHCenter);
    column->addLayout(texts);
    column->addWidget(m_browse, 0, Qt::AlignHCenter);
    column->addStretch(1);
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

// Moving onto a child, such as the browse button, sends no leave event here, so the prompt keeps
// its accent colour.
void EmptyState::leaveEvent(QEvent*)
{
    setHover(false);
}

void EmptyState::mousePressEvent(QMouseEvent* event)
{
    // QWidget's own handler is not called: it would ignore the event, and the release would then
    // go to a parent. Pressing another button clears the flag and so cancels a left press still
    // held.
    m_pressed = event->button() == Qt::LeftButton;
}

void EmptyState::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Reset on every release, so that a press let go outside cannot count towards a later click.
    m_pressed = false;
    if (click)
        m_store.browse(); // may replace this view: the window deletes it later, not now
}
