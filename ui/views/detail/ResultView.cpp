/*
 * Turns a track's analysis into text for child widgets that are built once, in the constructor,
 * and refilled by setTrack(). The tempo is also rewritten whenever the track signals a new factor.
 * Clicks go to the store: the copy actions hand it text, the chips a new factor. Sizing is
 * separate: fitHeight() measures the fixed parts, lets fit() do the arithmetic and applies the
 * result.
 */
#include "ui/views/detail/ResultView.h"

#include "library/Store.h"
#include "library/Track.h"
#include "notation/Fmt.h"
#include "notation/KeyNames.h"
#include "ui/theme/AccessibleText.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Label2.h"
#include "ui/theme/Palette.h"
#include "ui/views/detail/CompatibleKeys.h"
#include "ui/views/detail/Confidence.h"
#include "ui/views/detail/KeyDisplay.h"
#include "ui/views/detail/Stat.h"
#include "ui/views/detail/TempoFactor.h"
#include "ui/views/detail/TempoTile.h"
#include "ui/views/shared/TextLine.h"
#include "ui/views/detail/TileRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

constexpr int altSpacing = 10;

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

ResultView::ResultView(std::shared_ptr<Track> track, Store& store, QWidget* parent)
    : QWidget(parent), m_store(store)
{
    // The actions read the track shown when they run: setTrack() changes it.
    auto copyKey = [this] { m_store.copy(fromStd(KeyNames::asciiShort(m_track->result()->key))); };
    auto copyCode = [this] { m_store.copy(fromStd(KeyNames::wheelCode(m_track->result()->key))); };
    // m_track is still null here, so the key comes from the parameter; it only fills a constructor
    // argument until setTrack() below sets the real texts.
    const Key anyKey = track->result()->key;
    m_keyDisplay = new KeyDisplay(QString(), QString(), anyKey, copyKey, this);
    // The tiles get no parent here because the TileRow made below adopts all three.
    m_keyTile = new Stat(QStringLiteral("Key"), QString(), QString(), copyKey);
    m_mixesTile = new Stat(QStringLiteral("Mixes with"), QString(), QStringLiteral(" "), copyCode);
    m_tempoTile = new TempoTile({
        [this] { m_store.copy(fromStd(Fmt::bpm(m_track->bpm().value_or(0.0)))); },
        [this] { setFactor(TempoFactor::halved(m_track->bpmFactor())); },
        [this] { setFactor(TempoFactor::doubled(m_track->bpmFactor())); },
    });
    m_tiles = new TileRow(m_keyTile, m_mixesTile, m_tempoTile, this);
    m_tempoTile->tempoText()->setAccessibleDescription(QStringLiteral("Copies the tempo"));

    m_alt = new TextLine(QString(), Fonts::mono(11), Palette::muted(), this);
    m_alt->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_confidence = new Confidence(0.0, this);
    m_confidence->setFixedSize(m_confidence->sizeHint());
    m_altLine = new QHBoxLayout;
    m_altLine->setContentsMargins(0, 0, 0, 0);
    m_altLine->setSpacing(altSpacing);
    m_altLine->addWidget(new Label2(QStringLiteral("Alt"), Palette::faint(), 10.0, this), 0, Qt::AlignVCenter);
    m_altLine->addWidget(m_alt, 0, Qt::AlignVCenter);
    m_altLine->addWidget(m_confidence, 0, Qt::AlignVCenter);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    m_column->addWidget(m_keyDisplay, 0, Qt::AlignHCenter);
    m_column->addWidget(m_tiles);
    m_column->addLayout(m_altLine);
    m_column->setAlignment(m_altLine, Qt::AlignHCenter);

    setTrack(std::move(track));
}

void ResultView::setTrack(std::shared_ptr<Track> track)
{
    assert(track->result());
    // Without this the old track, if still held elsewhere, would go on calling showTempo().
    // Passing the same track again also ends with one connection, not two.
    if (m_track)
        disconnect(m_track.get(), nullptr, this, nullptr);
    m_track = std::move(track);
    // The parameter has been moved from, so the track is read through m_track from here on.
    const TrackAnalysis r = *m_track->result();
    const QString code = fromStd(KeyNames::wheelCode(r.key));
    const QString key = fromStd(KeyNames::asciiShort(r.key));

    m_keyDisplay->setKey(fromStd(KeyNames::shortName(r.key)), code, r.key);
    m_keyTile->setValue(fromStd(KeyNames::longName(r.key)));
    m_keyTile->setSub(fromStd(KeyNames::enharmonic(r.key).value_or(" ")));
    m_mixesTile->setValue(compatibleKeysText(r.key));
    // What a click copies, for those who cannot see the toast.
    AccessibleText::setDescription(*m_keyTile, QStringLiteral("Copies %1").arg(key));
    AccessibleText::setDescription(*m_mixesTile, QStringLiteral("Copies %1").arg(code));

    const QString altName = fromStd(KeyNames::longName(r.alt));
    const QString altCode = fromStd(KeyNames::wheelCode(r.alt));
    m_alt->setText(altName + QStringLiteral("  ·  ") + altCode);
    AccessibleText::setName(*m_alt, QStringLiteral("Alt key: %1, %2").arg(altName, altCode));
    m_confidence->setValue(r.keyStrength);

    // The signal reports later changes only, so the current tempo is also shown once directly.
    connect(m_track.get(), &Track::bpmFactorChanged, this, &ResultView::showTempo);
    showTempo();
}

ResultView::Fit ResultView::fit(int height, int gap, int fixed)
{
    const int roomy = height - 2 * gap - 2 * spacing - fixed;
    if (roomy >= compactFrom)
        return {std::min(roomy, int(KeyDisplay::squareSize)), spacing, gap};
    // Square and gaps shrink by one factor from where the square alone stops.
    const double full = compactFrom + 2.0 * spacing + 2.0 * gap;
    // For height 400, gap 20 and fixed 150, roomy is 142 and full 367, so the factor is 250 / 367
    // = 0.68: spacing 23, gap 14 and side 400 - 150 - 46 - 28 = 176. The lower bound is 165 / 259
    // = 0.64; with still less height the parts stop shrinking and no longer fit.
    const double factor = std::clamp((height - fixed) / full, double(smallestSide) / compactFrom, 1.0);
    const int scaledSpacing = int(std::lround(spacing * factor));
    const int scaledGap = int(std::lround(gap * factor));
    // The side takes the remainder after the rounded gaps, so the parts add up to the height
    // exactly unless one of the side's bounds applies.
    const int side = std::max(height - fixed - 2 * scaledSpacing - 2 * scaledGap, smallestSide);
    return {std::min(side, int(compactFrom)), scaledSpacing, scaledGap};
}

int ResultView::fitHeight(int height, int gap)
{
    const Fit f = fit(height, gap, m_tiles->sizeHint().height() + m_altLine->sizeHint().height());
    m_column->setSpacing(f.spacing);
    m_keyDisplay->setSide(f.side);
    return f.gap;
}

void ResultView::showTempo()
{
    m_tempoTile->setTempo(m_track->bpm().value_or(0.0), m_track->bpmFactor());
}

void ResultView::setFactor(double factor)
{
    // The tile is left alone here: it changes when the track emits bpmFactorChanged.
    m_store.setBpmFactor(m_track->id(), factor);
}
