#pragma once

#include <QWidget>

#include <memory>

class Confidence;
class KeyDisplay;
class Stat;
class Store;
class TempoTile;
class TextLine;
class TileRow;
class QHBoxLayout;
class QVBoxLayout;
class Track;

// The analysed form of the detail panel: the key display, the row of the
// "Key", "Mixes with" and tempo tiles, and the runner-up key with the
// confidence meter, 34 points apart. Clicking the key name or the "Key" tile
// copies the key, the "Mixes with" tile the track's own wheel code, the tempo
// its text (those of the track shown when clicked). The ÷2 and ×2 chips change the track's tempo factor. Given less
// height than it needs, the key display shrinks and the gaps keep their
// sizes; on a screen too short even for that (1366 × 768 pixels at 150 %),
// the square, the gaps between the parts and those around the view shrink
// together, in their proportions, and the tiles keep their size.
class ResultView : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 34;
    // The key display shrinks alone down to this side; below it, the gaps
    // with it, until the square is half its full size.
    static constexpr int compactFrom = 259;
    static constexpr int smallestSide = 165;

    // `track` must be analysed.
    ResultView(std::shared_ptr<Track> track, Store& store, QWidget* parent = nullptr);

    // Shows another analysed track in place: its texts change, its widgets
    // (and the keyboard focus on one of them) stay.
    void setTrack(std::shared_ptr<Track> track);
    const Track& track() const { return *m_track; }

    // The view fitted to `height` points, with `gap` points at least above
    // and below it, when its tiles and alternative key line take `fixed`.
    struct Fit {
        int side;    // of the key display
        int spacing; // between the three parts
        int gap;     // above and below the view, at least
    };
    static Fit fit(int height, int gap, int fixed);

    // Fits the view and its gaps into `height` points; returns the gap to
    // keep above and below it.
    int fitHeight(int height, int gap);

    KeyDisplay* keyDisplay() const { return m_keyDisplay; }
    Stat* keyTile() const { return m_keyTile; }
    Stat* mixesTile() const { return m_mixesTile; }
    TempoTile* tempoTile() const { return m_tempoTile; }
    TextLine* altText() const { return m_alt; }
    Confidence* confidence() const { return m_confidence; }

private:
    void showTempo();
    void setFactor(double factor);

    std::shared_ptr<Track> m_track;
    Store& m_store;
    KeyDisplay* m_keyDisplay;
    Stat* m_keyTile;
    Stat* m_mixesTile;
    TempoTile* m_tempoTile;
    TileRow* m_tiles;
    QHBoxLayout* m_altLine;
    QVBoxLayout* m_column;
    TextLine* m_alt;
    Confidence* m_confidence;
};
