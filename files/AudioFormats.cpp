/*
 * Answers questions about audio formats from one constant table, so a new row reaches the lookup
 * and both lists alike. A file name leads to its row by extension, the row's tag kind leads to the
 * field names, and the two list functions flatten a column in row order. The table never changes
 * at run time, so the calls need no order.
 */
#include "files/AudioFormats.h"

#include <array>

namespace AudioFormats {

namespace {

using enum Tags;

// ALAC and AAC share the MPEG-4 container (m4a, mp4, m4b, alac); FFmpeg tells
// them apart by content. An .ogg or .oga file may hold Vorbis or Opus; both
// keep Vorbis comments.
constexpr std::array formats{
    Format{"wav", "WAV (RIFF)", id3Wav, "audio/wav;audio/x-wav;audio/vnd.wave"},
    Format{"wave", "WAV (RIFF)", id3Wav, "audio/x-wav"},
    Format{"mp3", "MP3", id3Mpeg, "audio/mpeg;audio/mp3;audio/x-mp3"},
    Format{"m4a", "MPEG-4 (AAC or ALAC)", mp4Atoms, "audio/mp4;audio/x-m4a;audio/m4a"},
    Format{"mp4", "MPEG-4 (AAC or ALAC)", mp4Atoms, "video/mp4"},
    Format{"m4b", "MPEG-4 audiobook", mp4Atoms, "audio/x-m4b"},
    Format{"alac", "MPEG-4 (ALAC)", mp4Atoms, "audio/mp4"},
    Format{"aac", "AAC (ADTS)", none, "audio/aac;audio/x-aac"},
    Format{"aif", "AIFF", id3Aiff, "audio/x-aiff"},
    Format{"aiff", "AIFF", id3Aiff, "audio/x-aiff"},
    Format{"aifc", "AIFF-C", id3Aiff, "audio/x-aifc"},
    Format{"flac", "FLAC", flacVorbis, "audio/flac;audio/x-flac"},
    Format{"caf", "CAF", none, "audio/x-caf"},
    Format{"ogg", "Ogg (Vorbis or Opus)", oggVorbis, "audio/ogg;audio/x-vorbis+ogg"},
    Format{"oga", "Ogg (Vorbis or Opus)", oggVorbis, "audio/ogg"},
    Format{"opus", "Ogg Opus", oggVorbis, "audio/x-opus+ogg"},
};

} // namespace

std::span<const Format> all()
{
    return formats;
}

const Format* ofFileName(const QString& fileName)
{
    // Cut to the last component first, so that a dot in a folder name, as in "v1.2/track", is not
    // taken for the start of an extension.
    const QString name = fileName.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    const QString extension = name.mid(dot + 1).toLower();
    // By reference, since the address returned must point into the table and not at a loop copy.
    for (const Format& format : formats)
        if (extension == QLatin1String(format.extension))
            return &format;
    return nullptr;
}

TagFields fieldsOf(Tags tags)
{
    switch (tags) {
    case id3Mpeg:
    case id3Wav:
    case id3Aiff: return {"ID3v2", "TKEY", "TBPM", "COMM"};
    case flacVorbis:
    case oggVorbis: return {"Vorbis comments", "INITIALKEY", "BPM", "COMMENT"};
    case mp4Atoms: return {"MP4 atoms", "----:com.apple.iTunes:initialkey", "tmpo", "\u00a9cmt"};
    case none: break;
    }
    // Empty strings rather than null, so the fields can still be read as text.
    return {"", "", "", ""};
}

QStringList extensions()
{
    QStringList list;
    for (const Format& format : formats)
        list.append(QLatin1String(format.extension));
    return list;
}

QStringList desktopTypes()
{
    QStringList list;
    // Rows can share a type: audio/mp4 stands under both m4a and alac and is kept once, at m4a's
    // place.
    for (const Format& format : formats)
        for (const QString& type : QString::fromLatin1(format.desktopTypes).split(u';'))
            if (!list.contains(type))
                list.append(type);
    return list;
}

} // namespace AudioFormats
