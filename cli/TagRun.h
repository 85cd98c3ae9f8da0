#pragma once

#include "cli/CliOptions.h"
#include "cli/FileIdentity.h"
#include "cli/OrderedRun.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <mutex>

// The tag-writing half of a --write-tags run, from the look at each file
// before its analysis to the line saying what became of its tags.
//
// analyser() runs on the workers: it takes each file's identity before the
// analysis reads it. write() runs on the delivering thread, once per
// analysed file: tags go only into the content they were found from, and
// each file's identity is forgotten once its tags are written.
class TagRun {
public:
    // Says one thing about one file on standard error.
    using Say = std::function<void(const QString& path, const QByteArray& what)>;

    TagRun(const CliOptions::Run& options, Say say);

    // `analyse`, with each file's identity taken first. Safe from several
    // threads; lives as long as this object.
    OrderedRun::Analyser analyser(OrderedRun::Analyser analyse);

    // Writes the analysis into the file's tags and says what was done; false
    // when the tags were not written as asked.
    bool write(const QString& path, const TrackAnalysis& analysis);

private:
    const CliOptions::Run& m_options;
    Say m_say;
    std::mutex m_mutex; // guards m_identities
    QHash<QString, Result<FileIdentity, Failure>> m_identities;
};
