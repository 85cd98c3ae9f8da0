#include "cli/TagWriter.h"

#include "cli/FileCopy.h"
#include "cli/ReplacementCopy.h"
#include "cli/SameAudio.h"
#include "cli/TagFile.h"
#include "files/FileDescriptor.h"

#include <taglib/tdebuglistener.h>

#include <algorithm>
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
    // TagLib keeps only the pointer it is given, so the listener has to outlive every call;
    // call_once lets several threads arrive here together.
    static Silence silence;
    static std::once_flag once;
    std::call_once(once, [] { TagLib::setDebugListener(&silence); });
}

// Starts from a fresh Outcome, so changes and a note gathered before the refusal are not reported.
Outcome leftAlone(std::string reason)
{
    Outcome o;
    o.status = Status::leftAlone;
    o.reason = std::move(reason);
    return o;
}

constexpr std::array kFields{Field::key, Field::bpm, Field::comment};

// A tempo of 0 says nothing; any other text in the field is the user's.
bool holds(const Inspection& file, Field field)
{
    const std::string& value = file.value(field);
    return !value.empty() && !(field == Field::bpm && value == "0");
}

// The values each field should hold. A key or tempo the file holds stays
// unless `overwrite`; the comment only takes the wheel code beside a key
// that is written, and when it is empty or holds nothing but a wheel code.
std::vector<std::pair<Field, std::string>> targets(const Inspection& file, const TagValues::Wanted& wanted,
                                                   bool overwrite, Outcome& outcome)
{
    std::vector<std::pair<Field, std::string>> fields;
    const auto take = [&](Field field, const std::string& value) {
        if (!overwrite && holds(file, field) && file.value(field) != value)
            outcome.kept.push_back({file.name(field), file.value(field)});
        else
            fields.emplace_back(field, value);
    };
    if (wanted.key)
        take(Field::key, *wanted.key);
    else
        outcome.note = "no key written: it holds no tonal content";
    if (wanted.bpm)
        take(Field::bpm, *wanted.bpm);
    const bool keyWritten = !fields.empty() && fields.front().first == Field::key;
    if (wanted.wheelComment && keyWritten) {
        const std::string& comment = file.value(Field::comment);
        if (comment.empty() || TagValues::isWheelCode(comment))
            fields.emplace_back(Field::comment, *wanted.wheelComment);
        else
            outcome.note = file.name(Field::comment) + " kept as it is (it holds other text); the wheel code "
                           + *wanted.wheelComment + " is not written";
    }
    return fields;
}

// Compares chunk by chunk; a file that cannot be read compares unequal.
bool sameBytes(const FileDescriptor& fa, const std::vector<TagFile::Span>& aSpans, const FileDescriptor& fb,
               const std::vector<TagFile::Span>& bSpans)
{
    if (aSpans.size() != bSpans.size())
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
            if (!readsWhole(fa, bufferA.get(), n, aSpans[i].offset + done)
                || !readsWhole(fb, bufferB.get(), n, bSpans[i].offset + done)
                || std::memcmp(bufferA.get(), bufferB.get(), n) != 0)
                return false;
            done += std::int64_t(n);
        }
    }
    return true;
}

using Fields = std::vector<std::pair<Field, std::string>>;

// Sets `fields` through TagLib in the file open as `file`; the failure says
// why, with the system's reason where a read or write failed.
Result<void, Failure> edit(const FileDescriptor& file, TagFile::Format format, const Fields& fields)
{
    auto opened = TagFile::open(file.get(), format, TagFile::Access::readWrite);
    if (!opened)
        return Failure{"TagLib cannot read its copy"};
    TagFile& tags = *opened.value();
    for (const auto& [field, value] : fields)
        tags.set(field, value);
    const bool saved = tags.save();
    if (const int error = tags.ioError(); error != 0)
        return Failure::system("TagLib could not save its tags", error);
    if (!saved)
        return Failure{"TagLib could not save its tags"};
    return {};
}

