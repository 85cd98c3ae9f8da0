/*
 * Checks a single Track on its own: how name and extension are cut from the path, and how the
 * pending flag, result and shown tempo follow its state. A track begins queued, and only setDone
 * gives it a result; the shown tempo is that result's bpm times the factor. Signal spies check
 * that the setters notify even when the value stays the same.
 */
#include "library/Track.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Everything but the tempo is fixed, so two calls with the same bpm give equal analyses, which the
// comparison of whole results below relies on. The duration of 205 seconds is 3:25.
TrackAnalysis analysisAt(double bpm)
{
    TrackAnalysis analysis;
    analysis.key = {9, Mode::minor};
    analysis.bpm = bpm;
    analysis.duration = 205;
    return analysis;
}

TEST(Track, NameDropsOnlyTheLastExtensionAndExtIsUpperCase)
{
    struct Case {
        const char* url;
        const char* name;
        const char* ext;
    };
    // Only the text after the last dot of the file name counts: "Intro.edit.mp3" keeps
    // "Intro.edit", and a trailing dot is dropped although it leaves an empty extension.
    const Case cases[] = {
        {"/x/Song.FLAC", "Song", "FLAC"},
        {"/x/README", "README", ""},
        {"/music/Intro.edit.mp3", "Intro.edit", "MP3"},
        {"/x/take.m4a", "take", "M4A"},
        {"/dotted.folder/README", "README", ""}, // a dot in a folder name is no extension
        {"/x/.wav", ".wav", "WAV"},              // all extension: the name stays whole
        {"/x/Song.", "Song", ""},
    };
    for (const Case& c : cases) {
        const Track track(QString::fromUtf8(c.url));
        EXPECT_EQ(track.name(), QString::fromUtf8(c.name)) << c.url;
        EXPECT_EQ(track.ext(), QString::fromUtf8(c.ext)) << c.url;
    }
}

TEST(Track, NewTrackIsQueuedWithoutResult)
{
    const Track track("/x/a.wav");
    EXPECT_EQ(track.state(), Track::State::queued);
    EXPECT_TRUE(track.isPending());
    EXPECT_FALSE(track.result().has_value());
    EXPECT_FALSE(track.bpm().has_value());
    // A factor of 1.0 shows the analysed tempo unchanged.
    EXPECT_EQ(track.bpmFactor(), 1.0);
    EXPECT_EQ(track.path(), "/x/a.wav");
    EXPECT_FALSE(track.id().isNull());
}

TEST(Track, EveryTrackGetsItsOwnId)
{
    // The same path twice still gives two ids, so a file listed twice can be selected or removed
    // one entry at a time.
    const Track first("/x/a.wav");
    const Track again("/x/a.wav");
    EXPECT_NE(first.id(), again.id());
}

TEST(Track, DerivedValuesFollowTheState)
{
    Track track("/x/a.wav");
    track.setState(Track::State::analyzing);
    EXPECT_TRUE(track.isPending());
    EXPECT_FALSE(track.result().has_value());

    // Failed ends the pending state just as done does, but without a result, so callers cannot
    // take "not pending" to mean that a tempo exists.
    track.setState(Track::State::failed);
    EXPECT_FALSE(track.isPending());
    EXPECT_FALSE(track.result().has_value());
    EXPECT_FALSE(track.bpm().has_value());

    Track done("/x/b.wav");
    done.setDone(analysisAt(64));
    EXPECT_FALSE(done.isPending());
    // Asserts because the next line dereferences the optional.
    ASSERT_TRUE(done.result().has_value());
    EXPECT_EQ(*done.result(), analysisAt(64));
    EXPECT_EQ(done.bpm(), 64.0);
}

TEST(Track, FactorScalesTheShownTempoButNeverTheResult)
{
    Track track("/x/a.wav");
    track.setDone(analysisAt(64));
    // Each factor applies to the analysed 64, not to the tempo shown last: 0.5 after 2.0 gives 32,
    // not 64. These products are exact in binary, so plain equality is enough.
    const std::pair<double, double> factorToBpm[] = {{2.0, 128.0}, {0.5, 32.0}, {1.0, 64.0}};
    for (const auto& [factor, bpm] : factorToBpm) {
        track.setBpmFactor(factor);
        EXPECT_EQ(track.bpm(), bpm) << factor;
        EXPECT_EQ(track.result()->bpm, 64.0) << factor;
    }

    Track pending("/x/b.wav");
    // A factor may be set before the analysis ends, but there is no tempo to scale yet.
    pending.setBpmFactor(2.0);
    EXPECT_FALSE(pending.bpm().has_value());
}

TEST(Track, EveryAssignmentNotifiesEvenWithAnEqualValue)
{
    Track track("/x/a.wav");
    QSignalSpy stateSpy(&track, &Track::stateChanged);
    QSignalSpy factorSpy(&track, &Track::bpmFactorChanged);

    track.setState(Track::State::queued);
    track.setState(Track::State::queued);
    track.setDone(analysisAt(120));
    track.setBpmFactor(1.0);
    track.setBpmFactor(1.0);

    // Two setState calls and one setDone make three; setDone leaves the factor signal alone, which
    // counts only its own two assignments.
    EXPECT_EQ(stateSpy.count(), 3);
    EXPECT_EQ(factorSpy.count(), 2);
}

} // namespace
