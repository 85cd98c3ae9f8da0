// Files and neighbours out to fool the tag writer: containers whose rewrite
// changes how the audio decodes although its bytes stay, MP4 atom trees that
// TagLib cannot parse or rewrite safely, and another user swapping a link in
// for the writer's copy in a folder both may write.
#include "cli/TagWriter.h"
#include "engine/Decode.h"

#include "tests/support/AudioFixtureFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <grp.h>
#include <ctime>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using TagWriter::Status;

const TagValues::Wanted kWanted{"F#m", "128", "11A"};

std::uint32_t be32(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

void putBe32(std::string& b, std::size_t at, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = char(v >> (24 - 8 * i));
}

std::string be32Bytes(std::uint32_t v)
{
    std::string b(4, '\0');
    putBe32(b, 0, v);
    return b;
}

// Where the atom or chunk called `name` begins (its size field), searching from `from`.
std::size_t atomAt(const std::string& b, std::string_view name, std::size_t from = 0)
{
    const std::size_t at = b.find(name, from + 4);
    EXPECT_NE(at, std::string::npos) << name;
    return at == std::string::npos ? 0 : at - 4;
}

class TagWriterHostile : public AudioFixtureSuite {
protected:
    static void SetUpTestSuite()
    {
        AudioFixtureSuite::SetUpTestSuite();
        const std::string tone = "-f lavfi -i sine=frequency=440:duration=";
        files().ffmpeg("tone.wav", tone + "5 -ac 1 -ar 44100 -c:a pcm_s16le -fflags +bitexact");
        files().ffmpeg("aac.m4a", tone + "3 -ac 1 -ar 44100 -c:a aac -b:a 96k");
        files().ffmpeg("song.mp3", tone + "3 -ac 1 -ar 44100 -c:a libmp3lame -b:a 128k");
    }

    static std::string bytesOf(const char* name) { return readBytes(files().path(name)); }
};

// --- Rewrites that keep the audio's bytes and still change its sound ---

// FFmpeg reads a WAV whose data chunk states size 0 to the end of the file,
// so an ID3 chunk appended after it would be played as audio.
std::string wavWithDataSizeZero(std::string wav)
{
    const std::size_t data = wav.find("data");
    EXPECT_NE(data, std::string::npos);
    wav.replace(data + 4, 4, std::string(4, '\0'));
    return wav;
}

// The last sample, by its stsz entry, runs past the end of the file, through
// the movie box that follows the media data: a grown movie box becomes part
// of it.
std::string m4aWithLastSamplePastTheEnd(std::string m4a)
{
    const std::size_t stsz = atomAt(m4a, "stsz");
    const std::size_t last = stsz + be32(m4a, stsz) - 4;
    const std::size_t moov = atomAt(m4a, "moov");
    putBe32(m4a, last, be32(m4a, last) + std::uint32_t(m4a.size() - moov) + 64);
    return m4a;
}

// The user data box moved before the track, and a stray chunk offset table
// inside the sample descriptions that claims sixteen entries and holds one:
// TagLib, updating offsets after growing the tag, writes all sixteen over the
// sample tables that follow it.
std::string m4aWithUdtaFirstAndStrayStco(const std::string& m4a)
{
    const std::size_t moov = atomAt(m4a, "moov");
    const std::size_t mvhd = moov + 8;
    const std::size_t trak = mvhd + be32(m4a, mvhd);
    const std::size_t udta = trak + be32(m4a, trak);
    EXPECT_EQ(m4a.substr(udta + 4, 4), "udta");
    std::string track = m4a.substr(trak, udta - trak);
    const std::string stray = be32Bytes(20) + "stco" + be32Bytes(0) + be32Bytes(16) + be32Bytes(44);
    const std::size_t stsd = atomAt(track, "stsd");
    track.insert(stsd + be32(track, stsd), stray);
    for (const char* parent : {"trak", "mdia", "minf", "stbl", "stsd"}) {
        const std::size_t at = atomAt(track, parent);
        putBe32(track, at, be32(track, at) + std::uint32_t(stray.size()));
    }
    std::string movie = m4a.substr(moov, trak - moov) + m4a.substr(udta, be32(m4a, udta)) + track;
    putBe32(movie, 0, std::uint32_t(movie.size()));
    return m4a.substr(0, moov) + movie + m4a.substr(moov + be32(m4a, moov));
}

// A file the writer leaves alone keeps every byte; a file it writes decodes
// to the very samples it decoded to before. So whether the decode is made at
// the write, or by the rehearsal on the analysing worker, or the rehearsal
// found on record does not match the copy the write makes (and the write
// decodes again).
TEST_F(TagWriterHostile, ARewriteThatWouldChangeTheDecodedAudioIsLeftAloneAndNamed)
{
    struct Case {
        const char* name;
        const char* from;
        std::function<std::string(const std::string&)> make;
        const char* reason; // what the writer must say; null where writing is fine as long as the audio stays
    };
    const auto asItIs = [](const std::string& bytes) { return bytes; };
    const Case cases[] = {
        {"plain.wav", "tone.wav", asItIs, nullptr},
        {"zero-size.wav", "tone.wav", wavWithDataSizeZero, "length"},
        {"past-the-end.m4a", "aac.m4a", m4aWithLastSamplePastTheEnd, nullptr},
        {"udta-first.m4a", "aac.m4a", m4aWithUdtaFirstAndStrayStco, "stco"},
    };
    enum class Proof {
        atTheWrite,
        rehearsed,
        rehearsalOfAnotherCopy,
    };
    for (const Case& c : cases) {
        for (const Proof proof : {Proof::atTheWrite, Proof::rehearsed, Proof::rehearsalOfAnotherCopy}) {
            SCOPED_TRACE(std::string(c.name) + ", proof " + std::to_string(int(proof)));
            const std::string before = c.make(bytesOf(c.from));
            const fs::path file = files().write(c.name, before);
            const auto decoded = Engine::decode(file);
            ASSERT_TRUE(decoded.ok()) << "the fixture must play";

            TagWriter::Inspection look = TagWriter::inspect(file);
            if (proof == Proof::rehearsed)
                TagWriter::rehearse(look, kWanted, {});
            if (proof == Proof::rehearsalOfAnotherCopy)
                look.rehearsal = TagWriter::Rehearsal{kWanted, {}, FileDigest{1, 2}, std::nullopt};
            const TagWriter::Outcome o = TagWriter::write(look, kWanted, {});
            if (c.reason) {
                EXPECT_EQ(o.status, Status::leftAlone);
                EXPECT_NE(o.reason.find(c.reason), std::string::npos) << o.reason;
            }
            if (std::string_view(c.name) == "plain.wav") {
                EXPECT_EQ(o.status, Status::written) << o.reason;
            }
            if (o.status == Status::written) {
                const auto after = Engine::decode(file);
                ASSERT_TRUE(after.ok());
                EXPECT_EQ(after.value().samples, decoded.value().samples);
                EXPECT_EQ(after.value().duration, decoded.value().duration);
            } else {
                EXPECT_EQ(readBytes(file), before);
            }
        }
    }
}

// --- Atom trees TagLib must not be given ---

// Nested movie boxes, each holding the next, behind a file type box.
std::string deeplyNestedM4a(int depth)
{
    std::string b = be32Bytes(20) + "ftypM4A " + be32Bytes(0) + "M4A ";
    for (int level = 0; level < depth; ++level)
        b += be32Bytes(std::uint32_t(8 * (depth - level))) + "moov";
    return b;
}

std::string withCount(std::string m4a, std::string_view table, std::size_t countAt, std::uint32_t count)
{
    putBe32(m4a, atomAt(m4a, table) + countAt, count);
    return m4a;
}

// Refused before TagLib parses them, so that no file of a run can crash it
// (60,000 levels ran TagLib's recursive parser out of stack) or make it write
// gigabytes (a forged count in an offset table is rewritten entry by entry).
TEST_F(TagWriterHostile, AtomTreesTagLibCannotHandleSafelyAreRefusedBeforeItParsesThem)
{
    const std::string m4a = bytesOf("aac.m4a");
    std::string co64 = m4a;
    co64.replace(atomAt(co64, "stco") + 4, 4, "co64"); // one 4-byte entry where co64 needs 8
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"nested-60000.m4a", deeplyNestedM4a(60'000), "nest more than"},
        {"nested-33.m4a", deeplyNestedM4a(33), "nest more than"},
        {"stco-4g.m4a", withCount(m4a, "stco", 12, 0xffffffff), "stco table claims 4294967295 entries"},
        {"co64-short.m4a", co64, "co64 table claims 1 entries"},
        {"stsz-long.m4a", withCount(m4a, "stsz", 16, 1'000'000), "stsz table claims 1000000 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = files().write(c.name, c.bytes);
        const TagWriter::Inspection look = TagWriter::inspect(file);
        ASSERT_FALSE(look.readable);
        EXPECT_NE(look.readable.error().reason.find(c.reason), std::string::npos) << look.readable.error().reason;
        const TagWriter::Outcome o = TagWriter::write(look, kWanted, {});
        EXPECT_EQ(o.status, Status::leftAlone);
        EXPECT_EQ(readBytes(file), c.bytes);
    }
    // Nesting within the bound is TagLib's to judge.
    const fs::path shallow = files().write("nested-32.m4a", deeplyNestedM4a(32));
    const TagWriter::Inspection look = TagWriter::inspect(shallow);
    EXPECT_TRUE(look.readable || look.readable.error().reason.find("nest") == std::string::npos);
}

// --- Another user racing the writer ---

// Memory the racing child and the test share.
struct RaceCounters {
    std::atomic<int> swapped{0}; // links renamed over a temporary
};

// In the child, as `uid`: for every hidden temporary that appears in
// `folder`, a fresh link to `victim` renamed over it, until killed. Raw
// system calls only, as a child forked from a threaded process may make.
[[noreturn]] void swapLinksForever(const char* folder, const char* victim, uid_t uid, RaceCounters* counters)
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
        ::_exit(2);
    const int dir = ::open(folder, O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        ::_exit(3);
    alignas(8) char buffer[8192];
    for (long round = 0;; ++round) {
        // Pauses of 0 to 1.75 ms between looks, to land in every step of a
        // write, not only its first.
        const timespec pause{0, (round % 8) * 250'000};
        ::nanosleep(&pause, nullptr);
        ::lseek(dir, 0, SEEK_SET);
        for (long n; (n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0;) {
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                const std::size_t length = std::strlen(name);
                if (name[0] != '.' || length < 5 || std::strcmp(name + length - 4, ".tmp") != 0)
                    continue;
                ::unlinkat(dir, ".swap", 0);
                if (::symlinkat(victim, dir, ".swap") == 0 && ::renameat(dir, ".swap", dir, name) == 0)
                    counters->swapped.fetch_add(1);
            }
        }
    }
}

// The writer runs as root in a folder every user may write (not sticky),
// while user 65534 swaps links to a root-owned file in a private folder in
// for the writer's temporary as fast as it can. The private file never
// changes; a file reported written is a regular file holding the new tags.
TEST_F(TagWriterHostile, AnotherUserSwappingLinksForTheCopyNeverReachesAFileOutsideTheFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to race the writer as another user (uid 65534)";
    constexpr int tries = 20;
    constexpr uid_t nobody = 65534;

    std::string rootTemplate = (fs::temp_directory_path() / "zovra-race-XXXXXX").string();
    ASSERT_NE(::mkdtemp(rootTemplate.data()), nullptr);
    const fs::path root(rootTemplate);
    const fs::path shared = root / "shared";
    const fs::path secret = root / "private";
    fs::create_directories(shared);
    fs::create_directories(secret);
    fs::permissions(root, fs::perms(0755));
    fs::permissions(shared, fs::perms(0777));
    fs::permissions(secret, fs::perms(0700));
    const std::string song = bytesOf("song.mp3");
    const fs::path victim = secret / "victim.mp3";
    files().write("victim.mp3", song);
    fs::copy_file(files().path("victim.mp3"), victim);

    auto* counters = static_cast<RaceCounters*>(
        ::mmap(nullptr, sizeof(RaceCounters), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(counters, MAP_FAILED);
    new (counters) RaceCounters;
    const pid_t racer = ::fork();
    ASSERT_GE(racer, 0);
    if (racer == 0)
        swapLinksForever(shared.c_str(), victim.c_str(), nobody, counters);

    int written = 0;
    int reached = 0;                      // tries that changed the private file
    std::map<std::string, int> leftAlone; // by reason
    for (int i = 0; i < tries; ++i) {
        SCOPED_TRACE(i);
        const fs::path file = shared / "song.mp3";
        fs::remove(file);
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(song.data(), 1, song.size(), out);
        std::fclose(out);
        const TagWriter::Outcome o = TagWriter::write(TagWriter::inspect(file), kWanted, {});
        if (readBytes(victim) != song) {
            ++reached;
            ADD_FAILURE() << "the private file was changed";
            fs::copy_file(files().path("victim.mp3"), victim, fs::copy_options::overwrite_existing);
        }
        if (o.status == Status::written) {
            ++written;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
            EXPECT_EQ(TagWriter::inspect(file).value(TagFile::Field::key), kWanted.key);
        } else {
            ++leftAlone[o.reason];
            EXPECT_EQ(o.status, Status::leftAlone);
            EXPECT_FALSE(o.reason.empty());
        }
    }
    ::kill(racer, SIGKILL);
    ::waitpid(racer, nullptr, 0);
    const int swapped = counters->swapped.load();
    ::munmap(counters, sizeof(RaceCounters));
    std::cout << tries << " tries, " << swapped << " links swapped in for a temporary, the private file changed by "
              << reached << ": " << written << " written";
    for (const auto& [reason, count] : leftAlone)
        std::cout << ", " << count << " left alone (" << reason << ")";
    std::cout << "\n";
    EXPECT_GT(swapped, 0) << "the race was never run";
    fs::remove_all(root);
}

} // namespace
