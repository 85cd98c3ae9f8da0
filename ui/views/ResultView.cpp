/*
 * Shows a finished analysis: the key display, a row of tiles, and a line with the alt key and the
 * confidence. The constructor fills in the key texts from one copy of the result, while
 * showTempo() reads the tempo from the track and runs again when the track's factor changes. The
 * tempo tile's halving and doubling actions go through setFactor() to the store and do not touch
 * the tile themselves. fitHeight() measures the parts of fixed height and lets fit() divide the
 * rest between the square and the gaps.
 */
#include "ui/views/ResultView.h"

#include "library/Store.h"
#include "library/Track.h"
#include "notation/Fmt.h"
#include "notation/KeyNames.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Label2.h"
#include "ui/theme/Palette.h"
#include "ui/views/CompatibleKeys.h"
#include "ui/views/Confidence.h"
#include "ui/views/KeyDisplay.h"
#include "ui/views/Stat.h"
#include "ui/views/TempoFactor.h"
#include "ui/views/TempoTile.h"
#include "ui/views/TextLine.h"
#include "ui/views/TileRow.h"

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
    : QWidget(parent), m_track(std::move(track)), m_store(store)
{
    // Callers must pass a track that already has a result, since it is dereferenced next; the
    // assert checks this in debug builds.
    assert(m_track->result());
    const TrackAnalysis r = *m_track->result();
    const QString code = fromStd(KeyNames::wheelCode(r.key));
    const QString key = fromStd(KeyNames::asciiShort(r.key));
    // Makes a click handler that owns its text but only refers to the store, which therefore has
    // to outlive this view.
    auto copy = [&store](QString text) { return [&store, text] { store.copy(text); }; };

    m_keyDisplay = new KeyDisplay(fromStd(KeyNames::shortName(r.key)), code, r.key, copy(key), this);

    m_keyTile = new Stat(QStringLiteral("Key"), fromStd(KeyNames::longName(r.key)),
                         fromStd(KeyNames::enharmonic(r.key).value_or(" ")), copy(key));
    // The tile shows the compatible keys, but a click copies the track's own wheel code.
    m_mixesTile = new Stat(QStringLiteral("Mixes with"), compatibleKeysText(r.key),
                           QStringLiteral(" "), copy(code));
    // The actions read the track when clicked, so the copied tempo and the next factor start from
    // its current values.
    m_tempoTile = new TempoTile({
        [this] { m_store.copy(fromStd(Fmt::bpm(m_track->bpm().value_or(0.0)))); },
        [this] { setFactor(TempoFactor::halved(m_track->bpmFactor())); },
        [this] { setFactor(TempoFactor::doubled(m_track->bpmFactor())); },
    });
    m_tiles = new TileRow(m_keyTile, m_mixesTile, m_tempoTile, this);
    // What a click copies, for those who cannot see the toast.
    m_keyTile->setAccessibleDescription(QStringLiteral("Copies %1").arg(key));
    m_mixesTile->setAccessibleDescription(QStringLiteral("Copies %1").arg(code));
    m_tempoTile->tempoText()->setAccessibleDescription(QStringLiteral("Copies the tempo"));

    const QString altName = fromStd(KeyNames::longName(r.alt));
    const QString altCode = fromStd(KeyNames::wheelCode(r.alt));
    m_alt = new TextLine(altName + QStringLiteral("  ·  ") + altCode, Fonts::mono(11), Palette::muted(), this);
    m_alt->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_alt->setAccessibleName(QStringLiteral("Alt key: %1, %2").arg(altName, altCode));
    m_confidence = new Confidence(r.keyStrength, this);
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
    // setAlignment() looks the layout up among the column's items, so it has to follow
    // addLayout().
    m_column->setAlignment(m_altLine, Qt::AlignHCenter);

    connect(m_track.get(), &Track::bpmFactorChanged, this, &ResultView::showTempo);
    showTempo();
}

ResultView::Fit ResultView::fit(int height, int gap, int fixed)
{
    // The column's three rows have two spacings between them, and two gaps are set aside for the
    // caller; what remains is for the square.
    const int roomy = height - 2 * gap - 2 * spacing - fixed;
    if (roomy >= compactFrom)
        return {std::min(roomy, int(KeyDisplay::squareSize)), spacing, gap};
    // Square and gaps shrink by one factor from where the square alone stops.
    const double full = compactFrom + 2.0 * spacing + 2.0 * gap;
    // At a height where roomy equals compactFrom, height - fixed equals full and the factor is 1,
    // so both branches meet without a jump. The lower limit is the factor that brings compactFrom
    // down to smallestSide; clamp() needs it to be no more than 1.
    const double factor = std::clamp((height - fixed) / full, double(smallestSide) / compactFrom, 1.0);
    const int scaledSpacing = int(std::lround(spacing * factor));
    const int scaledGap = int(std::lround(gap * factor));
    // Computed from the rounded gaps, so that rounding leftovers go to the square. When the height
    // is too small, smallestSide wins and the total exceeds the height.
    const int side = std::max(height - fixed - 2 * scaledSpacing - 2 * scaledGap, smallestSide);
    return {std::min(side, int(compactFrom)), scaledSpacing, scaledGap};
}

// Applies the spacing and the square's side here and returns the gap, which is left to the caller
// to apply.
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
    m_store.setBpmFactor(m_track->id(), factor);
}
