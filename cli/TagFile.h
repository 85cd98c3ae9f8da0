#pragma once

#include "files/Failure.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

    // Fails when the content is not of `format` (whatever its name says) or
    // TagLib finds it invalid. `format` is not none.
    static Result<std::unique_ptr<TagFile>, Failure> open(const std::filesystem::path& path, Format format);

    virtual ~TagFile() = default;

    // The field's name as the format spells it, for messages.
    virtual std::string name(Field field) const = 0;
    // Empty when absent.
    virtual std::string get(Field field) const = 0;
    virtual void set(Field field, const std::string& value) = 0;
    // Writes the changed tag into the file; false when TagLib failed.
    virtual bool save() = 0;

    // Fails, saying why, when rewriting this file's tags could lose audio
    // (for example an ID3v2 tag whose stated size reaches past where the
    // audio starts).
    virtual Result<void, Failure> safeToRewrite() { return {}; }

    // The byte runs that hold the audio, in order, which a rewrite of the
    // tags must leave exactly as they are; nothing when they cannot be found.
    virtual std::optional<std::vector<Span>> audioSpans() = 0;

    virtual std::optional<AudioProperties> properties() const = 0;

protected:
    explicit TagFile(std::filesystem::path path) : m_path(std::move(path)) {}
    const std::filesystem::path m_path;
};
