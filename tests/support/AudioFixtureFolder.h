#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A command's arguments, handed to the program as they are: no shell reads
// them. Text is split at spaces into words, for the options a test writes out
// ("-c:a flac -f flac"); a path, or a text given through whole(), is one
// argument however it is spelled.
class ToolArguments {
public:
    ToolArguments() = default;
    ToolArguments(const char* words);
    ToolArguments(const std::string& words) : ToolArguments(words.c_str()) {}
    ToolArguments(const std::filesystem::path& path) : m_list{path.string()} {}
    static ToolArguments whole(std::string argument);

    ToolArguments& operator+=(const ToolArguments& more);
    friend ToolArguments operator+(ToolArguments a, const ToolArguments& b)
    {
        a += b;
        return a;
    }
    [[nodiscard]] const std::vector<std::string>& list() const { return m_list; }

private:
    std::vector<std::string> m_list;
};

// Runs `program` (found on the PATH) with `arguments`, reading nothing, its
// standard output written into `output` (discarded when empty); true when it
// exits with status 0, otherwise a test failure with what it printed on its
// standard error.
bool runTool(const std::string& program, const ToolArguments& arguments, const std::filesystem::path& output = {});

// The standard output of `program` run as runTool runs it; nothing when it
// cannot start or exits with another status than 0, which the caller judges
// (a reader that cannot parse a file says so this way).
std::optional<std::string> toolOutput(const std::string& program, const ToolArguments& arguments);

// True when `program` is an executable file in a folder of the PATH.
bool onPath(const std::string& program);

// A temporary folder of audio files made with the ffmpeg and sox command
// lines, removed with the object. One per test suite: files are made once and
// shared by the suite's tests.
class AudioFixtureFolder {
public:
    AudioFixtureFolder();
    ~AudioFixtureFolder();
    AudioFixtureFolder(const AudioFixtureFolder&) = delete;
    AudioFixtureFolder& operator=(const AudioFixtureFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& folder() const { return m_folder; }
    [[nodiscard]] std::filesystem::path path(const std::string& name) const { return m_folder / name; }

    // Runs `ffmpeg <args> <folder/name>` (quiet, overwriting) and returns the
    // output path; the test fails when the command does.
    std::filesystem::path ffmpeg(const std::string& name, const ToolArguments& args) const;
    // One ffmpeg run with several outputs, which is much faster than one run
    // each: `ffmpeg <input> <args1> <folder/name1> <args2> <folder/name2> ...`.
    struct Output {
        std::string name;
        ToolArguments args;
    };
    void ffmpeg(const ToolArguments& input, const std::vector<Output>& outputs) const;
    // Runs `ffmpeg <args> -` and writes what it muxes through a pipe into
    // folder/name: a muxer that cannot seek back leaves the header's totals
    // out, as a streaming encoder does.
    std::filesystem::path ffmpegStreamed(const std::string& name, const ToolArguments& args) const;
    // Runs `sox <args-before-output> <folder/name> <args-after-output>`.
    std::filesystem::path sox(const std::string& name, const ToolArguments& before, const ToolArguments& after) const;
    // Writes raw bytes as a file.
    std::filesystem::path write(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path m_folder;
};

// The bytes of a file.
std::string readBytes(const std::filesystem::path& path);

// A test suite whose tests share one AudioFixtureFolder, made when the suite
// starts and removed when it ends.
class AudioFixtureSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_files = std::make_unique<AudioFixtureFolder>(); }
    static void TearDownTestSuite() { s_files.reset(); }
    static AudioFixtureFolder& files() { return *s_files; }

private:
    static inline std::unique_ptr<AudioFixtureFolder> s_files;
};
