/*
 * Builds each output line by appending members to one byte buffer, in the order of the calls. Both
 * public builders start from the same two path members, add a state and then what that state calls
 * for, and close the object last. The writer's methods return the writer itself so that calls
 * chain. Strings are escaped as they are appended.
 */
#include "cli/JsonLine.h"

#include "files/LocalPath.h"
#include "notation/Fmt.h"
#include "notation/KeyNames.h"

#include <QUrl>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace JsonLine {

namespace {

class ObjectWriter {
public:
    ObjectWriter() { m_out += '{'; }

    ObjectWriter& text(const char* key, const QByteArray& utf8)
    {
        name(key);
        m_out += '"';
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const char c = utf8[i];
            // Where char is signed, bytes of 0x80 and up are negative and would pass for control
            // characters in the test against 0x20.
            const auto u = static_cast<unsigned char>(c);
            // U+0080..U+009F, the C1 controls, are 0xC2 and a byte below 0xA0.
            const int next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
            if (u == 0xc2 && next >= 0x80 && next < 0xa0) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(next));
                m_out += escaped;
                ++i;
            } else if (c == '"' || c == '\\') {
                m_out += '\\';
                m_out += c;
            } else if (c == '\n') {
                m_out += "\\n";
            } else if (c == '\r') {
                m_out += "\\r";
            } else if (c == '\t') {
                m_out += "\\t";
            } else if (u < 0x20 || u == 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                m_out += escaped;
            } else {
                m_out += c; // UTF-8 passes through unchanged
            }
        }
        m_out += '"';
        return *this;
    }

    // With two overloads, a bare C string would be ambiguous, so callers wrap theirs in
    // std::string.
    ObjectWriter& text(const char* key, const std::string& utf8)
    {
        return text(key, QByteArray::fromStdString(utf8));
    }

    ObjectWriter& number(const char* key, double value)
    {
        name(key);
        if (!std::isfinite(value)) {
            m_out += "null"; // JSON has no NaN or infinity
            return *this;
        }
        // Shortest text that reads back as the same double, with ".0" on whole
        // numbers so that typed readers see a float (120.0), not an integer.
        char digits[32];
        // The shortest form of a double takes at most 24 characters, so the buffer cannot run out
        // and the error code needs no check.
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const std::string_view text(digits, size_t(end - digits));
        m_out.append(text.data(), qsizetype(text.size()));
        // 120 comes out as "120" and gains ".0"; 174.5 has its point, and 1e+30 is already a float
        // to JSON readers.
        if (text.find_first_of(".e") == std::string_view::npos)
            m_out += ".0";
        return *this;
    }

    ObjectWriter& integer(const char* key, int64_t value)
    {
        name(key);
        m_out += QByteArray::number(qlonglong(value));
        return *this;
    }

    ObjectWriter& boolean(const char* key, bool value)
    {
        name(key);
        m_out += value ? "true" : "false";
        return *this;
    }

    // Call it once, after the last member: nothing marks the object as closed.
    QByteArray finish()
    {
        m_out += "}\n";
        return m_out;
    }

private:
    // The key is written without escaping, so it must hold no quote, backslash or control
    // character.
    void name(const char* key)
    {
        // The buffer starts as "{", so a size above 1 means that a member precedes this one and
        // needs a comma.
        if (m_out.size() > 1)
            m_out += ',';
        m_out += '"';
        m_out += key;
        m_out += "\":";
    }

    QByteArray m_out;
};

} // namespace

const char* reasonKey(ZovraError error)
{
    return error == ZovraError::tooShort ? "tooShort" : "unreadable";
}

const char* reasonText(ZovraError error)
{
    return error == ZovraError::tooShort ? "too short" : "unreadable";
}

namespace {

// The text for people, whose stray bytes show as U+FFFD, and the exact bytes
// for programs: percent-decoding the URL after "file://" gives them.
ObjectWriter startedWith(const QString& path)
{
    ObjectWriter w;
    w.text("path", LocalPath::displayable(path).toUtf8()).text("url", LocalPath::toUrl(path).toEncoded());
    return w;
}

} // namespace

QByteArray notAnalysed(const QString& path, const char* state, const char* reason)
{
    ObjectWriter w = startedWith(path);
    w.text("state", std::string(state)).text("reason", std::string(reason));
    return w.finish();
}

QByteArray line(const QString& path, const Result<TrackAnalysis>& result, std::optional<double> bpmDetected,
                const std::optional<std::string>& detail)
{
    ObjectWriter w = startedWith(path);
    // A failed result has no analysis to read, so its line ends here, before value() is called.
    if (!result.ok()) {
        w.text("state", std::string("failed")).text("reason", std::string(reasonKey(result.error())));
        if (detail)
            w.text("detail", *detail);
        return w.finish();
    }
    const TrackAnalysis& a = result.value();
    w.text("state", std::string("done"))
        .integer("pitchClass", a.key.pitchClass)
        .boolean("isMinor", a.key.mode == Mode::minor)
        .number("keyStrength", a.keyStrength)
        .number("tonality", a.tonality)
        .integer("altPitchClass", a.alt.pitchClass)
        .boolean("altIsMinor", a.alt.mode == Mode::minor)
        .number("bpm", a.bpm);
    // Without a detected tempo the key is left out, not written as null.
    if (bpmDetected)
        w.number("bpmDetected", *bpmDetected);
    w.number("duration", a.duration)
        .text("key", KeyNames::asciiShort(a.key))
        .text("altKey", KeyNames::asciiShort(a.alt))
        .text("wheel", KeyNames::wheelCode(a.key))
        .text("bpmText", Fmt::bpm(a.bpm))
        .text("lengthText", Fmt::duration(a.duration));
    return w.finish();
}

} // namespace JsonLine
