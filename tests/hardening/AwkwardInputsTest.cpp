#include "engine/Analyze.h"
#include "files/AudioFiles.h"
#include "tests/support/AudioFixtureFolder.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

// What users drop on the window: a folder of awkward files, walked as the
// library walks it and analysed one by one. Each outcome is a whole result or
// one of the two failures, never a crash, a hang or a partial result.
namespace {

namespace fs = std::filesystem;

enum class Outcome {
    analysed,
    unreadable,
    tooShort,
};

const char* toString(Outcome o)
{
    switch (o) {
    case Outcome::analysed: return "analysed";
    case Outcome::unreadable: return "unreadable";
    case Outcome::tooShort: return "tooShort";
    }
    return "?";
}

struct Row {
    std::string path; // relative to the dropped folder
    bool listed;      // found by the folder walk
    Outcome outcome;  // when analysed (the path given directly)
    double duration;  // of an analysed file, seconds
    double slack;     // on that duration
};

// Expected outcomes. Durations come from the headers: the truncated MP3 still
// claims its whole 6 s, the WAV claiming twice its data is held to its real
// size by the demuxer, the 20-minute file reports all of it though only the
// first 600 s are analysed. 33,075 samples at 22050 Hz are 1.5 s, too short.
const std::vector<Row>& table()
{
    static const std::vector<Row> rows = {
        {"silence-10s.wav", true, Outcome::analysed, 10, 1e-6},
        {"silence-40s.wav", true, Outcome::analysed, 40, 1e-6},
        {"samples-33075.wav", true, Outcome::tooShort, 0, 0},
        {"samples-33076.wav", true, Outcome::analysed, 33076 / 22050.0, 1e-6},
        {"half-a-second.flac", true, Outcome::tooShort, 0, 0},
        {"empty.wav", true, Outcome::unreadable, 0, 0},
        {"header-without-audio.wav", true, Outcome::tooShort, 0, 0},
        {"lyrics.mp3", true, Outcome::unreadable, 0, 0},
        {"truncated.mp3", true, Outcome::analysed, 6, 0.06},
        {"claims-twice-its-data.wav", true, Outcome::analysed, 3, 1e-3},
        {"8k-mono.wav", true, Outcome::analysed, 3, 1e-3},
        {"96k-24bit.wav", true, Outcome::analysed, 3, 1e-3},
        {"six-channels.flac", true, Outcome::analysed, 3, 1e-3},
        {"twenty-minutes.wav", true, Outcome::analysed, 1200, 1e-3},
        {"Artist, The - \"Song\" (it's live).m4a", true, Outcome::analysed, 3, 0.06},
        {"Ünïcödé 音楽 ½.aiff", true, Outcome::analysed, 3, 1e-3},
        {"LOUD.WAV", true, Outcome::analysed, 3, 1e-3},
        {"Mixed.Mp3", true, Outcome::analysed, 3, 0.06},
        {"deep/er/nested.CAF", true, Outcome::analysed, 3, 1e-3},
        {"folder named.wav/inside.aac", true, Outcome::analysed, 3, 0.1},
        {"link-to-8k-mono.wav", true, Outcome::analysed, 3, 1e-3},
        // Header fields no audio has: rates of 0, 1 Hz and 10 MHz, no channels.
        {"rate-0.wav", true, Outcome::unreadable, 0, 0},
        {"rate-1hz.wav", true, Outcome::unreadable, 0, 0},
        {"rate-10mhz.wav", true, Outcome::unreadable, 0, 0},
        {"channels-0.wav", true, Outcome::unreadable, 0, 0},
        {"channels-64.wav", true, Outcome::analysed, 2, 1e-3},
        // Gone between the walk and the analysis: replaced by a folder.
        {"replaced-by-a-folder.wav", true, Outcome::unreadable, 0, 0},
        // Not listed by the walk; a hidden file given directly is still analysed.
        {".hidden.wav", false, Outcome::analysed, 3, 1e-3},
        {".hidden folder/inside.wav", false, Outcome::analysed, 3, 1e-3},
        {"notes.txt", false, Outcome::unreadable, 0, 0},
        {"dangling.mp3", false, Outcome::unreadable, 0, 0},
        {"deep/loop", false, Outcome::unreadable, 0, 0},
    };
    return rows;
}

std::string floatSamples(size_t count)
{
    std::vector<float> x(count);
    for (size_t i = 0; i < count; ++i)
        x[i] = static_cast<float>(0.5 * std::sin(0.1 * static_cast<double>(i)));
    return sampleBytes(x);
}

void putLittleEndian32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Makes every file of the table in `f`, with plain names first (the fixture's
// commands quote with single quotes), then renamed to their awkward ones.
void makeFolder(const AudioFixtureFolder& f)
{
    const auto& dir = f.folder();
    fs::create_directories(dir / "deep/er");
    fs::create_directories(dir / "folder named.wav");
    fs::create_directories(dir / ".hidden folder");

    const std::string tone = "synth 3 sine 440 vol 0.5";
    f.sox("silence-10s.wav", "-n -r 22050 -c 1 -b 16", "trim 0 10");
    f.sox("silence-40s.wav", "-n -r 22050 -c 1 -b 16", "trim 0 40");
    f.write("samples-33075.wav", wavBytes({3, 1, 22050, 32}, floatSamples(33'075)));
    f.write("samples-33076.wav", wavBytes({3, 1, 22050, 32}, floatSamples(33'076)));
    f.sox("half-a-second.flac", "-n -r 44100 -c 2 -b 16", "synth 0.5 sine 440");
    f.write("empty.wav", "");
    f.write("header-without-audio.wav", wavBytes({1, 2, 44100, 16}, ""));
    f.write("lyrics.mp3", "Verse one, the song is not here.\n");
    const auto six = f.ffmpeg("six.mp3", "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=6 -c:a libmp3lame -b:a 128k");
    const std::string mp3 = readBytes(six);
    f.write("truncated.mp3", std::string_view(mp3).substr(0, mp3.size() / 2));
    fs::remove(six);
    f.sox("8k-mono.wav", "-n -r 8000 -c 1 -b 16", tone);
    std::string twice = readBytes(f.path("8k-mono.wav"));
    const size_t dataSize = twice.find("data") + 4;
    putLittleEndian32(twice, dataSize, 2 * static_cast<uint32_t>(twice.size() - dataSize - 4));
    f.write("claims-twice-its-data.wav", twice);
    f.sox("96k-24bit.wav", "-n -r 96000 -c 2 -b 24", tone);
    f.sox("six-channels.flac", "-n -r 48000 -c 6 -b 16", tone);
    f.sox("twenty-minutes.wav", "-n -r 8000 -c 1 -b 8", "synth 1200 sine 440 vol 0.5");
    f.ffmpeg("Artist, The - \"Song\" (it's live).m4a",
             "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=3 -c:a aac");
    f.sox("unicode.aiff", "-n -r 44100 -c 2 -b 16", tone);
    fs::rename(f.path("unicode.aiff"), f.path("Ünïcödé 音楽 ½.aiff"));
    f.sox("LOUD.WAV", "-n -r 44100 -c 2 -b 16 -t wav", tone);
    f.ffmpeg("Mixed.Mp3", "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=3 -c:a libmp3lame -f mp3");
    f.sox("deep/er/nested.CAF", "-n -r 44100 -c 1 -b 16 -t caf", tone);
    f.ffmpeg("folder named.wav/inside.aac", "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=3 -c:a aac -f adts");
    fs::create_symlink(f.path("8k-mono.wav"), f.path("link-to-8k-mono.wav"));

    f.write("rate-0.wav", wavBytes({1, 1, 0, 16}, std::string(4000, '\x10')));
    f.write("rate-1hz.wav", wavBytes({1, 1, 1, 16}, std::string(4000, '\x10')));
    f.write("rate-10mhz.wav", wavBytes({1, 1, 10'000'000, 16}, std::string(40000, '\x10')));
    f.write("channels-0.wav", wavBytes({1, 0, 44100, 16}, std::string(40000, '\x10')));
    f.sox("channels-64.wav", "-n -r 8000 -c 64 -b 16", "synth 2 sine 440 vol 0.5");
    f.sox("replaced-by-a-folder.wav", "-n -r 44100 -c 1 -b 16", tone);

    f.sox(".hidden.wav", "-n -r 44100 -c 1 -b 16", tone);
    f.sox(".hidden folder/inside.wav", "-n -r 44100 -c 1 -b 16", tone);
    f.write("notes.txt", "not audio\n");
    fs::create_symlink(f.path("gone.mp3"), f.path("dangling.mp3"));
    fs::create_symlink("..", f.path("deep/loop")); // a folder link back up the tree
}

QString qt(const fs::path& p) { return QString::fromStdString(p.string()); }

TEST(AwkwardInputs, EveryFileEndsInAWholeResultOrAFailure)
{
    AudioFixtureFolder files;
    makeFolder(files);

    QStringList walked;
    AudioFiles::expand(qt(files.folder()), walked);
    std::vector<std::string> listed;
    for (const QString& p : walked)
        listed.push_back(fs::path(p.toStdString()).lexically_relative(files.folder()).string());

    std::vector<std::string> expectedListed;
    for (const Row& row : table()) {
        if (row.listed)
            expectedListed.push_back(row.path);
    }
    std::sort(listed.begin(), listed.end());
    std::sort(expectedListed.begin(), expectedListed.end());
    EXPECT_EQ(listed, expectedListed);

    // Replaced between adding and analysing.
    fs::remove(files.path("replaced-by-a-folder.wav"));
    fs::create_directory(files.path("replaced-by-a-folder.wav"));

    for (const Row& row : table()) {
        SCOPED_TRACE(row.path);
        const Result<TrackAnalysis> r = Engine::analyze(files.path(row.path));
        const Outcome outcome = r                                   ? Outcome::analysed
                                : r.error() == ZovraError::tooShort ? Outcome::tooShort
                                                                    : Outcome::unreadable;
        ASSERT_STREQ(toString(outcome), toString(row.outcome));
        if (!r)
            continue;
        const TrackAnalysis& a = r.value();
        EXPECT_NEAR(a.duration, row.duration, row.slack);
        EXPECT_TRUE(a.key.pitchClass >= 0 && a.key.pitchClass < 12 && a.alt.pitchClass >= 0 && a.alt.pitchClass < 12);
        EXPECT_TRUE(a.keyStrength >= 0 && a.keyStrength <= 1) << a.keyStrength;
        EXPECT_TRUE(std::isfinite(a.bpm) && a.bpm >= 0) << a.bpm;
    }
}

} // namespace
