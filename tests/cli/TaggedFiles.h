#pragma once

// Files of every format the tag writer handles, made once per suite with
// ffmpeg: each with a title and an artist in its own tag block and, where the
// format holds one, a cover; plus the command-line readers that check them.
#include "cli/TagWriter.h"

#include "tests/support/AudioFixtureFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The decoded audio's checksum: equal before and after means no sample moved.
inline std::string audioChecksum(const fs::path& file)
{
    return toolOutput("ffmpeg", ToolArguments("-nostdin -v error -i") + file + "-map 0:a -f md5 -").value_or("");
}

// The cover's bytes, as stored (copied, not decoded).
inline std::string pictureChecksum(const fs::path& file)
{
    return toolOutput("ffmpeg", ToolArguments("-nostdin -v error -i") + file + "-map 0:v -c copy -f md5 -").value_or("");
}

enum class Reader {
    ffprobe,
    mutagen,
    exiftool,
};

inline const char* programOf(Reader r)
{
    switch (r) {
    case Reader::ffprobe: return "ffprobe";
    case Reader::mutagen: return "mutagen-inspect";
    case Reader::exiftool: return "exiftool";
    }
    return "";
}

struct Format {
    const char* name; // the file's name, whose extension picks the writer
    const char* ffmpegArgs;
    bool cover;
    std::vector<Reader> keyReaders; // readers that show the key (and the comment)
    std::vector<Reader> bpmReaders;
};

// ffmpeg writes each file with a title and an artist in the format's own tag
// block (an ID3v2.3 tag and an ID3v1 trailer for MP3, a RIFF INFO list for
// WAV), a cover where the format holds one. Readers listed are those that
// show the field in that format: ffprobe shows no tmpo, and ignores a WAV's
// ID3 chunk when the file also has an INFO list; exiftool reads no "ID3 "
// chunk in WAV.
const std::vector<Format> formats = {
    {"id3v23.mp3", "-c:a libmp3lame -b:a 128k -id3v2_version 3 -write_id3v1 1", true, {Reader::ffprobe, Reader::mutagen, Reader::exiftool}, {Reader::ffprobe, Reader::mutagen, Reader::exiftool}},
    {"id3v24.mp3", "-c:a libmp3lame -b:a 128k -id3v2_version 4", false, {Reader::ffprobe, Reader::mutagen, Reader::exiftool}, {Reader::ffprobe, Reader::mutagen, Reader::exiftool}},
    {"pcm.wav", "-c:a pcm_s16le -fflags +bitexact", false, {Reader::ffprobe, Reader::mutagen}, {Reader::ffprobe, Reader::mutagen}},
    {"info.wav", "-c:a pcm_s16le", false, {Reader::mutagen}, {Reader::mutagen}},
    {"pcm.aiff", "-c:a pcm_s16be -write_id3v2 1", false, {Reader::ffprobe, Reader::mutagen, Reader::exiftool}, {Reader::ffprobe, Reader::mutagen, Reader::exiftool}},
    {"float.aifc", "-c:a pcm_f32be", false, {Reader::ffprobe, Reader::mutagen}, {Reader::ffprobe, Reader::mutagen}},
    {"lossless.flac", "-c:a flac", true, {Reader::ffprobe, Reader::mutagen, Reader::exiftool}, {Reader::ffprobe, Reader::mutagen, Reader::exiftool}},
    {"aac.m4a", "-c:a aac -b:a 96k", true, {Reader::ffprobe, Reader::mutagen, Reader::exiftool}, {Reader::mutagen, Reader::exiftool}},
    {"alac.m4a", "-c:a alac", false, {Reader::ffprobe, Reader::mutagen, Reader::exiftool}, {Reader::mutagen, Reader::exiftool}},
    {"video.mp4", "-c:a aac -b:a 96k", false, {Reader::ffprobe, Reader::mutagen, Reader::exiftool}, {Reader::mutagen, Reader::exiftool}},
    {"book.m4b", "-c:a aac -b:a 96k -f ipod", false, {Reader::ffprobe, Reader::mutagen, Reader::exiftool}, {Reader::mutagen, Reader::exiftool}},
    {"named.alac", "-c:a alac -f ipod", false, {Reader::ffprobe, Reader::mutagen}, {Reader::mutagen}},
    // ffprobe shows an Ogg stream's comments as the stream's tags, not the file's.
    {"vorbis.ogg", "-c:a libvorbis", false, {Reader::mutagen, Reader::exiftool}, {Reader::mutagen, Reader::exiftool}},
    {"opus.opus", "-c:a libopus", false, {Reader::mutagen, Reader::exiftool}, {Reader::mutagen, Reader::exiftool}},
    {"opus.oga", "-c:a libopus -f ogg", false, {Reader::mutagen, Reader::exiftool}, {Reader::mutagen, Reader::exiftool}},
};

inline const Format& formatNamed(std::string_view name)
{
    return *std::find_if(formats.begin(), formats.end(), [&](const Format& f) { return f.name == name; });
}

inline TagValues::Wanted fSharpMinor()
{
    return {"F#m", "128", "11A"};
}

class TaggedFilesSuite : public AudioFixtureSuite {
protected:
    static void SetUpTestSuite()
    {
        AudioFixtureSuite::SetUpTestSuite();
        files().sox("tone.wav", "-n -r 44100 -c 2", "synth 3 sine 185 sine 220 sine 277.2 remix - gain -6");
        files().ffmpeg("cover.png", "-f lavfi -i color=c=red:s=96x96 -frames:v 1");
        for (const Format& f : formats)
            makeOriginal(f);
    }

    static fs::path original(const Format& f) { return files().path(std::string("original-") + f.name); }

    static void makeOriginal(const Format& f)
    {
        const ToolArguments input = ToolArguments("-i") + files().path("tone.wav");
        // A WAV without tags of its own, whose ID3 chunk every reader sees.
        const ToolArguments tags = std::string_view(f.name) == "pcm.wav"
                                       ? ToolArguments()
                                       : "-metadata title=Intro -metadata" + ToolArguments::whole("artist=Some Artist");
        if (f.cover)
            files().ffmpeg(std::string("original-") + f.name,
                           input + "-i" + files().path("cover.png") + "-map 0:a -map 1:v -c:v copy -disposition:v attached_pic"
                               + f.ffmpegArgs + tags);
        else
            files().ffmpeg(std::string("original-") + f.name, input + f.ffmpegArgs + tags);
    }

    // A fresh copy of the format's original, as the test's own file.
    static fs::path copyOf(const Format& f, const std::string& tag)
    {
        fs::path to = files().path(tag + "-" + f.name);
        fs::copy_file(original(f), to, fs::copy_options::overwrite_existing);
        return to;
    }

    static FileIdentity identity(const fs::path& p) { return TagWriter::inspect(p).identity; }

    static std::vector<Reader> available(const std::vector<Reader>& readers)
    {
        std::vector<Reader> found;
        for (Reader r : readers)
            if (onPath(programOf(r)))
                found.push_back(r);
        return found;
    }
};

// Everything in the file's folder but the file: no copy may be left behind.
inline std::set<std::string> othersIn(const fs::path& folder, const fs::path& except)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path() != except)
            names.insert(entry.path().filename().string());
    return names;
}

} // namespace
