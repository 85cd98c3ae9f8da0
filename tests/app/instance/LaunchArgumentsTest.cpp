#include "app/instance/LaunchArguments.h"

#include "files/LocalPath.h"

#include <gtest/gtest.h>

namespace {

TEST(LaunchArguments, PathsInOrderMadeAbsolute)
{
    struct Case {
        const char* name;
        QStringList arguments;
        QStringList expected;
    } const cases[] = {
        {"nothing", {}, {}},
        {"absolute and relative keep their order",
         {"/music/b.flac", "a.mp3", "sub/../c.wav", "./Set"},
         {"/music/b.flac", "/home/dj/a.mp3", "/home/dj/c.wav", "/home/dj/Set"}},
        {"file URLs from a file manager",
         {"file:///music/With%20Space.wav", "file:///music/%C3%9Cber.mp3"},
         {"/music/With Space.wav", QString::fromUtf8("/music/Über.mp3")}},
        {"a file URL keeps bytes that are not UTF-8", {"file:///music/caf%E9.wav", LocalPath::fromBytes("caf\xe9.wav")}, {LocalPath::fromBytes("/music/caf\xe9.wav"), LocalPath::fromBytes("/home/dj/caf\xe9.wav")}},
        {"remote URLs and empty arguments are left out",
         {"", "https://example.invalid/a.mp3", "smb://server/share/b.wav", "/music/c.wav"},
         {"/music/c.wav"}},
        {"odd names stay names", {"-x.wav", "a:b.wav", "new\nline.wav"}, {"/home/dj/-x.wav", "/home/dj/a:b.wav", "/home/dj/new\nline.wav"}},
        // Qt takes ":name" for one of its embedded resources, absolute; to
        // the system it is a name in the working folder like any other.
        {"a name that starts with a colon is relative", {":intro.wav", ":/set/a.mp3"}, {"/home/dj/:intro.wav", "/home/dj/:/set/a.mp3"}},
        // Handed over, a relative path would be taken from the running
        // window's folder, not the launch's.
        {"a file URL without an absolute path names no file", {"file:a.mp3", "file::x.wav", "file:sub//b.wav", "file:"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LaunchArguments::paths(c.arguments, "/home/dj"), c.expected);
    }
}

} // namespace
