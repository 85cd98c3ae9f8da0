#pragma once

#include <QString>
#include <QStringList>

#include <span>

// The one table of the audio formats Zovra reads: which extensions count as
// audio, what they hold, where their key and tempo are tagged and which
// desktop file types they are. The file walk, the tag writer, the help text,
// the open dialog and the desktop entry all follow it. Qt Core only.
namespace AudioFormats {

// Where a format keeps the tags the tag writer fills, as TagLib writes them.
enum class Tags {
    id3Mpeg,    // ID3v2 at the head of an MPEG stream
    id3Wav,     // ID3v2 in a RIFF "ID3 " chunk
    id3Aiff,    // ID3v2 in an IFF "ID3 " chunk
    flacVorbis, // Vorbis comments in a FLAC metadata block
    oggVorbis,  // Vorbis comments in an Ogg stream of Vorbis or Opus
    mp4Atoms,   // iTunes atoms under moov/udta/meta/ilst
    none,       // no tag block TagLib writes (ADTS AAC, CAF)
};

struct Format {
    const char* extension; // lower case, without the dot
    const char* container; // what the file holds, for people
    Tags tags;
    const char* desktopTypes; // the desktop's file types for it, ';'-separated
};

// Every format, in the order people are shown them.
std::span<const Format> all();

// The format of a file by the extension of its name (after the last dot of
// its last component), in any case; nothing when it is not audio.
const Format* ofFileName(const QString& fileName);

// The tag block of a kind and its fields as the format spells them: key,
// tempo, comment. Empty for Tags::none.
struct TagFields {
    const char* block;
    const char* key;
    const char* bpm;
    const char* comment;
};
TagFields fieldsOf(Tags tags);

// Every extension, in the table's order.
QStringList extensions();

// Every desktop file type, each once, in the table's order.
QStringList desktopTypes();

} // namespace AudioFormats
