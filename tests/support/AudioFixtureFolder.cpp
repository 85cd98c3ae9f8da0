#include "tests/support/AudioFixtureFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The fixed part of every ffmpeg run: no prompt, only errors, overwrite.
const ToolArguments ffmpegQuietly = "-nostdin -v error -y";

} // namespace

ToolArguments::ToolArguments(const char* words)
{
    std::istringstream in(words);
    for (std::string word; in >> word;)
        m_list.push_back(word);
}

ToolArguments ToolArguments::whole(std::string argument)
{
    ToolArguments arguments;
    arguments.m_list.push_back(std::move(argument));
    return arguments;
}

ToolArguments& ToolArguments::operator+=(const ToolArguments& more)
{
    m_list.insert(m_list.end(), more.m_list.begin(), more.m_list.end());
    return *this;
}

bool runTool(const std::string& program, const ToolArguments& arguments, const std::filesystem::path& output)
{
    std::string command = program;
    std::vector<char*> argv{command.data()};
    std::vector<std::string> list = arguments.list();
    for (std::string& argument : list) {
        argv.push_back(argument.data());
        command += " " + argument;
    }
    argv.push_back(nullptr);

    // Standard error goes into a file that is gone once closed, read back for
    // the message.
    std::FILE* errorFile = std::tmpfile();
    const int errors = errorFile ? fileno(errorFile) : -1;
    if (errors >= 0)
        fcntl(errors, F_SETFD, FD_CLOEXEC);
    const std::string out = output.empty() ? std::string("/dev/null") : output.string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errors >= 0)
        posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    int status = 0;
    if (spawned == 0) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    std::string printed;
    if (errors >= 0) {
        char buffer[4096];
        lseek(errors, 0, SEEK_SET);
        for (ssize_t n; (n = read(errors, buffer, sizeof buffer)) > 0;)
            printed.append(buffer, static_cast<size_t>(n));
    }
    if (errorFile)
        std::fclose(errorFile);

    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "fixture command failed (" << status << "): " << command << "\n"
                      << printed;
        return false;
    }
    return true;
}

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

std::filesystem::path AudioFixtureFolder::ffmpeg(const std::string& name, const ToolArguments& args) const
{
    const auto out = path(name);
    runTool("ffmpeg", ffmpegQuietly + args + out);
    return out;
}

void AudioFixtureFolder::ffmpeg(const ToolArguments& input, const std::vector<Output>& outputs) const
{
    ToolArguments arguments = ffmpegQuietly + input;
    for (const auto& output : outputs)
        arguments += output.args + path(output.name);
    runTool("ffmpeg", arguments);
}

std::filesystem::path AudioFixtureFolder::ffmpegStreamed(const std::string& name, const ToolArguments& args) const
{
    const auto out = path(name);
    runTool("ffmpeg", ffmpegQuietly + args + "-", out);
    return out;
}

std::filesystem::path AudioFixtureFolder::sox(const std::string& name, const ToolArguments& before,
                                              const ToolArguments& after) const
{
    const auto out = path(name);
    runTool("sox", before + out + after);
    return out;
}

std::filesystem::path AudioFixtureFolder::write(const std::string& name, std::string_view bytes) const
{
    const auto out = path(name);
    std::ofstream(out, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out;
}

std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
