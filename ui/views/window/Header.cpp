/*
 * Lays out the top bar and passes its button clicks straight to the store. The buttons follow the
 * track list: each Store::tracksChanged shows or hides all three together, and the constructor
 * does the same once for the state it starts in.
 */
#include "ui/views/window/Header.h"

#include "library/Store.h"
#include "ui/theme/MonoButton.h"
#include "ui/theme/Palette.h"
#include "ui/theme/Wordmark.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int spacing = 4;
constexpr int rightPadding = 12;
constexpr double wordmarkSize = 15.0;
} // namespace

Header::Header(Store& store, QWidget* parent)
    : QWidget(parent),
      m_store(store),
      m_controls(new QWidget(this)),
      m_wordmark(new Wordmark(wordmarkSize, {}, {}, this)),
      m_add(new MonoButton(
          QStringLiteral("+ Add"), Palette::muted(), [&store] { store.browse(); }, this)),
      m_export(new MonoButton(
          QStringLiteral("Export CSV"), Palette::muted(), [&store] { store.exportCSV(); }, this)),
      m_clear(new MonoButton(
          QStringLiteral("Clear"), Palette::muted(), [&store] { store.clear(); }, this))
{
    setFixedHeight(barHeight);
    m_controls->setFixedSize(controlsWidth, barHeight);
    // What each does, said in full.
    m_add->setAccessibleName(QStringLiteral("Add Files"));
    m_clear->setAccessibleName(QStringLiteral("Clear All"));

    auto* row = new QHBoxLayout(this);
    // No left margin: the fixed controls area already keeps that side free.
    row->setContentsMargins(0, 0, rightPadding, 0);
    row->setSpacing(spacing);
    row->addWidget(m_controls, 0, Qt::AlignVCenter);
    row->addWidget(m_wordmark, 0, Qt::AlignVCenter);
    row->addStretch(1);
    for (MonoButton* button : {m_add, m_export, m_clear})
        row->addWidget(button, 0, Qt::AlignVCenter);

    // Slots run in the order they were connected. ContentView connects its own before it creates
    // the header, so the focus has left these buttons by the time they are hidden.
    connect(&m_store, &Store::tracksChanged, this, &Header::updateButtons);
    updateButtons();
}

// Hidden buttons take no room in the row; the stretch before them fills it.
void Header::updateButtons()
{
    const bool shown = !m_store.tracks().isEmpty();
    for (MonoButton* button : {m_add, m_export, m_clear})
        button->setVisible(shown);
}

void Header::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::bg());
}
