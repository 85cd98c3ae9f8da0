#include "cli/TagWriter.h"

#include "cli/ReplacementCopy.h"
#include "cli/TagFile.h"
#include "files/FileDescriptor.h"

#include <taglib/tdebuglistener.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TagWriter {

namespace {

using Field = TagFile::Field;

// TagLib reports damaged tags on standard error, in text taken from the
// file; the writer says what matters itself.
class Silence : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String&) override {}
};

void silenceTagLib()
{
    static Silence silence;
    static std::once_flag once;
    std::call_once(once, [] { TagLib::setDebugListener(&silence); });
}

Outcome leftAlone(std::string reason)
{
    Outcome o;
    o.status = Status::leftAlone;
    o.reason = std::move(reason);
    return o;
}

// The values each field should hold. The comment only takes the wheel code
// when it is empty or holds nothing but a wheel code.
std::vector<std::pair<Field, std::string>> targets(const TagFile& file, const TagValues::Wanted& wanted,
                                                   std::string* note)
{
    std::vector<std::pair<Field, std::string>> fields{{Field::key, wanted.key}};
    if (wanted.bpm)
        fields.emplace_back(Field::bpm, *wanted.bpm);
    if (wanted.wheelComment) {
        const std::string comment = file.get(Field::comment);
        if (comment.empty() || TagValues::isWheelCode(comment))
            fields.emplace_back(Field::comment, *wanted.wheelComment);
        else
            *note = file.name(Field::comment) + " kept as it is (it holds other text); the wheel code "
                    + *wanted.wheelComment + " is not written";
    }
    return fields;
}

// Compares chunk by chunk; a file that cannot be read compares unequal.
bool sameBytes(const std::filesystem::path& a, const std::vector<TagFile::Span>& aSpans,
               const std::filesystem::path& b, const std::vector<TagFile::Span>& bSpans)
{
    if (aSpans.size() != bSpans.size())
        return false;
    auto fa = FileDescriptor::open(a.c_str(), O_RDONLY);
    auto fb = FileDescriptor::open(b.c_str(), O_RDONLY);
    if (!fa || !fb)
        return false;
    constexpr std::size_t chunk = 1 << 20;
    auto bufferA = std::make_unique<char[]>(chunk);
    auto bufferB = std::make_unique<char[]>(chunk);
    const auto readsWhole = [](const FileDescriptor& fd, char* into, std::size_t n, std::int64_t at) {
        const auto got = fd.preadFully(into, n, off_t(at));
        return got && got.value() == n;
    };
    for (std::size_t i = 0; i < aSpans.size(); ++i) {
        if (aSpans[i].length != bSpans[i].length)
            return false;
        for (std::int64_t done = 0; done < aSpans[i].length;) {
            const auto n = std::size_t(std::min<std::int64_t>(chunk, aSpans[i].length - done));
            if (!readsWhole(fa.value(), bufferA.get(), n, aSpans[i].offset + done)
                || !readsWhole(fb.value(), bufferB.get(), n, bSpans[i].offset + done)
                || std::memcmp(bufferA.get(), bufferB.get(), n) != 0)
                return false;
            done += std::int64_t(n);
        }
    }
    return true;
}

} // namespace

Outcome write(const std::filesystem::path& path, const TagValues::Wanted& wanted, const FileIdentity& analysed,
              bool dryRun)
{
    silenceTagLib();
    const TagFile::Format format = TagFile::formatOf(path);
    if (format == TagFile::Format::none) {
        Outcome o;
        o.status = Status::notTagged;
        o.reason = "format has no tag block TagLib writes";
        return o;
    }

    // The file itself, not a link to it: the copy goes beside the file, and
    // the rename must replace the file, not the link.
    std::array<char, PATH_MAX> resolved{};
    if (!::realpath(path.c_str(), resolved.data()))
        return leftAlone(Failure::system("cannot be found", errno).reason);
    const std::filesystem::path target(resolved.data());
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0)
        return leftAlone(Failure::system("cannot be looked at", errno).reason);
    if (auto same = analysed.confirm(status); !same)
        return leftAlone(same.error().reason);
    if (!dryRun) {
        // No write permission bit counts even for root, who may write anyway.
        if ((status.st_mode & 0222) == 0)
            return leftAlone("read-only");
        if (::access(target.c_str(), W_OK) != 0)
            return leftAlone(Failure::system("read-only", errno).reason);
        // A new file in its place would part it from its other names.
        if (status.st_nlink > 1)
            return leftAlone("it has other hard links, which would keep the old tags");
    }

    auto opened = TagFile::open(target, format);
    if (!opened)
        return leftAlone(opened.error().reason);
    std::unique_ptr<TagFile> original = std::move(opened).value();
    Outcome outcome;
    const auto fields = targets(*original, wanted, &outcome.note);
    for (const auto& [field, value] : fields)
        if (const std::string before = original->get(field); before != value)
            outcome.changes.push_back({original->name(field), before, value});
    if (outcome.changes.empty()) {
        outcome.status = Status::unchanged;
        return outcome;
    }
    if (auto safe = original->safeToRewrite(); !safe)
        return leftAlone(safe.error().reason);
    const auto audio = original->audioSpans();
    const auto properties = original->properties();
    if (!audio || !properties)
        return leftAlone("TagLib cannot tell where its audio lies");
    if (dryRun) {
        outcome.status = Status::wouldWrite;
        return outcome;
    }
    original.reset();

    auto made = ReplacementCopy::make(target, analysed);
    if (!made)
        return leftAlone(made.error().reason);
    ReplacementCopy& copy = made.value();
    {
        auto reopened = TagFile::open(copy.path(), format);
        if (!reopened)
            return leftAlone("TagLib cannot read its copy");
        std::unique_ptr<TagFile> edited = std::move(reopened).value();
        for (const auto& [field, value] : fields)
            edited->set(field, value);
        if (!edited->save())
            return leftAlone("TagLib could not save its tags");
    }
    // Read back from the disk: TagLib does not report a failed write, so a
    // full disk shows here as missing values or audio bytes that differ.
    auto readBack = TagFile::open(copy.path(), format);
    if (!readBack)
        return leftAlone("the rewritten copy does not read back");
    std::unique_ptr<TagFile> written = std::move(readBack).value();
    for (const auto& [field, value] : fields)
        if (written->get(field) != value)
            return leftAlone("the rewritten copy does not read back " + written->name(field));
    const auto writtenAudio = written->audioSpans();
    if (written->properties() != properties || !writtenAudio || !sameBytes(target, *audio, copy.path(), *writtenAudio))
        return leftAlone("the rewritten copy's audio differs from the original's");
    written.reset();

    if (auto committed = copy.commit(); !committed) {
        if (!copy.replaced())
            return leftAlone(committed.error().reason);
        outcome.reason = committed.error().reason;
    }
    outcome.status = Status::written;
    return outcome;
}

} // namespace TagWriter
