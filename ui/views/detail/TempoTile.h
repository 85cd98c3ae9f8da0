#pragma once

#include <QWidget>

#include <functional>

class Chip;
class Pulse;
class TextLine;

// The tempo tile: the "BPM" caption with the beating dot, the tempo in the
// display face (a click copies it), and the ÷2 and ×2 chips, lit while the
// track's tempo factor is below or above 1. Left-aligned, 8 points between lines.
class TempoTile : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> copyTempo;
        std::function<void()> halve;
        std::function<void()> doubleIt;
    };
    TempoTile(Actions actions, QWidget* parent = nullptr);

    // Shows the tempo `bpm` (0 when none) and the lit state of the chips.
    void setTempo(double bpm, double factor);

    TextLine* tempoText() const { return m_tempo; }
    Pulse* pulse() const { return m_pulse; }
    Chip* halveChip() const { return m_halve; }
    Chip* doubleChip() const { return m_double; }

private:
    Pulse* m_pulse;
    TextLine* m_tempo;
    Chip* m_halve;
    Chip* m_double;
};
