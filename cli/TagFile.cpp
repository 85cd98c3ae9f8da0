#include "cli/TagFile.h"

#include "cli/DescriptorStream.h"
#include "cli/Mp4AtomCheck.h"
#include "files/AudioFormats.h"
#include "files/FileDescriptor.h"

#include <taglib/aifffile.h>
#include <taglib/commentsframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Format = TagFile::Format;
using Field = TagFile::Field;
using Span = TagFile::Span;

std::string utf8(const TagLib::String& s) { return s.to8Bit(true); }
// The encoding is named because TagLib takes a plain std::string as Latin-1, which would turn each
// non-ASCII character into several wrong ones.
TagLib::String text(const std::string& s) { return TagLib::String(s, TagLib::String::UTF8); }

// Reads a file's raw bytes where TagLib keeps the layout to itself. A file
// that cannot be opened or read reads as empty, which no layout accepts.
class RawFile {
public:
    explicit RawFile(const FileDescriptor& fd) : m_fd(fd) {}

    std::int64_t size() const
    {
        const auto size = m_fd.size();
        return size ? std::int64_t(size.value()) : -1;
    }

    // `count` bytes at `offset`, or fewer at the end of the file.
    std::string read(std::int64_t offset, std::size_t count) const
    {
        std::string bytes(count, '\0');
        const auto got = m_fd.preadFully(bytes.data(), count, off_t(offset));
        bytes.resize(got ? got.value() : 0);
        return bytes;
    }

private:
    const FileDescriptor& m_fd;
};

// The caller makes sure that `at + count` lies within `bytes`. The bytes 00 00 10 22 read from 1
// with a count of 3 give 0x001022, which is 4130. The cast to unsigned char keeps bytes from 0x80
// up from being sign-extended over the higher ones.
std::uint64_t bigEndian(const std::string& bytes, std::size_t at, std::size_t count)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < count; ++i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

std::optional<TagFile::AudioProperties> propertiesOf(const TagLib::AudioProperties* p)
{
    if (!p)
        return std::nullopt;
    return TagFile::AudioProperties{p->lengthInMilliseconds(), p->sampleRate(), p->channels(), p->bitrate()};
}

// ID3v2 in MP3, WAV and AIFF: the same frames, each file type saving them
// its own way.
class Id3TagFile : public TagFile {
public:
    std::string name(Field field) const override
    {
        switch (field) {
        case Field::key: return "TKEY";
        case Field::bpm: return "TBPM";
        case Field::comment: return "COMM";
        }
        return {};
    }

    std::string get(Field field) const override
    {
        // Comments take their own path because a file may hold several COMM frames, and the first
        // one in the list need not be the plain one.
        if (field == Field::comment) {
            const auto* comment = plainComment();
            return comment ? utf8(comment->text()) : std::string();
        }
        const TagLib::ID3v2::FrameList& frames = tag()->frameList(name(field).c_str());
        return frames.isEmpty() ? std::string() : utf8(frames.front()->toString());
    }

    void set(Field field, const std::string& value) override
    {
        if (field == Field::comment) {
            // An existing plain comment is changed in place, which keeps its language and leaves
            // the described comments alone. An empty value sets an empty text and does not remove
            // the frame.
            if (auto* comment = plainComment()) {
                comment->setText(text(value));
                return;
            }
            auto* frame = new TagLib::ID3v2::CommentsFrame(TagLib::String::Latin1);
            frame->setLanguage("eng");
            frame->setText(text(value));
            tag()->addFrame(frame); // the tag owns it
            return;
        }
        // Removes every frame with this name before adding one, so that no older duplicate stays
        // behind for get() or another program to find first.
        tag()->removeFrames(name(field).c_str());
        auto* frame = new TagLib::ID3v2::TextIdentificationFrame(name(field).c_str(), TagLib::String::Latin1);
        frame->setText(text(value));
        tag()->addFrame(frame);
    }

protected:
    using TagFile::TagFile;
    // Owned by the TagLib file of the subclass. The methods above use it without a null check, so
    // a subclass must have a tag ready, even an empty one, once it counts as valid.
    virtual TagLib::ID3v2::Tag* tag() const = 0;
    // Whether the file had a tag when it was opened, which version() needs to tell a tag that was
    // read from one created in memory.
    virtual bool hadTag() const = 0;

