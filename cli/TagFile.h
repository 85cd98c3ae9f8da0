#pragma once

#include "files/Failure.h"
#include "files/FileDescriptor.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DescriptorStream;

// One audio file's tags through TagLib, the same three fields for every
// format that has them, plus what the tag writer needs to check a rewrite:
// the audio properties and where the audio's bytes lie.
class TagFile {
public:
    enum class Format {
        id3Mpeg,
        id3Wav,
        id3Aiff,
        flac,
        ogg,
        mp4,
        none,
    };
    enum class Field {
        key,
        bpm,
        comment,
    };

    // A contiguous run of the file's bytes.
    struct Span {
        std::int64_t offset = 0;
        std::int64_t length = 0;
        friend bool operator==(const Span&, const Span&) = default;
    };

    struct AudioProperties {
        int milliseconds = 0;
        int sampleRate = 0;
        int channels = 0;
        int kilobitsPerSecond = 0;
        friend bool operator==(const AudioProperties&, const AudioProperties&) = default;
    };

    // By extension, from the table of audio formats (files/AudioFormats) that
    // also decides which files are audio; none for aac, caf and anything else.
    // ogg stands for Ogg Vorbis and Ogg Opus, which open() tells apart.
    static Format formatOf(const std::filesystem::path& path);

    enum class Access {
        readOnly,
        readWrite,
    };

    // Fails when the content is not of `format` (whatever its name says),
    // TagLib finds it invalid, or TagLib could not parse it safely (an MP4
    // file's atoms nested too deep, or tables larger than their atoms).
    // `format` is not none. The path is opened once, read-only; TagLib
    // reads through that descriptor.
    static Result<std::unique_ptr<TagFile>, Failure> open(const std::filesystem::path& path, Format format);
    // The same through the caller's own descriptor `fd` (which TagLib reads
    // and, with readWrite, writes through a duplicate of it, never by a name).
    static Result<std::unique_ptr<TagFile>, Failure> open(int fd, Format format, Access access);

    virtual ~TagFile();

    // The field's name as the format spells it, for messages.
    virtual std::string name(Field field) const = 0;
    // Empty when absent.
    virtual std::string get(Field field) const = 0;
    virtual void set(Field field, const std::string& value) = 0;
    // Writes the changed tag into the file; false when TagLib failed.
    virtual bool save() = 0;
    // The errno of the first read or write of the file that failed, 0 when
    // none did: TagLib's save() can say true after a write failed.
    int ioError() const;

    // Fails, saying why, when rewriting this file's tags could lose audio
    // (for example an ID3v2 tag whose stated size reaches past where the
    // audio starts).
    virtual Result<void, Failure> safeToRewrite() { return {}; }

    // The byte runs that hold the audio, in order, which a rewrite of the
    // tags must leave exactly as they are; nothing when they cannot be found.
    virtual std::optional<std::vector<Span>> audioSpans() = 0;

    virtual std::optional<AudioProperties> properties() const = 0;

protected:
    explicit TagFile(std::unique_ptr<DescriptorStream> stream);
    // Declared before the TagLib file of each subclass, so destroyed after it.
    DescriptorStream& stream() const { return *m_stream; }
    const FileDescriptor& descriptor() const;

private:
    std::unique_ptr<DescriptorStream> m_stream;
};
