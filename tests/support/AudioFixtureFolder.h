#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    std::filesystem::path ffmpeg(const std::string& name, const std::string& args) const;
    // One ffmpeg run with several outputs, which is much faster than one run
    // each: `ffmpeg <input> <args1> <folder/name1> <args2> <folder/name2> ...`.
    struct Output {
        std::string name;
        std::string args;
    };
    void ffmpeg(const std::string& input, const std::vector<Output>& outputs) const;
    // Runs `sox <args-before-output> <folder/name> <args-after-output>`.
    std::filesystem::path sox(const std::string& name, const std::string& before, const std::string& after) const;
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