    // A tag read from the file keeps its version, so that frames of other
    // programs are not converted; 2.2 (which TagLib cannot write) and a new
    // tag become 2.3, the version every DJ program and operating system reads.
    TagLib::ID3v2::Version version() const
    {
        return hadTag() && tag()->header()->majorVersion() == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3;
    }

private:
    // The comment without a description; iTunes and others keep their own
    // data in described ones (iTunNORM, iTunSMPB), which are not the user's.
    TagLib::ID3v2::CommentsFrame* plainComment() const
    {
        // The cast skips a frame that is listed under COMM but was not parsed as a comment.
        for (auto* frame : tag()->frameList("COMM"))
            if (auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame);
                comment && comment->description().isEmpty())
                return comment;
        return nullptr;
    }
};

class MpegTagFile final : public Id3TagFile {
public:
    explicit MpegTagFile(std::unique_ptr<DescriptorStream> s)
        : Id3TagFile(std::move(s)),
#if TAGLIB_MAJOR_VERSION >= 2
          m_file(&stream())
#else
          m_file(&stream(), TagLib::ID3v2::FrameFactory::instance())
#endif
    {
        m_hadTag = m_file.hasID3v2Tag();
        m_file.ID3v2Tag(true);
    }
    bool valid() const { return m_file.isValid(); }

    bool save() override
    {
        // Only the ID3v2 tag; an ID3v1 or APE tag at the end stays as it is.
        return m_file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, version(),
                           TagLib::File::DoNotDuplicate);
    }

    Result<void, Failure> safeToRewrite() override
    {
        // TagLib replaces the bytes the tag's header claims. Audio must begin
        // right there; if it begins later, the claim may cover audio frames.
        if (!m_hadTag)
            return {};
        const auto tagEnd = std::int64_t(m_file.ID3v2Tag()->header()->completeTagSize());
        if (RawFile(descriptor()).read(0, 3) != "ID3" || std::int64_t(m_file.firstFrameOffset()) != tagEnd)
            return Failure{"its ID3v2 tag does not end where the audio begins"};
        return {};
    }

    std::optional<std::vector<Span>> audioSpans() override
    {
        // From the first frame to the end: ID3v1 and APE tags at the end are
        // not rewritten either.
        const std::int64_t first = m_file.firstFrameOffset();
        const std::int64_t size = RawFile(descriptor()).size();
        if (first < 0 || size < first)
            return std::nullopt;
        return std::vector<Span>{{first, size - first}};
    }

    std::optional<AudioProperties> properties() const override { return propertiesOf(m_file.audioProperties()); }

protected:
    // The cast is needed because TagLib's accessor can create the tag and so is not const. Passing
    // true means the result is not null.
    TagLib::ID3v2::Tag* tag() const override { return const_cast<TagLib::MPEG::File&>(m_file).ID3v2Tag(true); }
    bool hadTag() const override { return m_hadTag; }

private:
    TagLib::MPEG::File m_file;
    bool m_hadTag = false;
};

// WAV and AIFF keep their tag in an "ID3 " chunk; the audio is one chunk.
template <class RiffFile>
class RiffTagFile final : public Id3TagFile {
public:
    RiffTagFile(std::unique_ptr<DescriptorStream> s, const char* audioChunk)
        : Id3TagFile(std::move(s)), m_file(&stream()), m_audioChunk(audioChunk), m_hadTag(m_file.hasID3v2Tag())
    {
    }
    bool valid() const { return m_file.isValid() && m_file.id3(); }

    bool save() override { return m_file.saveTag(version()); }

