/*
 * Runs command-line audio tools to make fixture files in a temporary folder that lives as long as
 * its AudioFixtureFolder. Arguments stay a list and reach the program without a shell, so quotes
 * and wildcards have no special meaning. Both runTool and toolOutput go through spawnTool, which
 * collects the exit status and standard error; runTool reports trouble as a test failure, while
 * toolOutput only returns nothing. The folder's ffmpeg and sox methods return the path whether or
 * not the run succeeded.
 */
#include "tests/support/AudioFixtureFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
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

// Splits at whitespace only: "-v error" becomes two arguments, and quotes stay part of the words.
// An argument that contains a space has to come through whole().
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

namespace {

struct Finished {
    std::string command; // as a shell would show it, for messages
    int spawnError = 0;  // posix_spawnp's; 0 when the program started
    int status = 0;      // as waitpid gives it
    std::string printed; // its standard error
};

std::string readBack(std::FILE* file)
{
    std::string text;
    if (!file)
        return text;
    // The child wrote through a duplicate of this descriptor, which shares its file offset, so the
    // position is at the end of the output until it is rewound.
    char buffer[4096];
    std::rewind(file);
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    return text;
}

// Other children started meanwhile must not inherit the file.
std::FILE* closedOnExec(std::FILE* file)
{
    if (file)
        fcntl(fileno(file), F_SETFD, FD_CLOEXEC);
    return file;
}

// Runs `program` from the PATH with `arguments`, standard input /dev/null,
// standard output into `output` (a descriptor), standard error kept.
Finished spawnTool(const std::string& program, const ToolArguments& arguments, int output)
{
    Finished finished;
    finished.command = program;
    std::string name = program;
    std::vector<char*> argv{name.data()};
    // posix_spawnp takes pointers to mutable chars, hence the copies. `argv` points into `name`
    // and `list`, so neither may change or go away before the spawn.
    std::vector<std::string> list = arguments.list();
    for (std::string& argument : list) {
        argv.push_back(argument.data());
        finished.command += " " + argument;
    }
    argv.push_back(nullptr);

    // Standard error goes into a file that is gone once closed, read back for
    // the message.
    std::FILE* errorFile = closedOnExec(std::tmpfile());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The duplicate made by dup2 does not carry the close-on-exec flag, so the child keeps its
    // standard output and error while the original descriptors close.
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    if (errorFile)
        posix_spawn_file_actions_adddup2(&actions, fileno(errorFile), STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    finished.spawnError = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (finished.spawnError == 0) {
        // A signal can interrupt the wait; trying again keeps the child from being left unreaped
        // and its status from being read too early.
        while (waitpid(pid, &finished.status, 0) < 0 && errno == EINTR) {
        }
    }
    finished.printed = readBack(errorFile);
    if (errorFile)
        std::fclose(errorFile);
    return finished;
}

// A program ended by a signal has no exit code, so WIFEXITED has to hold before WEXITSTATUS means
// anything.
bool exitedWell(const Finished& finished)
{
    return finished.spawnError == 0 && WIFEXITED(finished.status) && WEXITSTATUS(finished.status) == 0;
}

} // namespace

// An empty `output` discards what the program prints; otherwise the file is created or emptied
// before the program starts, so a failed run can leave it empty or partial.
bool runTool(const std::string& program, const ToolArguments& arguments, const std::filesystem::path& output)
{
    const std::string out = output.empty() ? std::string("/dev/null") : output.string();
    const int descriptor = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        ADD_FAILURE() << "cannot open " << out << ": " << std::strerror(errno);
        return false;
    }
    const Finished finished = spawnTool(program, arguments, descriptor);
    ::close(descriptor);
    if (finished.spawnError != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(finished.spawnError);
        return false;
    }
    if (!exitedWell(finished)) {
        // This is the raw wait status, not the exit code: on Linux, exit code 1 shows as 256.
        ADD_FAILURE() << "fixture command failed (" << finished.status << "): " << finished.command << "\n"
                      << finished.printed;
        return false;
    }
    return true;
}

// Adds no test failure, so a caller can ask a tool something and cope with its absence. An empty
// string means that the tool succeeded and printed nothing.
std::optional<std::string> toolOutput(const std::string& program, const ToolArguments& arguments)
{
    std::FILE* outputFile = closedOnExec(std::tmpfile());
    if (!outputFile)
        return std::nullopt;
    const Finished finished = spawnTool(program, arguments, fileno(outputFile));
    std::string printed = readBack(outputFile);
    std::fclose(outputFile);
    if (!exitedWell(finished))
        return std::nullopt;
    return printed;
}

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty entry in PATH means the current folder: "/usr/bin::/opt" looks in "." second.
        // Folders pass the X_OK check too, hence the test for a directory.
        const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
            return true;
    }
    return false;
}

AudioFixtureFolder::AudioFixtureFolder()
{
    // mkdtemp replaces the six X in place, so `pattern` holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "zovra-decode-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot create a temporary folder";
    m_folder = pattern;
}

AudioFixtureFolder::~AudioFixtureFolder()
{
    // With an error code, remove_all reports a failed clean-up without throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::filesystem::path AudioFixtureFolder::ffmpeg(const std::string& name, const ToolArguments& args) const
{
    auto out = path(name);
    runTool("ffmpeg", ffmpegQuietly + args + out);
    return out;
}

// One run decodes the input once and writes several files: ffmpeg applies the options in front of
// each output name to that output alone.
void AudioFixtureFolder::ffmpeg(const ToolArguments& input, const std::vector<Output>& outputs) const
{
    ToolArguments arguments = ffmpegQuietly + input;
    for (const auto& output : outputs)
        arguments += output.args + path(output.name);
    runTool("ffmpeg", arguments);
}

// With "-" ffmpeg writes to standard output, which it cannot seek in the usual way of a named
// output, so `args` must name the format; there is no file extension to infer it from.
std::filesystem::path AudioFixtureFolder::ffmpegStreamed(const std::string& name, const ToolArguments& args) const
{
    auto out = path(name);
    runTool("ffmpeg", ffmpegQuietly + args + "-", out);
    return out;
}

// sox reads its command line by position: inputs and format options go in `before`, effects follow
// the output name in `after`.
std::filesystem::path AudioFixtureFolder::sox(const std::string& name, const ToolArguments& before,
                                              const ToolArguments& after) const
{
    auto out = path(name);
    runTool("sox", before + out + after);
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
