#include "cli/TagWriter.h"

#include "cli/ReplacementCopy.h"
#include "cli/TagFile.h"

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

std::string systemReason(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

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

bool sameBytes(const std::filesystem::path& a, const std::vector<TagFile::Span>& aSpans,
               const std::filesystem::path& b, const std::vector<TagFile::Span>& bSpans)
{
    if (aSpans.size() != bSpans.size())
        return false;
    const int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
    const int fb = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
    bool same = fa >= 0 && fb >= 0;
    constexpr std::size_t chunk = 1 << 20;
    auto bufferA = std::make_unique<char[]>(chunk);
    auto bufferB = std::make_unique<char[]>(chunk);
    for (std::size_t i = 0; same && i < aSpans.size(); ++i) {
        same = aSpans[i].length == bSpans[i].length;
        for (std::int64_t done = 0; same && done < aSpans[i].length;) {
            const auto n = std::size_t(std::min<std::int64_t>(chunk, aSpans[i].length - done));
            same = ::pread(fa, bufferA.get(), n, off_t(aSpans[i].offset + done)) == ssize_t(n)
                   && ::pread(fb, bufferB.get(), n, off_t(bSpans[i].offset + done)) == ssize_t(n)
                   && std::memcmp(bufferA.get(), bufferB.get(), n) == 0;
            done += std::int64_t(n);
        }
    }
    if (fa >= 0)
        ::close(fa);
    if (fb >= 0)
        ::close(fb);
    return same;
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
        return leftAlone(systemReason("cannot be found", errno));
    const std::filesystem::path target(resolved.data());
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0)
        return leftAlone(systemReason("cannot be looked at", errno));
    if (!(FileIdentity::of(status) == analysed))
        return leftAlone("changed since it was analysed");
    if (!dryRun) {
        // No write permission bit counts even for root, who may write anyway.
        if ((status.st_mode & 0222) == 0)
            return leftAlone("read-only");
        if (::access(target.c_str(), W_OK) != 0)
            return leftAlone(systemReason("read-only", errno));
        // A new file in its place would part it from its other names.
        if (status.st_nlink > 1)
            return leftAlone("it has other hard links, which would keep the old tags");
    }

    std::unique_ptr<TagFile> original = TagFile::open(target, format);
    if (!original)
        return leftAlone("TagLib cannot read it as the format its name says");
    Outcome outcome;
    const auto fields = targets(*original, wanted, &outcome.note);
    for (const auto& [field, value] : fields)
        if (const std::string before = original->get(field); before != value)
            outcome.changes.push_back({original->name(field), before, value});
    if (outcome.changes.empty()) {
        outcome.status = Status::unchanged;
        return outcome;
    }
    if (const auto unsafe = original->unsafeToRewrite())
        return leftAlone(*unsafe);
    const auto audio = original->audioSpans();
    const auto properties = original->properties();
    if (!audio || !properties)
        return leftAlone("TagLib cannot tell where its audio lies");
    if (dryRun) {
        outcome.status = Status::wouldWrite;
        return outcome;
    }
    original.reset();

    ReplacementCopy copy(target, analysed);
    if (!copy.error().empty())
        return leftAlone(copy.error());
    {
        std::unique_ptr<TagFile> edited = TagFile::open(copy.path(), format);
        if (!edited)
            return leftAlone("TagLib cannot read its copy");
        for (const auto& [field, value] : fields)
            edited->set(field, value);
        if (!edited->save())
            return leftAlone("TagLib could not save its tags");
    }
    // Read back from the disk: TagLib does not report a failed write, so a
    // full disk shows here as missing values or audio bytes that differ.
    std::unique_ptr<TagFile> written = TagFile::open(copy.path(), format);
    if (!written)
        return leftAlone("the rewritten copy does not read back");
    for (const auto& [field, value] : fields)
        if (written->get(field) != value)
            return leftAlone("the rewritten copy does not read back " + written->name(field));
    const auto writtenAudio = written->audioSpans();
    if (written->properties() != properties || !writtenAudio || !sameBytes(target, *audio, copy.path(), *writtenAudio))
        return leftAlone("the rewritten copy's audio differs from the original's");
    written.reset();

    if (std::string error = copy.commit(); !error.empty()) {
        if (!copy.replaced())
            return leftAlone(error);
        outcome.reason = std::move(error);
    }
    outcome.status = Status::written;
    return outcome;
}

} // namespace TagWriter
