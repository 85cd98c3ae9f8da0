// Another process changing the folder between ReplacementFile's last look
// and its rename: the rename must never leave another file in the target's
// place while saying it committed, and a target the check accepted but that
// was replaced meanwhile is put back.
#include "files/ReplacementFile.h"

#include "files/LocalPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <sys/stat.h>

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

ino_t inodeOf(const QString& path)
{
    struct stat s {};
    ::lstat(LocalPath::toBytes(path).constData(), &s);
    return s.st_ino;
}

// The neighbour moves its own file over `name` during the first look at the
// target, after the temporary's own check; every later look accepts only
// the inode the first look saw.
TEST(ReplacementFileRace, AFileSwappedInJustBeforeTheRenameIsNeverLeftInTheTargetsPlace)
{
    struct Case {
        const char* what;
        bool overTheTemporary; // else over the target
        QByteArray targetAfter;
    };
    const Case cases[] = {
        {"the target replaced", false, "intruder"},
        {"the temporary replaced", true, "original"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString target = dir.filePath("song.mp3");
        const QString intruder = dir.filePath("intruder");
        put(target, "original");
        put(intruder, "intruder");
        const ino_t original = inodeOf(target);

        auto file = ReplacementFile::create(target);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file.value().write("new"));
        const QString temporary = file.value().temporaryPath();
        int looks = 0;
        const auto check = [&](const struct stat& now) -> Result<void, Failure> {
            if (looks++ == 0) {
                const QString over = c.overTheTemporary ? temporary : target;
                std::rename(LocalPath::toBytes(intruder).constData(), LocalPath::toBytes(over).constData());
            }
            if (now.st_ino != original)
                return Failure{"not the target"};
            return {};
        };
        const auto committed = file.value().commit(check);

        EXPECT_FALSE(committed);
        EXPECT_EQ(contentsOf(target), c.targetAfter);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "something was left behind";
    }
}

} // namespace