    // The layout comes from m_file as it is in memory, whereas the FLAC and MP4 classes open the
    // path again and read the bytes on disk.
    std::optional<std::vector<Span>> audioSpans() override { return m_file.chunkSpans(m_audioChunk); }

    std::optional<AudioProperties> properties() const override { return propertiesOf(m_file.audioProperties()); }

protected:
    TagLib::ID3v2::Tag* tag() const override { return m_file.id3(); }
    bool hadTag() const override { return m_hadTag; }

private:
    // The chunk table is only open to subclasses.
    class File : public RiffFile {
    public:
        explicit File(TagLib::IOStream* stream) : RiffFile(stream) {}

        std::optional<std::vector<Span>> chunkSpans(const char* chunk) const
        {
            std::vector<Span> spans;
            for (unsigned int i = 0; i < this->chunkCount(); ++i)
                if (this->chunkName(i) == chunk)
                    spans.push_back({std::int64_t(this->chunkOffset(i)), std::int64_t(this->chunkDataSize(i))});
            // Exactly one chunk of that name is expected. With none or several there is no single
            // answer, so the caller gets no spans.
            if (spans.size() != 1)
                return std::nullopt;
            return spans;
        }

        // Specialised below for each format, because TagLib's WAV and AIFF classes differ in how
        // they hand out the ID3v2 tag and in the arguments of save().
        TagLib::ID3v2::Tag* id3() const;
        bool saveTag(TagLib::ID3v2::Version version);
    };

    // Must stay declared before m_hadTag, whose initialiser asks this file for its tag.
    File m_file;
    // Only the pointer is kept, so the name must outlive this object. TagFile::open passes string
    // literals, which do.
    const char* m_audioChunk;
    bool m_hadTag;
};

template <>
TagLib::ID3v2::Tag* RiffTagFile<TagLib::RIFF::WAV::File>::File::id3() const
{
    return ID3v2Tag();
}
template <>
bool RiffTagFile<TagLib::RIFF::WAV::File>::File::saveTag(TagLib::ID3v2::Version version)
{
    // Only the ID3v2 chunk; a RIFF INFO list stays as it is.
    return save(TagLib::RIFF::WAV::File::ID3v2, TagLib::File::StripNone, version);
}
template <>
TagLib::ID3v2::Tag* RiffTagFile<TagLib::RIFF::AIFF::File>::File::id3() const
{
    return tag();
}
template <>
bool RiffTagFile<TagLib::RIFF::AIFF::File>::File::saveTag(TagLib::ID3v2::Version version)
{
    return save(version);
}

class FlacTagFile final : public TagFile {
public:
    explicit FlacTagFile(std::unique_ptr<DescriptorStream> s)
        : TagFile(std::move(s)),
#if TAGLIB_MAJOR_VERSION >= 2
          m_file(&stream())
#else
          m_file(&stream(), TagLib::ID3v2::FrameFactory::instance())
#endif
    {
    }
    bool valid() const { return m_file.isValid(); }

    std::string name(Field field) const override
    {
        switch (field) {
        case Field::key: return "INITIALKEY";
        case Field::bpm: return "BPM";
        case Field::comment: return "COMMENT";
        }
        return {};
    }

    std::string get(Field field) const override
    {
        // Passing false keeps a mere read from adding a comment block to a file without one.
        const auto* comment = const_cast<TagLib::FLAC::File&>(m_file).xiphComment(false);
        if (!comment)
            return {};
        const auto& fields = comment->fieldListMap();
        // TagLib keeps field names in upper case in this map, so the names given by name() have to
        // be upper case as well to be found.
        const auto it = fields.find(name(field).c_str());
        return it == fields.end() || it->second.isEmpty() ? std::string() : utf8(it->second.front());
    }

    void set(Field field, const std::string& value) override
    {
        // The last argument replaces all values the field had, so a field that was repeated ends
        // up with a single value. The block is created if the file has none.
        m_file.xiphComment(true)->addField(name(field).c_str(), text(value), true);
    }

