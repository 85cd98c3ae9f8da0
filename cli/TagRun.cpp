#include "cli/TagRun.h"

#include "cli/TagWriter.h"
#include "cli/TerminalText.h"
#include "files/LocalPath.h"

#include <optional>

namespace {

QByteArray shown(const std::string& text) { return TerminalText::escaped(QString::fromStdString(text)); }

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

OrderedRun::Analyser TagRun::analyser(OrderedRun::Analyser analyse)
{
    return [this, analyse = std::move(analyse)](const QString& path) {
        auto identity = FileIdentity::of(LocalPath::toFileSystem(path));
        {
            const std::lock_guard lock(m_mutex);
            m_identities.insert(path, std::move(identity));
        }
        return analyse(path);
    };
}

bool TagRun::write(const QString& path, const TrackAnalysis& analysis)
{
    std::optional<Result<FileIdentity, Failure>> before;
    {
        const std::lock_guard lock(m_mutex);
        if (const auto it = m_identities.constFind(path); it != m_identities.constEnd()) {
            before = *it;
            m_identities.erase(it);
        }
    }
    TagWriter::Outcome outcome;
    if (before && before->ok())
        outcome = TagWriter::write(LocalPath::toFileSystem(path), TagValues::from(analysis, m_options.keyFormat),
                                   before->value(), m_options.dryRun);
    else
        outcome.reason = "could not be looked at before its analysis";

    const bool quiet = m_options.quiet;
    const auto say = [&](const QByteArray& what) { m_say(path, what); };
    if (!outcome.note.empty() && !quiet)
        say("note: " + shown(outcome.note));
    switch (outcome.status) {
    case TagWriter::Status::written:
        if (!quiet)
            say("tags written: " + changesText(outcome.changes));
        if (!outcome.reason.empty())
            say(shown(outcome.reason));
        return outcome.reason.empty();
    case TagWriter::Status::wouldWrite:
        say("would write: " + changesText(outcome.changes));
        return true;
    case TagWriter::Status::unchanged:
        if (!quiet)
            say("tags already hold these values");
        return true;
    case TagWriter::Status::notTagged:
        say("not tagged: " + shown(outcome.reason));
        return false;
    case TagWriter::Status::leftAlone:
        say("left alone: " + shown(outcome.reason));
        return false;
    }
    return false;
}
