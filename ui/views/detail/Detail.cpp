/*
 * Builds the panel for one track: a top bar that stays, and below it a form that is swapped when
 * the track's state calls for another kind. The track's stateChanged signal leads to showForm(),
 * the preview's playingChanged to showPlaying(), and setTrack() runs both through showTrack(). The
 * column holds the top bar, a gap, the form and a second gap, and showForm() counts on that order.
 */
#include "ui/views/detail/Detail.h"

#include "library/Store.h"
#include "ui/theme/AccessibleText.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Label2.h"
#include "ui/theme/MonoButton.h"
#include "ui/theme/Palette.h"
#include "ui/views/detail/ResultView.h"
#include "ui/views/shared/TextLine.h"
#include "ui/views/detail/Wheel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int topBarLeft = 24;
constexpr int topBarRight = 12;
constexpr int topBarSpacing = 6;
constexpr int failedSpacing = 10;

// Returned without a parent; inserting it into the panel's column gives it one, and with it an
// owner.
QWidget* makeFailedForm()
{
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(failedSpacing);
    auto* title = new TextLine(QStringLiteral("CAN'T READ"), Fonts::archivo(30, 900, 125), Palette::faint(), form);
    title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(new Label2(QStringLiteral("Unsupported or damaged file"), form), 0, Qt::AlignHCenter);
    return form;
}

} // namespace

// Without a default case the compiler can warn when a new state is not handled here.
Detail::Form Detail::formFor(Track::State state)
{
    switch (state) {
    case Track::State::failed:
        return Form::failed;
    case Track::State::done:
        return Form::result;
    case Track::State::queued:
    case Track::State::analyzing:
        break;
    }
    return Form::scanning;
}

Detail::Detail(std::shared_ptr<Track> track, Store& store, QWidget* parent)
    : QWidget(parent), m_track(std::move(track)), m_store(store)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Creates the file name and play button that showTrack() fills in below, so it has to come
    // first.
    column->addWidget(makeTopBar());
    m_gaps = {new QSpacerItem(0, minimumGap, QSizePolicy::Minimum, QSizePolicy::Expanding),
              new QSpacerItem(0, minimumGap, QSizePolicy::Minimum, QSizePolicy::Expanding)};
    for (QSpacerItem* gap : m_gaps)
        column->addSpacerItem(gap);

    // Connected once, as the store stays the same for the panel's life; the handler reads the
    // current track.
    connect(&m_store.preview(), &Preview::playingChanged, this, &Detail::showPlaying);
    showTrack();
}

// Returning early for the same track also avoids connecting to it a second time.
void Detail::setTrack(std::shared_ptr<Track> track)
{
    if (track == m_track)
        return;
    // Otherwise the old track's state changes would still call showForm() for the new one. It has
    // to happen while m_track still holds the old track.
    disconnect(m_track.get(), nullptr, this, nullptr);
    m_track = std::move(track);
    showTrack();
}

// Call once for each track taken on: a repeated connection would run showForm() twice for one
// change.
void Detail::showTrack()
{
    connect(m_track.get(), &Track::stateChanged, this, &Detail::showForm);
    m_fileName->setText(m_track->fileName());
    AccessibleText::setName(*m_fileName, m_track->fileName());
    showForm();
    showPlaying();
}

QWidget* Detail::makeTopBar()
{
    auto* bar = new QWidget(this);
    bar->setFixedHeight(topBarHeight);
    m_fileName = new TextLine(QString(), Fonts::mono(11), Palette::muted(), bar);
    m_fileName->setElideMode(Qt::ElideMiddle);
    m_play = new MonoButton(
        QString(), Palette::muted(), [this] { m_store.togglePlay(); }, bar);
    // Reads m_track at the time of the click, so setTrack() has no need to rewire the button.
    m_reveal = new MonoButton(
        QStringLiteral("Folder"), Palette::muted(), [this] { m_store.reveal(*m_track); }, bar);
    m_reveal->setAccessibleName(QStringLiteral("Show in Folder"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(topBarLeft, 0, topBarRight, 0);
    row->setSpacing(topBarSpacing);
    row->addWidget(m_fileName, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_play, 0, Qt::AlignVCenter);
    row->addWidget(m_reveal, 0, Qt::AlignVCenter);
    return bar;
}

void Detail::showForm()
{
    const Form form = formFor(m_track->state());
    // m_form starts as scanning before there is a view, so the pointer is tested too; otherwise a
    // queued first track would get no wheel.
    if (m_formView && form == m_form) {
        // Queued and analysing share the scanning wheel; another result is
        // shown in the same view.
        if (auto* result = qobject_cast<ResultView*>(m_formView))
            result->setTrack(m_track);
        return;
    }
    m_form = form;
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (m_formView) {
        // Told before the focused control goes, so that the focus moves once.
        if (m_formView->isAncestorOf(QApplication::focusWidget()))
            emit formFocusLost();
        column->removeWidget(m_formView);
        // Leaving the layout doesn't hide a widget, and this one remains a child of the panel
        // until the event loop deletes it.
        m_formView->hide();
        m_formView->deleteLater(); // the change may come from inside one of its handlers
    }
    switch (form) {
    case Form::scanning: {
        // Like the other forms, made without a parent; insertWidget() below makes it a child of
        // the panel.
        auto* wheel = new Wheel(std::nullopt, Wheel::Motion::scanning, Wheel::Labels::shown);
        wheel->setFixedSize(wheelSize, wheelSize);
        wheel->setAccessibleName(QStringLiteral("Key wheel: analysing"));
        m_formView = wheel;
        break;
    }
    case Form::failed:
        m_formView = makeFailedForm();
        break;
    case Form::result:
        m_formView = new ResultView(m_track, m_store);
        break;
    }
    // Between the two equal gaps under the top bar.
    column->insertWidget(2, m_formView, 0, form == Form::result ? Qt::Alignment() : Qt::AlignHCenter);
    fitForm();
}

void Detail::fitForm()
{
    int gap = minimumGap;
    if (auto* result = qobject_cast<ResultView*>(m_formView))
        gap = result->fitHeight(height() - topBarHeight, minimumGap);
    // Both spacers change together, so the first one speaks for the two.
    if (m_gaps[0]->minimumSize().height() == gap)
        return;
    for (QSpacerItem* spacer : m_gaps)
        spacer->changeSize(0, gap, QSizePolicy::Minimum, QSizePolicy::Expanding);
    // A spacer doesn't tell its layout about changeSize(), so the layout would go on using the old
    // heights.
    layout()->invalidate();
}

void Detail::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitForm();
}

// While another track's preview plays, this one's button still offers Play.
void Detail::showPlaying()
{
    const bool playing = m_store.preview().playing() == m_track->id();
    m_play->setTitle(playing ? QStringLiteral("■ Stop") : QStringLiteral("▶ Play"));
    m_play->setColor(playing ? Palette::accent() : Palette::muted());
    AccessibleText::setName(*m_play, playing ? QStringLiteral("Stop preview") : QStringLiteral("Play preview"));
}

void Detail::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::bg());
}