    bool save() override { return m_file.save(); }

    std::optional<std::vector<Span>> audioSpans() override
    {
        // Walks the metadata blocks' headers (a last-block bit and a 24-bit
        // length each) after "fLaC", behind an ID3v2 tag if there is one.
        const RawFile raw(descriptor());
        const std::int64_t size = raw.size();
        std::int64_t at = 0;
        const std::string id3 = raw.read(0, 10);
        if (id3.size() == 10 && id3.starts_with("ID3")) {
            const auto synchsafe = [&](std::size_t i) { return std::int64_t(id3[i] & 0x7f); };
            at = 10 + (synchsafe(6) << 21 | synchsafe(7) << 14 | synchsafe(8) << 7 | synchsafe(9))
                 + ((id3[5] & 0x10) ? 10 : 0);
        }
        if (raw.read(at, 4) != "fLaC")
            return std::nullopt;
        at += 4;
        for (bool last = false; !last;) {
            const std::string header = raw.read(at, 4);
            if (header.size() != 4)
                return std::nullopt;
            last = (header[0] & 0x80) != 0;
            at += 4 + std::int64_t(bigEndian(header, 1, 3));
        }
        if (at > size)
            return std::nullopt;
        return std::vector<Span>{{at, size - at}};
    }

    std::optional<AudioProperties> properties() const override { return propertiesOf(m_file.audioProperties()); }

private:
    TagLib::FLAC::File m_file;
};

// Vorbis comments in an Ogg stream of Vorbis (three header packets) or Opus
// (two), the same fields as FLAC's.
template <class OggFile, int headerPackets>
class OggTagFile final : public TagFile {
public:
    explicit OggTagFile(std::unique_ptr<DescriptorStream> s) : TagFile(std::move(s)), m_file(&stream()) {}
    bool valid() const { return m_file.isValid() && m_file.tag(); }

    std::string name(Field field) const override
    {
        const AudioFormats::TagFields fields = AudioFormats::fieldsOf(AudioFormats::Tags::oggVorbis);
        switch (field) {
        case Field::key: return fields.key;
        case Field::bpm: return fields.bpm;
        case Field::comment: return fields.comment;
        }
        return {};
    }

    std::string get(Field field) const override
    {
        const auto& fields = m_file.tag()->fieldListMap();
        const auto it = fields.find(name(field).c_str());
        return it == fields.end() || it->second.isEmpty() ? std::string() : utf8(it->second.front());
    }

    void set(Field field, const std::string& value) override
    {
        m_file.tag()->addField(name(field).c_str(), text(value), true);
    }

    bool save() override { return m_file.save(); }

    std::optional<std::vector<Span>> audioSpans() override
    {
        // The bodies of the pages after the header packets. A longer comment
        // may take more pages, and TagLib then renumbers the later pages
        // (sequence number and checksum), but never touches their bodies.
        // Each page: "OggS", version, type, granule (8), serial, sequence,
        // checksum (4 each), a segment count and the segments' lengths; a
        // length below 255 ends a packet.
        const RawFile raw(descriptor());
        const std::int64_t size = raw.size();
        std::vector<Span> spans;
        int packetsEnded = 0;
        for (std::int64_t at = 0; at < size;) {
            const std::string header = raw.read(at, 27);
            if (header.size() != 27 || header.compare(0, 4, "OggS") != 0)
                return std::nullopt;
            const auto segmentCount = std::size_t(static_cast<unsigned char>(header[26]));
            const std::string lacing = raw.read(at + 27, segmentCount);
            if (lacing.size() != segmentCount)
                return std::nullopt;
            const bool audio = packetsEnded >= headerPackets;
            std::int64_t bodySize = 0;
            for (const char length : lacing) {
                bodySize += static_cast<unsigned char>(length);
                packetsEnded += static_cast<unsigned char>(length) < 255 ? 1 : 0;
            }
            const std::int64_t body = at + 27 + std::int64_t(segmentCount);
            if (bodySize > size - body)
                return std::nullopt;
            if (audio)
                spans.push_back({body, bodySize});
            at = body + bodySize;
        }
        if (spans.empty())
            return std::nullopt;
        return spans;
    }

