/*
 * Feeds bookmark files and mount lists to DialogPlaces and compares the local folders that come
 * back. The first tests pass literal bytes or paths to one reader at a time and need nothing on
 * disk. The fixture test then builds a temporary home, points the environment at it, and checks
 * how ofThisUser merges the sources into one ordered list without repeats. There the environment
 * must be set and the files written before the call.
 */
#include "app/desktop/DialogPlaces.h"
#include "tests/support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <list>

namespace {

TEST(DialogPlaces, GtkBookmarksGiveTheirLocalFoldersDecoded)
{
    // In the first line %20 and %23 decode to a space and '#', and the label after the unencoded
    // space is cut off. "a/../b/" comes out as "/home/ana/b", without dot segments or the closing
    // slash.
    const QByteArray file = "file:///home/ana/Music/Sets%20%232 Sets\n"
                            "file:///home/ana/Projects\n"
                            "\n"
                            "sftp://studio.local/srv/audio Studio\n"
                            "smb://nas/share\n"
                            "file:///home/ana/a/../b/\n"
                            "not a uri\n"
                            "file:relative/path\n";
    EXPECT_EQ(DialogPlaces::gtkBookmarks(file),
              (QStringList{"/home/ana/Music/Sets #2", "/home/ana/Projects", "/home/ana/b"}));
}

TEST(DialogPlaces, KdePlacesGiveTheirLocalFoldersButNotTheHiddenOnes)
{
    // isSystemItem does not exclude a bookmark, as the home folder shows; IsHidden does, which
    // removes Old.
    const QByteArray xbel = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xbel>
<xbel xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks">
 <bookmark href="file:///home/ana">
  <title>Home</title>
  <info><metadata owner="http://www.kde.org"><ID>1/0</ID><isSystemItem>true</isSystemItem></metadata></info>
 </bookmark>
 <bookmark href="trash:/"><title>Trash</title></bookmark>
 <bookmark href="remote:/"><title>Network</title></bookmark>
 <bookmark href="file:///home/ana/Crates%20A-Z">
  <title>Crates</title>
 </bookmark>
 <bookmark href="file:///home/ana/Old">
  <title>Old</title>
  <info><metadata owner="http://www.kde.org"><IsHidden>true</IsHidden></metadata></info>
 </bookmark>
 <separator/>
 <bookmark href="file:///mnt/archive"><title>Archive</title></bookmark>
</xbel>
)";
    EXPECT_EQ(DialogPlaces::kdePlaces(xbel), (QStringList{"/home/ana", "/home/ana/Crates A-Z", "/mnt/archive"}));
    EXPECT_TRUE(DialogPlaces::kdePlaces("<xbel><bookmark href=").isEmpty()) << "broken XML";
}

// A file: URI whose path is not absolute names no folder: "file::/x" is a path
// Qt would take for one of the program's own embedded resources, a folder the
// sidebar must not offer.
TEST(DialogPlaces, BookmarksWithoutAnAbsolutePathAreLeftOut)
{
    const QByteArray uris[] = {"file::/", "file::/fonts", "file::x", "file:x/y", "file:"};
    QByteArray gtk;
    QByteArray xbel = "<xbel>";
    for (const QByteArray& uri : uris) {
        gtk += uri + " Label\n";
        xbel += "<bookmark href=\"" + uri + "\"><title>T</title></bookmark>";
    }
    // A good entry after the bad ones shows that they are skipped one by one and do not end the
    // reading.
    gtk += "file:///home/ana/Sets\n";
    xbel += "<bookmark href=\"file:///home/ana/Sets\"/></xbel>";
    EXPECT_EQ(DialogPlaces::gtkBookmarks(gtk), QStringList{"/home/ana/Sets"});
    EXPECT_EQ(DialogPlaces::kdePlaces(xbel), QStringList{"/home/ana/Sets"});
}

TEST(DialogPlaces, VolumesAreTheUsersMountsOnly)
{
    // A volume has to lie below /media, /run/media or /mnt: "/mnt" and "/media/" themselves give
    // nothing, nor does a mount elsewhere under /run. The result keeps the order of the input.
    const QStringList mounts{"/", "/boot/efi", "/media/ana/USB STICK", "/run/media/ana/SD",
                             "/mnt/nas", "/mnt", "/media/", "/proc",
                             "/run/user/1000/doc", "/home"};
    EXPECT_EQ(DialogPlaces::userVolumes(mounts),
              (QStringList{"/media/ana/USB STICK", "/run/media/ana/SD", "/mnt/nas"}));
}

// A home set up as a desktop leaves it, read as the dialogs read it.
class DialogPlacesOfAUser : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // HOME alone would not do: XDG_CONFIG_HOME and XDG_DATA_HOME inherited from the session
        // take precedence over the defaults below it.
        m_environment.emplace_back("HOME", QFile::encodeName(m_home.path()).toStdString());
        m_environment.emplace_back("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + "/.config").toStdString());
        m_environment.emplace_back("XDG_DATA_HOME", QFile::encodeName(m_home.path() + "/.local/share").toStdString());
        for (const char* folder : {".config/gtk-3.0", ".local/share", "Musik", "Downloads", "Crates", "Sets"})
            ASSERT_TRUE(QDir(m_home.path()).mkpath(folder));
    }
    void TearDown() override { m_environment.clear(); }
    // The parent folder must exist already, since opening a file does not create it. A failed
    // assertion here leaves only this helper; the test itself runs on.
    void write(const QString& path, const QByteArray& text)
    {
        QFile file(m_home.path() + "/" + path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The name is appended as it is, so it needs its own leading slash; an empty one gives the
    // home itself.
    QUrl folder(const QString& name) const { return QUrl::fromLocalFile(m_home.path() + name); }

    QTemporaryDir m_home;
    // A list builds its entries in place and does not move them as it grows, so ScopedEnvironment
    // need be neither copyable nor movable.
    std::list<ScopedEnvironment> m_environment;
};

TEST_F(DialogPlacesOfAUser, ComputerHomeUserFoldersThenBookmarksEachOnce)
{
    // A German desktop's Music folder; Desktop disabled (the home itself).
    write(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/\"\n"
                                    "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"
                                    "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    const QByteArray home = QUrl::fromLocalFile(m_home.path()).toEncoded();
    // Gone is never created, so it must drop out; Musik is already present as the music folder and
    // must not appear twice.
    write(".config/gtk-3.0/bookmarks", home + "/Crates Crates\n" + home + "/Gone\n" + home + "/Musik\n");
    // Crates is repeated from the GTK bookmarks, so only Sets is new here and it lands after
    // Crates, although this file names it first.
    write(".local/share/user-places.xbel", "<xbel><bookmark href=\"" + home + "/Sets\"><title>Sets</title></bookmark>"
                                                                              "<bookmark href=\""
                                               + home + "/Crates\"><title>Crates</title></bookmark>"
                                                        "</xbel>");

    const QList<QUrl> places = DialogPlaces::ofThisUser();

    ASSERT_GE(places.size(), 6);
    // Downloads precedes Musik although user-dirs.dirs names them the other way round, so the
    // order is not taken from that file.
    EXPECT_EQ(places.mid(0, 6), (QList<QUrl>{QUrl("file:"), folder(""), folder("/Downloads"), folder("/Musik"),
                                             folder("/Crates"), folder("/Sets")}));
    // Anything after them is a mounted volume of this machine.
    for (const QUrl& url : places.mid(6))
        EXPECT_FALSE(url.toLocalFile().startsWith(m_home.path())) << url.toString().toStdString();
}

} // namespace
