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
class Track;

// The analysed form of the detail panel: the key display, the row of the
// "Key", "Mixes with" and tempo tiles, and the runner-up key with the
// confidence meter, 34 points apart. Clicking the key name or the "Key" tile
// copies the key, the "Mixes with" tile the track's own wheel code, the tempo
// its text (those of the track shown when clicked). The ÷2 and ×2 chips change the track's tempo factor. Given less
// height than it needs, the key display shrinks and the gaps keep their sizes.
class ResultView : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 34;

    // `track` must be analysed.
    ResultView(std::shared_ptr<Track> track, Store& store, QWidget* parent = nullptr);

    // Shows another analysed track in place: its texts change, its widgets
    // (and the keyboard focus on one of them) stay.
    void setTrack(std::shared_ptr<Track> track);
    const Track& track() const { return *m_track; }

    // Fits the view into `height` points by the side of the key display.
    void fitHeight(int height);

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
    TextLine* m_alt;
    Confidence* m_confidence;
};