    std::optional<AudioProperties> properties() const override
    {
        // TagLib derives an Ogg stream's bitrate from the file's size, which
        // the comments are part of; the audio's own bytes are checked above.
        auto properties = propertiesOf(m_file.audioProperties());
        if (properties)
            properties->kilobitsPerSecond = 0;
        return properties;
    }

private:
    OggFile m_file;
};

class Mp4TagFile final : public TagFile {
public:
    explicit Mp4TagFile(std::unique_ptr<DescriptorStream> s) : TagFile(std::move(s)), m_file(&stream()) {}
    bool valid() const { return m_file.isValid() && m_file.tag(); }

    std::string name(Field field) const override
    {
        switch (field) {
        case Field::key: return "----:com.apple.iTunes:initialkey";
        case Field::bpm: return "tmpo";
        case Field::comment: return "\xc2\xa9"
                                    "cmt";
        }
        return {};
    }

    std::string get(Field field) const override
    {
        const TagLib::MP4::Tag* tag = m_file.tag();
        const TagLib::String key = atom(field);
        if (!tag->contains(key))
            return {};
        const TagLib::MP4::Item item = tag->item(key);
        // The tempo is stored as an integer item rather than as text, so it is read as a number
        // and turned into text here.
        if (field == Field::bpm)
            return std::to_string(item.toInt());
        const TagLib::StringList values = item.toStringList();
        return values.isEmpty() ? std::string() : utf8(values.front());
    }

    void set(Field field, const std::string& value) override
    {
        int bpm = 0;
        // A value such as "128" becomes the integer item 128, the kind that get() reads back for
        // this field.
        if (field == Field::bpm && std::from_chars(value.data(), value.data() + value.size(), bpm).ec == std::errc())
            m_file.tag()->setItem(atom(field), TagLib::MP4::Item(bpm));
        else
            m_file.tag()->setItem(atom(field), TagLib::StringList(text(value)));
    }

    bool save() override { return m_file.save(); }

    std::optional<std::vector<Span>> audioSpans() override
    {
        // The media data boxes at the top level: a 32-bit size and a type
        // each, size 1 meaning a 64-bit size follows, 0 meaning to the end.
        const RawFile raw(descriptor());
        const std::int64_t size = raw.size();
        std::vector<Span> spans;
        for (std::int64_t at = 0; at < size;) {
            const std::string header = raw.read(at, 16);
            if (header.size() < 8)
                return std::nullopt;
            std::int64_t boxSize = std::int64_t(bigEndian(header, 0, 4));
            std::int64_t headerSize = 8;
            if (boxSize == 1) {
                if (header.size() < 16)
                    return std::nullopt;
                boxSize = std::int64_t(bigEndian(header, 8, 8));
                headerSize = 16;
            } else if (boxSize == 0) {
                boxSize = size - at;
            }
            if (boxSize < headerSize || boxSize > size - at)
                return std::nullopt;
            if (header.compare(4, 4, "mdat") == 0)
                spans.push_back({at + headerSize, boxSize - headerSize});
            at += boxSize;
        }
        if (spans.empty())
            return std::nullopt;
        return spans;
    }

    std::optional<AudioProperties> properties() const override { return propertiesOf(m_file.audioProperties()); }

private:
    // Goes through text() because the comment's name starts with a two-byte UTF-8 character, which
    // has to become a single character to match TagLib's key.
    TagLib::String atom(Field field) const { return text(name(field)); }

    TagLib::MP4::File m_file;
};

Failure notOfItsFormat() { return Failure{"TagLib cannot read it as the format its name says"}; }

template <class Concrete, class... Args>
Result<std::unique_ptr<TagFile>, Failure> openValid(std::unique_ptr<DescriptorStream> stream, Args... args)
{
    auto file = std::make_unique<Concrete>(std::move(stream), args...);
    if (!file->valid())
        return notOfItsFormat();
    return std::unique_ptr<TagFile>(std::move(file));
}

} // namespace