// The rehearsal of exactly this write, if one was made.
const Rehearsal* rehearsed(const Inspection& file, const TagValues::Wanted& wanted, const Options& options)
{
    if (!file.rehearsal)
        return nullptr;
    const Rehearsal& r = *file.rehearsal;
    const bool same = r.wanted.key == wanted.key && r.wanted.bpm == wanted.bpm
                      && r.wanted.wheelComment == wanted.wheelComment && r.options.dryRun == options.dryRun
                      && r.options.overwrite == options.overwrite;
    return same ? &r : nullptr;
}

// The unnamed copy of a rehearsal, in the file's own folder (so that the
// kernel can share its blocks with the original); nothing when the file
// system has no unnamed files or the file is no longer the one inspected.
struct Scratch {
    FileDescriptor original;
    FileDescriptor copy;
};

std::optional<Scratch> scratchCopy(const Inspection& file)
{
    auto folder = FileDescriptor::open(file.target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (!folder)
        return std::nullopt;
    auto original = FileDescriptor::openIn(folder.value().get(), file.target.filename().c_str(), O_RDONLY | O_NONBLOCK);
    struct stat status {};
    if (!original || ::fstat(original.value().get(), &status) != 0 || !file.identity.confirm(status))
        return std::nullopt;
    auto copy = FileDescriptor(::openat(folder.value().get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!copy.isOpen() || copyFileContents(original.value().get(), copy.get(), status.st_size) != 0)
        return std::nullopt;
    return Scratch{std::move(original).value(), std::move(copy)};
}
} // namespace

bool Inspection::holdsKeyAndTempo() const { return holds(*this, Field::key) && holds(*this, Field::bpm); }

Inspection inspect(const std::filesystem::path& path)
{
    silenceTagLib();
    Inspection file;
    file.format = TagFile::formatOf(path);
    if (file.format == TagFile::Format::none)
        return file;

    // The file itself, not a link to it: the copy goes beside the file, and
    // the rename must replace the file, not the link.
    std::array<char, PATH_MAX> resolved{};
    if (!::realpath(path.c_str(), resolved.data())) {
        file.found = Failure::system("cannot be found", errno);
        return file;
    }
    file.target = resolved.data();
    struct stat status {};
    if (::stat(file.target.c_str(), &status) != 0) {
        file.found = Failure::system("cannot be looked at", errno);
        return file;
    }
    file.identity = FileIdentity::of(status);

    // No write permission bit counts even for root, who may write anyway.
    if ((status.st_mode & 0222) == 0)
        file.writable = Failure{"read-only"};
    else if (::access(file.target.c_str(), W_OK) != 0)
        file.writable = Failure::system("read-only", errno);
    // A new file in its place would part it from its other names.
    else if (status.st_nlink > 1)
        file.writable = Failure{"it has other hard links, which would keep the old tags"};

    auto opened = TagFile::open(file.target, file.format);
    if (!opened) {
        file.readable = opened.error();
        return file;
    }
    TagFile& tags = *opened.value();
    for (const Field field : kFields) {
        file.names[std::size_t(field)] = tags.name(field);
        file.values[std::size_t(field)] = tags.get(field);
    }
    file.safe = tags.safeToRewrite();
    file.audio = tags.audioSpans();
    file.properties = tags.properties();
    return file;
}

void rehearse(Inspection& file, const TagValues::Wanted& wanted, const Options& options)
{
    silenceTagLib();
    file.rehearsal.reset();
    if (options.dryRun || file.format == TagFile::Format::none || !file.found || !file.readable || !file.writable
        || !file.safe || !file.audio || !file.properties)
        return;
    Outcome ignored;
    const Fields fields = targets(file, wanted, options.overwrite, ignored);
    if (std::none_of(fields.begin(), fields.end(),
                     [&](const auto& field) { return file.value(field.first) != field.second; }))
        return;
    auto scratch = scratchCopy(file);
    if (!scratch || !edit(scratch->copy, file.format, fields))
        return;
    Rehearsal r{wanted, options, std::nullopt, std::nullopt};
    if (auto same = SameAudio::check(scratch->original, scratch->copy); !same) {
        r.refused = same.error();
    } else {
        auto digest = FileDigest::of(scratch->copy);
        if (!digest)
            return;
        r.proven = digest.value();
    }
    file.rehearsal = std::move(r);
}

Outcome write(const Inspection& before, const TagValues::Wanted& wanted, const Options& options)
{
    silenceTagLib();
    if (before.format == TagFile::Format::none) {
        Outcome o;
        o.status = Status::notTagged;
        o.reason = "format has no tag block TagLib writes";
        return o;
    }
    if (!before.found)
        return leftAlone(before.found.error().reason);
    if (auto same = before.identity.confirm(before.target); !same)
        return leftAlone(same.error().reason);
    if (!before.readable)
        return leftAlone(before.readable.error().reason);

    Outcome outcome;
    const auto fields = targets(before, wanted, options.overwrite, outcome);
    for (const auto& [field, value] : fields)
        if (const std::string& was = before.value(field); was != value)
            outcome.changes.push_back({before.name(field), was, value});
    if (outcome.changes.empty()) {
        outcome.status = Status::unchanged;
        return outcome;
    }
    if (!options.dryRun && !before.writable)
        return leftAlone(before.writable.error().reason);
    if (!before.safe)
        return leftAlone(before.safe.error().reason);
    if (!before.audio || !before.properties)
        return leftAlone("TagLib cannot tell where its audio lies");
    if (options.dryRun) {
        outcome.status = Status::wouldWrite;
        return outcome;
    }

    const Rehearsal* rehearsal = rehearsed(before, wanted, options);
    if (rehearsal && rehearsal->refused)
        return leftAlone(rehearsal->refused->reason);
    if (rehearsal && !rehearsal->proven)
        rehearsal = nullptr;

    auto made = ReplacementCopy::make(before.target, before.identity);
    if (!made)
        return leftAlone(made.error().reason);
    ReplacementCopy& copy = made.value();
    // The copy is edited and read back through the descriptor its creation
    // returned: a name in a folder others may write can be swapped for a
    // link at any moment, and TagLib would follow it.
    if (auto edited = edit(copy.copy(), before.format, fields); !edited)
        return leftAlone(edited.error().reason);
    // Read back afresh, so that what is compared is what the copy holds.
    {
        auto readBack = TagFile::open(copy.copy().get(), before.format, TagFile::Access::readOnly);
        if (!readBack)
            return leftAlone("the rewritten copy does not read back");
        const TagFile& written = *readBack.value();
        for (const auto& [field, value] : fields)
            if (written.get(field) != value)
                return leftAlone("the rewritten copy does not read back " + written.name(field));
        const auto writtenAudio = readBack.value()->audioSpans();
        if (written.properties() != before.properties || !writtenAudio
            || !sameBytes(copy.original(), *before.audio, copy.copy(), *writtenAudio))
            return leftAlone("the rewritten copy's audio differs from the original's");
    }
    // The decode that proves the audio unchanged, unless the rehearsal on the
    // analysing worker made it already and this copy came out as that one.
    const auto digest = rehearsal ? FileDigest::of(copy.copy()) : Result<FileDigest, Failure>(Failure{});
    if (!digest || digest.value() != *rehearsal->proven)
        if (auto same = SameAudio::check(copy.original(), copy.copy()); !same)
            return leftAlone(same.error().reason);

    if (auto committed = copy.commit(); !committed) {
        if (!copy.replaced())
            return leftAlone(committed.error().reason);
        outcome.reason = committed.error().reason;
    }
    outcome.status = Status::written;
    return outcome;
}

} // namespace TagWriter
