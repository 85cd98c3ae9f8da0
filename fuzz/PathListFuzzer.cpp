// libFuzzer target: the list of paths zovra-cli reads with --files-from. The
// first byte picks the separator (odd: NUL, as with -0; even: line feed), the
// rest is the list, saved as a file and read as zovra-cli reads it. Besides
// the sanitizers' own checks it stops when the reader loses or makes up a
// byte: each non-empty entry between separators is one path, in order, whose
// bytes are the entry's own; no path is empty or holds a separator, and a list
// of lines that holds a NUL is refused whole (the system would end a name at
// it and open another file than the one listed).

#include "cli/PathList.h"
#include "files/LocalPath.h"
#include "fuzz/FuzzInputFile.h"

#include <cstdint>
#include <variant>

namespace {

using FuzzInputFile::check;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInputFile::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool nullSeparated = (data[0] & 1) != 0;
    const char separator = nullSeparated ? '\0' : '\n';
    const QByteArray list(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));

    const auto read = PathList::read(LocalPath::fromFileSystem(FuzzInputFile::write(data + 1, size - 1)), nullSeparated);
    if (!nullSeparated && list.contains('\0')) {
        check(std::holds_alternative<PathList::Unreadable>(read), "a list of lines with a NUL is refused");
        return 0;
    }
    check(std::holds_alternative<QStringList>(read), "a list that could be read is taken");
    const QStringList& paths = std::get<QStringList>(read);
    check(paths == PathList::split(list, nullSeparated), "reading gives what splitting the bytes gives");

    qsizetype at = 0;
    for (const QString& path : paths) {
        const QByteArray bytes = LocalPath::toBytes(path);
        check(!bytes.isEmpty(), "no path is empty");
        check(!bytes.contains(separator) && !bytes.contains('\0'), "no path holds a separator or a NUL");
        while (at < list.size() && list[at] == separator)
            ++at;
        check(list.sliced(at).startsWith(bytes), "each path is the next entry's bytes");
        at += bytes.size();
        check(at == list.size() || list[at] == separator, "each path is a whole entry");
    }
    while (at < list.size() && list[at] == separator)
        ++at;
    check(at == list.size(), "no entry is left out");
    return 0;
}
