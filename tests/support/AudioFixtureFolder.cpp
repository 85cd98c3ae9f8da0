#include "tests/support/AudioFixtureFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Single-quoted for the shell; the fixture's own paths never hold a quote.
// Appended piece by piece: GCC 12 at -O3 misreads "'" + string as an
// overlapping copy (-Wrestrict).
std::string quoted(const std::filesystem::path& p)
{
    std::string text(1, '\'');
    text.append(p.string()).push_back('\'');
    return text;
}

void run(const std::string& command)
{
    const int rc = std::system((command + " >/dev/null 2>&1").c_str());
    if (rc != 0)
        ADD_FAILURE() << "fixture command failed (" << rc << "): " << command;
}

} // namespace

AudioFixtureFolder::AudioFixtureFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zovra-decode-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot create a temporary folder";
    m_folder = pattern;
}

AudioFixtureFolder::~AudioFixtureFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::filesystem::path AudioFixtureFolder::ffmpeg(const std::string& name, const std::string& args) const
{
    auto out = path(name);
    run("ffmpeg -nostdin -v error -y " + args + " " + quoted(out));
    return out;
}

void AudioFixtureFolder::ffmpeg(const std::string& input, const std::vector<Output>& outputs) const
{
    std::string command = "ffmpeg -nostdin -v error -y " + input;
    for (const auto& output : outputs)
        command += " " + output.args + " " + quoted(path(output.name));
    run(command);
}

std::filesystem::path AudioFixtureFolder::sox(const std::string& name, const std::string& before,
                                              const std::string& after) const
{
    auto out = path(name);
    run("sox " + before + " " + quoted(out) + " " + after);
    return out;
}

std::filesystem::path AudioFixtureFolder::write(const std::string& name, std::string_view bytes) const
{
    auto out = path(name);
    std::ofstream(out, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out;
}

std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