TagFile::Format TagFile::formatOf(const std::filesystem::path& path)
{
    const AudioFormats::Format* format = AudioFormats::ofFileName(QString::fromStdString(path.filename().string()));
    if (!format)
        return Format::none;
    switch (format->tags) {
    case AudioFormats::Tags::id3Mpeg: return Format::id3Mpeg;
    case AudioFormats::Tags::id3Wav: return Format::id3Wav;
    case AudioFormats::Tags::id3Aiff: return Format::id3Aiff;
    case AudioFormats::Tags::flacVorbis: return Format::flac;
    case AudioFormats::Tags::oggVorbis: return Format::ogg;
    case AudioFormats::Tags::mp4Atoms: return Format::mp4;
    case AudioFormats::Tags::none: return Format::none;
    }
    return Format::none;
}

Result<std::unique_ptr<TagFile>, Failure> TagFile::open(const std::filesystem::path& path, Format format)
{
    // Non-blocking, so that a fifo under an audio name cannot hang the look.
    auto fd = FileDescriptor::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (!fd)
        return Failure::system("cannot be read", fd.error().error);
    return open(fd.value().get(), format, Access::readOnly);
}

Result<std::unique_ptr<TagFile>, Failure> TagFile::open(int fd, Format format, Access access)
{
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return Failure::system("cannot be read", errno);
    auto stream = std::make_unique<DescriptorStream>(FileDescriptor(own), access == Access::readWrite);
    if (format == Format::mp4)
        if (auto safe = Mp4AtomCheck::check(stream->descriptor()); !safe)
            return safe.error();
    // The content must be what the name says: an ID3 tag written into a file
    // that is really another format would break it.
    const bool supported = [&] {
        switch (format) {
        case Format::id3Mpeg: return TagLib::MPEG::File::isSupported(stream.get());
        case Format::id3Wav: return TagLib::RIFF::WAV::File::isSupported(stream.get());
        case Format::id3Aiff: return TagLib::RIFF::AIFF::File::isSupported(stream.get());
        case Format::flac: return TagLib::FLAC::File::isSupported(stream.get());
        case Format::ogg:
            return TagLib::Ogg::Vorbis::File::isSupported(stream.get()) || TagLib::Ogg::Opus::File::isSupported(stream.get());
        case Format::mp4: return TagLib::MP4::File::isSupported(stream.get());
        case Format::none: return false;
        }
        return false;
    }();
    if (!supported)
        return notOfItsFormat();
    stream->seek(0);
    switch (format) {
    case Format::id3Mpeg: return openValid<MpegTagFile>(std::move(stream));
    case Format::id3Wav: return openValid<RiffTagFile<TagLib::RIFF::WAV::File>>(std::move(stream), "data");
    case Format::id3Aiff: return openValid<RiffTagFile<TagLib::RIFF::AIFF::File>>(std::move(stream), "SSND");
    case Format::flac: return openValid<FlacTagFile>(std::move(stream));
    case Format::ogg: {
        const bool vorbis = TagLib::Ogg::Vorbis::File::isSupported(stream.get());
        stream->seek(0);
        if (vorbis)
            return openValid<OggTagFile<TagLib::Ogg::Vorbis::File, 3>>(std::move(stream));
        return openValid<OggTagFile<TagLib::Ogg::Opus::File, 2>>(std::move(stream));
    }
    case Format::mp4: return openValid<Mp4TagFile>(std::move(stream));
    case Format::none: break;
    }
    return notOfItsFormat();
}

TagFile::TagFile(std::unique_ptr<DescriptorStream> stream) : m_stream(std::move(stream)) {}

TagFile::~TagFile() = default;

const FileDescriptor& TagFile::descriptor() const { return m_stream->descriptor(); }

int TagFile::ioError() const { return m_stream->firstError(); }
