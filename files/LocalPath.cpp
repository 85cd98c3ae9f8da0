#include "files/LocalPath.h"

#include <QDir>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace LocalPath {

namespace {

constexpr char16_t escapeBase = 0xDC00; // byte 0x80 -> U+DC80 ... 0xFF -> U+DCFF

// Length of the well-formed UTF-8 sequence starting at `p` (the Unicode
// standard's table of well-formed byte sequences: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when none starts there.
int wellFormedLength(const unsigned char* p, qsizetype left)
{
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        low = 0xA0; // below: overlong
    } else if (lead == 0xED) {
        length = 3;
        high = 0x9F; // above: a surrogate
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4;
        low = 0x90; // below: overlong
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4;
        high = 0x8F; // above: past U+10FFFF
    } else {
        return 0;
    }
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    }
    return length;
}

// Valid UTF-8 as text. QString::fromUtf8 drops a byte order mark that starts
// its input, as a text file's; in a name U+FEFF is a character like any other.
QString fromUtf8(const char* data, qsizetype size)
{
    constexpr char byteOrderMark[] = "\xef\xbb\xbf";
    QString text;
    while (size >= 3 && std::memcmp(data, byteOrderMark, 3) == 0) {
        text += QChar(0xFEFF);
        data += 3;
        size -= 3;
    }
    return text + QString::fromUtf8(data, size);
}

bool isEscape(char16_t c)
{
    return c >= escapeBase + 0x80 && c <= escapeBase + 0xFF;
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// Calls onText(start, length) for each run of ordinary text and
// onEscape(byte) for each escape, in order. A low surrogate completing a
// pair is text, never an escape.
template <class OnText, class OnEscape>
void forEachPart(const QString& path, OnText onText, OnEscape onEscape)
{
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        if (!isEscape(c) || (i > 0 && isHighSurrogate(path[i - 1].unicode())))
            continue;
        onText(runStart, i - runStart);
        onEscape(char(c - escapeBase));
        runStart = i + 1;
    }
    onText(runStart, path.size() - runStart);
}

} // namespace

QString fromBytes(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    QString path;
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < size) {
        if (const int length = wellFormedLength(data + i, size - i)) {
            i += length;
            continue;
        }
        path += fromUtf8(bytes.constData() + runStart, i - runStart);
        path += QChar(char16_t(escapeBase + data[i]));
        runStart = ++i;
    }
    if (runStart == 0)
        return fromUtf8(bytes.constData(), size); // the usual case: valid throughout
    path += fromUtf8(bytes.constData() + runStart, size - runStart);
    return path;
}

QByteArray toBytes(const QString& path)
{
    QByteArray bytes;
    forEachPart(
        path, [&](qsizetype start, qsizetype length) { bytes += QStringView(path).sliced(start, length).toUtf8(); },
        [&](char byte) { bytes += byte; });
    return bytes;
}

std::filesystem::path toFileSystem(const QString& path)
{
    return std::filesystem::path(toBytes(path).toStdString());
}

QString fromFileSystem(const std::filesystem::path& path)
{
    return fromBytes(QByteArray::fromStdString(path.native()));
}

QString displayable(const QString& path)
{
    QString shown;
    bool escaped = false;
    forEachPart(
        path, [&](qsizetype start, qsizetype length) { shown += QStringView(path).sliced(start, length); },
        [&](char) {
            escaped = true;
            shown += QChar::ReplacementCharacter;
        });
    return escaped ? shown : path;
}

QString fromUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return QString();
    QString path = fromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    const QString host = url.host();
    if (host.isEmpty())
        return path;
    return QStringLiteral("//") + host + (path.isEmpty() || path.startsWith(u'/') ? "" : "/") + path;
}

QUrl toUrl(const QString& absolutePath)
{
    // Everything a URL path may hold as it is stays unencoded, as
    // QUrl::fromLocalFile leaves it.
    const QByteArray path = toBytes(absolutePath).toPercentEncoding("/!$&'()*+,;=:@");
    return QUrl::fromEncoded("file://" + path, QUrl::StrictMode);
}

QString currentFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? QString() : fromFileSystem(folder);
}

bool isAbsolute(const QString& path)
{
    return path.startsWith(u'/');
}

QString absolute(const QString& path)
{
    if (isAbsolute(path))
        return path;
    // QDir would take ":name" for absolute and return it as it is.
    const QDir folder(currentFolder());
    return path.startsWith(u':') ? folder.absolutePath() + u'/' + path : folder.absoluteFilePath(path);
}

QString clean(const QString& path)
{
    // Qt 6.4's one pass leaves nothing to clean; 6.8's can leave what a
    // second one removes, so it goes on until a pass changes nothing.
    QString cleaned = QDir::cleanPath(path);
    for (QString again = QDir::cleanPath(cleaned); again != cleaned; again = QDir::cleanPath(cleaned))
        cleaned = again;
    return cleaned;
}

Kind kindOf(const QString& path, int* error)
{
    const QByteArray bytes = toBytes(path);
    struct stat status {};
    if (::stat(bytes.constData(), &status) != 0) {
        if (error)
            *error = errno;
        return Kind::missing;
    }
    if (S_ISREG(status.st_mode))
        return Kind::file;
    if (S_ISDIR(status.st_mode))
        return Kind::folder;
    return Kind::other;
}

} // namespace LocalPath
