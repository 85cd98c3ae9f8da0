#include "engine/KeyDetection.h"
#include "engine/NoteProfile.h"
#include "tests/engine/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

int argmax(const auto& a) { return static_cast<int>(std::max_element(a.begin(), a.end()) - a.begin()); }

TEST(NoteProfile, SilenceGivesZeroProfiles)
{
    const Engine::NoteProfile p = Engine::noteProfile(std::vector<float>(100000, 0.0f)).profile;
    for (double v : p)
        EXPECT_EQ(v, 0.0);
    for (double v : Engine::pitchClassFold(p))
        EXPECT_EQ(v, 0.0);
}

TEST(NoteProfile, TonesLandOnTheirNoteWhateverTheTuning)
{
    // A4 = note index 41 (MIDI 69), pitch class 9. A tone a third of a
    // semitone sharp (448.5 Hz) must be read on the sharp grid as A4 again.
    const double third = std::pow(2.0, 1.0 / 36);
    const struct {
        double hz;
        double seconds;
    } cases[] = {
        {440.0, 10},
        {440.0 * third, 10}, // sharp
        {440.0 / third, 10}, // flat
        {440.0, 0.45},       // under one frame: one zero-padded frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        const Engine::NoteProfile p = Engine::noteProfile(Signals::sine(c.hz, c.seconds)).profile;
        EXPECT_EQ(argmax(p), 41);
        EXPECT_EQ(argmax(Engine::pitchClassFold(p)), 9);
        for (double v : p)
            EXPECT_GE(v, 0.0);
    }
}

TEST(NoteProfile, EveryNoteLandsOnItsOwnIndexAndPitchClass)
{
    // Every note of the profile in tune, and a third of a semitone either way
    // (the other tuning grids) from C#3 up: the grid is chosen from the filters
    // centred on C3 and above, and C3's flat filter is the one below them. The
    // fold covers MIDI 36 (C2) ... 83 (B5) only.
    const double third = std::pow(2.0, 1.0 / 36);
    for (int midi = Engine::lowMidi; midi <= Engine::highMidi; ++midi) {
        for (double detune : {1.0, third, 1 / third}) {
            if (detune != 1.0 && midi < 49)
                continue;
            SCOPED_TRACE(::testing::Message() << "MIDI " << midi << " x " << detune);
            const Engine::NoteProfile p = Engine::noteProfile(Signals::sine(Signals::midiHz(midi) * detune, 3)).profile;
            EXPECT_EQ(argmax(p), midi - Engine::lowMidi);
            if (midi >= 36 && midi <= 83) {
                EXPECT_EQ(argmax(Engine::pitchClassFold(p)), midi % 12);
            }
        }
    }
}

TEST(NoteProfile, FoldTakesNotes36To83AndRemovesThirdHarmonics)
{
    Engine::NoteProfile p{};
    p[20] = 1.0; // MIDI 48, C3
    p[39] = 1.0; // MIDI 67, G4: the third harmonic of C3, so 0.2 of C3 comes off it
    p[5] = 3.0;  // MIDI 33, below the fold, only suppresses MIDI 52 (absent here)
    p[60] = 5.0; // MIDI 88, above the fold
    const Engine::PitchClassProfile chroma = Engine::pitchClassFold(p);
    const Engine::PitchClassProfile expected = {1.0, 0, 0, 0, 0, 0, 0, 0.8, 0, 0, 0, 0};
    for (int pc = 0; pc < 12; ++pc)
        EXPECT_NEAR(chroma[pc], expected[pc], 1e-12) << pc;

    Engine::NoteProfile outside{};
    outside[0] = outside[7] = outside[56] = outside[72] = 1.0; // MIDI 28, 35, 84, 100
    for (double v : Engine::pitchClassFold(outside))
        EXPECT_EQ(v, 0.0);
}

// The tag writer draws its line at 0.15: noise must stay below it, music
// above, however little of it there is or however it is buried.
TEST(NoteProfile, TonalityTellsMusicFromNoiseAndSilence)
{
    using Signals::chords;
    using Signals::clicks;
    using Signals::mix;
    using Signals::noise;
    const std::vector<std::vector<int>> cadence = {{57, 60, 64}, {62, 65, 69}, {64, 68, 71}, {57, 60, 64}};
    const auto scaled = [](std::vector<float> x, float by) {
        for (float& v : x)
            v *= by;
        return x;
    };
    // Drums alone for the first and last 40 %, the cadence between.
    std::vector<float> drumsAround = clicks(124, 30);
    const std::vector<float> middle = chords(cadence, 1.5);
    std::copy(middle.begin(), middle.end(), drumsAround.begin() + static_cast<std::ptrdiff_t>(12 * Signals::rate));
    const struct {
        const char* what;
        std::vector<float> signal;
        double low, high;
    } cases[] = {
        {"digital silence", std::vector<float>(10 * 22050, 0.0f), 0, 0},
        {"white noise, 30 s", noise(30, 0.5, 1), 0, 0.13},
        {"white noise at -80 dB, as dither", noise(30, 0.0001, 2), 0, 0.13},
        {"white noise, 3 s: the frames left over join the last stretch", noise(3, 0.5, 3), 0, 0.13},
        {"noise bursts on every beat", clicks(124, 30), 0, 0.13},
        {"a cadence", chords(cadence, 2), 0.5, 1},
        {"a lone tone", Signals::sine(440, 10), 0.5, 1},
        {"a cadence over drums", mix(chords(cadence, 2), clicks(124, 8)), 0.3, 1},
        {"a cadence under noise as loud", mix(chords(cadence, 2), noise(8, 0.35, 4)), 0.16, 1},
        {"drums alone for most of it", drumsAround, 0.16, 1},
        {"a quiet cadence", scaled(chords(cadence, 2), 0.001f), 0.5, 1},
    };
    for (const auto& c : cases) {
        const double tonality = Engine::noteProfile(c.signal).tonality;
        EXPECT_GE(tonality, c.low) << c.what;
        EXPECT_LE(tonality, c.high) << c.what;
    }
}

} // namespace
