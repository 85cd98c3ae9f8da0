/*
 * Carries each file's inspection from the worker that analysed it to the thread that writes its
 * tags, through a table keyed by path and guarded by a mutex. The callable made by analyser()
 * inspects, analyses, rehearses and then stores the inspection; write() takes it out again, hands
 * it to TagWriter and turns the outcome into messages and a success flag. A path must therefore
 * have passed through that callable before write() is called for it, with the same spelling of the
 * path.
 */
#include "cli/TagRun.h"

#include "cli/TagWriter.h"
#include "cli/TerminalText.h"
#include "files/LocalPath.h"
#include "files/ReplacementFile.h"

#include <optional>

namespace {

QByteArray shown(const std::string& text) { return TerminalText::escaped(QString::fromStdString(text)); }

// Joins the changes into one line, such as TKEY "" -> "Am", TBPM "120" -> "128"; an absent field
// shows as empty quotes.
QByteArray changesText(const std::vector<TagWriter::Change>& changes)
{
    QByteArray text;
    for (const TagWriter::Change& c : changes) {
        if (!text.isEmpty())
            text += ", ";
        text += shown(c.field) + " \"" + shown(c.before) + "\" -> \"" + shown(c.after) + '"';
    }
    return text;
}

} // namespace

TagRun::TagRun(const CliOptions::Run& options, Say say) : m_options(options), m_say(std::move(say)) {}

std::function<TagRun::Finding(const QString&)> TagRun::analyser(OrderedRun::Analyser analyse)
{
    return [this, analyse = std::move(analyse)](const QString& path) -> Finding {
        TagWriter::Inspection look = TagWriter::inspect(LocalPath::toFileSystem(path));
        // Returns before anything is stored in m_looks, so write() has no inspection to work from
        // for such a file.
        if (!m_options.overwrite && look.holdsKeyAndTempo())
            return AlreadyTagged{look.name(TagFile::Field::key), look.value(TagFile::Field::key),
                                 look.name(TagFile::Field::bpm), look.value(TagFile::Field::bpm)};
        Result<TrackAnalysis> analysis = analyse(path);
        // Here, on the worker, the rewrite is tried out and its audio decoded
        // against the original's, so that write() need not decode.
        if (analysis.ok())
            TagWriter::rehearse(look, TagValues::from(analysis.value(), m_options.keyFormat), writerOptions());
        {
            // Held for the insert alone: inspection, analysis and rehearsal are slow and run
            // outside the lock, so workers do not wait for one another.
            const std::lock_guard lock(m_mutex);
            m_looks.insert(path, std::move(look));
        }
        return analysis;
    };
}

TagWriter::Options TagRun::writerOptions() const
{
    return {.dryRun = m_options.dryRun, .overwrite = m_options.overwrite};
}

void TagRun::sayAlreadyTagged(const QString& path, const AlreadyTagged& tags) const
{
    if (!m_options.quiet)
        m_say(path, "already tagged, not analysed: " + shown(tags.keyField) + " \"" + shown(tags.key) + "\", "
                        + shown(tags.bpmField) + " \"" + shown(tags.bpm) + "\" (--overwrite replaces them)");
}

void TagRun::removeLeftovers(const std::filesystem::path& target)
{
    const QString folder = LocalPath::fromFileSystem(target.parent_path());
    if (m_foldersCleared.contains(folder))
        return;
    // Marked before the removal starts, so a folder is gone through once per run even when nothing
    // is found there.
    m_foldersCleared.insert(folder);
    // A minute: a copy that is still being written changes more often, and
    // one open in any process is kept whatever its age.
    for (const QString& removed : ReplacementFile::removeLeftovers(folder, std::chrono::minutes(1)))
        m_say(removed, "removed, a copy left by an interrupted run");
}

bool TagRun::write(const QString& path, const TrackAnalysis& analysis)
{
    std::optional<TagWriter::Inspection> before;
    {
        // The inspection is moved out under the lock and used after it is released, so the rewrite
        // does not hold up workers storing theirs. Erasing it means a second write() for the same
        // path needs a new analysis first.
        const std::lock_guard lock(m_mutex);
        if (const auto it = m_looks.find(path); it != m_looks.end()) {
            before = std::move(*it);
            m_looks.erase(it);
        }
    }
    if (!before) {
        m_say(path, "left alone: could not be looked at before its analysis");
        return false;
    }
    if (!m_options.dryRun && before->found)
        removeLeftovers(before->target);
    // Derived exactly as for the rehearsal. TagWriter::write() uses a rehearsal only when its
    // values and options equal these; otherwise it decodes the audio again on this thread.
    const TagValues::Wanted wanted = TagValues::from(analysis, m_options.keyFormat);
    const TagWriter::Outcome outcome = TagWriter::write(*before, wanted, writerOptions());

    const bool quiet = m_options.quiet;
    const auto say = [&](const QByteArray& what) { m_say(path, what); };
    if (!outcome.note.empty() && !quiet)
        say("note: " + shown(outcome.note));
    if (!quiet)
        for (const TagWriter::Kept& kept : outcome.kept)
            say("kept " + shown(kept.field) + " \"" + shown(kept.value) + "\" (--overwrite replaces it)");
    switch (outcome.status) {
    case TagWriter::Status::written:
        if (!quiet)
            say("tags written: " + changesText(outcome.changes));
        // The file has been replaced, but the reason says why that may not have reached the disk,
        // so it is told even when quiet and counts as a failure.
        if (!outcome.reason.empty())
            say(shown(outcome.reason));
        return outcome.reason.empty();
    case TagWriter::Status::wouldWrite:
        say("would write: " + changesText(outcome.changes));
        return true;
    case TagWriter::Status::unchanged:
        // Kept values and a missing key have been named already.
        if (!quiet && outcome.kept.empty() && wanted.key)
            say("tags already hold these values");
        return true;
    case TagWriter::Status::notTagged: // the format's, not a failure
        if (!quiet)
            say("not tagged: " + shown(outcome.reason));
        return true;
    case TagWriter::Status::leftAlone:
        say("left alone: " + shown(outcome.reason));
        return false;
    }
    return false;
}
