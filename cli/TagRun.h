#pragma once

#include "cli/CliOptions.h"
#include "cli/TagWriter.h"
#include "cli/OrderedRun.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <mutex>
#include <string>
#include <variant>

// The tag-writing half of a --write-tags run, from the look at each file
// before its analysis to the line saying what became of its tags.
//
// analyser() runs on the workers: it looks at each file once before the
// analysis reads it (its identity, its tags, where its audio lies), and after
// the analysis rehearses the rewrite, so that the decode proving the audio
// unchanged runs on the workers too. A file
// that already holds a key and a tempo of its own is not analysed at all
// unless they are to be overwritten, so that a run over a tagged library
// costs little more than reading its tags. write() runs on the delivering
// thread, once per analysed file: tags go only into the content they were
// found from, and each file's look is forgotten once its tags are written.
// Before the first file of a folder is written, the copies that a killed or
// crashed run left there are removed, and named.
class TagRun {
public:
    // Says one thing about one file on standard error.
    using Say = std::function<void(const QString& path, const QByteArray& what)>;

    // The key and tempo a file was found holding, which made its analysis needless.
    struct AlreadyTagged {
        std::string keyField, key;
        std::string bpmField, bpm;
    };
    using Finding = std::variant<Result<TrackAnalysis>, AlreadyTagged>;

    TagRun(const CliOptions::Run& options, Say say);

    // `analyse`, with each file looked at first. Safe from several threads;
    // lives as long as this object.
    std::function<Finding(const QString&)> analyser(OrderedRun::Analyser analyse);

    // Writes the analysis into the file's tags and says what was done; false
    // when the tags were not written as asked.
    bool write(const QString& path, const TrackAnalysis& analysis);

    // Says, unless quiet, which tags made the analysis of `path` needless.
    void sayAlreadyTagged(const QString& path, const AlreadyTagged& tags) const;

private:
    const CliOptions::Run& m_options;
    Say m_say;
    // Once per folder written into: what interrupted runs left there.
    void removeLeftovers(const std::filesystem::path& target);
    TagWriter::Options writerOptions() const;

    std::mutex m_mutex; // guards m_looks
    QHash<QString, TagWriter::Inspection> m_looks;
    QSet<QString> m_foldersCleared; // delivering thread only
};
