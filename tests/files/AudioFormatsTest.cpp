// The one table of formats against everything else that lists them: the
// desktop entry's file types, the types Zovra adds to the desktop's
// database, and that database's own names for each extension.
#include "files/AudioFormats.h"

#include "tests/support/QtPrinting.h"

#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// A file that fails to open marks the test as failed but doesn't end it, since a fatal assertion
// can't be used in a function that returns a value. The caller then gets an empty array, which its
// own check for a match stops on.
QByteArray resource(const char* name)
{
    QFile f(QStringLiteral(ZOVRA_RESOURCES) + '/' + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The types keep the order of the table's semicolon-separated string: "a;b" gives "a" and "b".
QStringList typesOf(const AudioFormats::Format& format)
{
    return QString::fromLatin1(format.desktopTypes).split(u';');
}

TEST(AudioFormats, ExtensionsAreLowerCaseAndEachOnce)
{
    const QStringList extensions = AudioFormats::extensions();
    // A set drops repeats, so the sizes agree only if no extension is listed twice.
    EXPECT_EQ(QSet<QString>(extensions.begin(), extensions.end()).size(), extensions.size());
    for (const QString& extension : extensions) {
        EXPECT_EQ(extension, extension.toLower());
        // The lookup must ignore case: "/m/x.OGG" has to lead to the entry spelled "ogg".
        EXPECT_EQ(AudioFormats::ofFileName("/m/x." + extension.toUpper())->extension, extension);
    }
    // Only the file's own name counts, so the dot in the folder "x.ogg" gives "readme" no format.
    EXPECT_EQ(AudioFormats::ofFileName("/m/x.ogg/readme"), nullptr);
}

TEST(AudioFormats, DesktopEntryOpensExactlyTheTypesOfTheTable)
{
    const QString entry = QString::fromUtf8(resource("io.github.zovra.zovra.desktop"));
    // The multiline option lets ^ and $ match at each line of the entry, not just at the ends of
    // the whole text.
    const QRegularExpressionMatch line = QRegularExpression("^MimeType=(.*)$", QRegularExpression::MultilineOption)
                                             .match(entry);
    ASSERT_TRUE(line.hasMatch());
    // A list ending in a semicolon would otherwise yield an empty last type that the table lacks.
    QStringList opened = line.captured(1).split(u';', Qt::SkipEmptyParts);
    QStringList table = AudioFormats::desktopTypes();
    // Sorting both sides leaves order out of the comparison, while a type listed twice on one side
    // still counts.
    opened.sort();
    table.sort();
    EXPECT_EQ(opened, table) << "a folder is no type the entry may claim: it would open every folder";
}

// Every extension is known to the desktop as one of its format's types:
// through resources/mime/zovra.xml where it adds the name, otherwise through
// the system's own database.
TEST(AudioFormats, DesktopKnowsEveryExtensionAsItsFormatsType)
{
    const QString added = QString::fromUtf8(resource("mime/zovra.xml"));
    QHash<QString, QString> addedGlobs; // extension -> type
    // The lazy match ends each block at its own closing tag, so globs aren't credited to an
    // earlier type.
    const QRegularExpression typeBlock(R"re(<mime-type type="([^"]+)">(.*?)</mime-type>)re",
                                       QRegularExpression::DotMatchesEverythingOption);
    for (auto blocks = typeBlock.globalMatch(added); blocks.hasNext();) {
        const auto block = blocks.next();
        const QRegularExpression glob(R"re(<glob pattern="\*\.([^"]+)"/>)re");
        for (auto globs = glob.globalMatch(block.captured(2)); globs.hasNext();)
            addedGlobs.insert(globs.next().captured(1), block.captured(1));
    }
    // With no globs found, the loop below would check nothing and pass.
    ASSERT_FALSE(addedGlobs.isEmpty());
    for (auto it = addedGlobs.cbegin(); it != addedGlobs.cend(); ++it) {
        const AudioFormats::Format* format = AudioFormats::ofFileName("x." + it.key());
        ASSERT_NE(format, nullptr) << "zovra.xml adds ." << it.key().toStdString() << ", which is not audio here";
        EXPECT_TRUE(typesOf(*format).contains(it.value())) << it.key().toStdString();
    }

    const QMimeDatabase database;
    for (const AudioFormats::Format& format : AudioFormats::all()) {
        const QString extension = QLatin1String(format.extension);
        if (addedGlobs.contains(extension))
            continue;
        // Names and aliases are pooled, as the table may use either; one match is enough.
        QStringList known;
        for (const QMimeType& type : database.mimeTypesForFileName("x." + extension))
            known << type.name() << type.aliases();
        const QStringList types = typesOf(format);
        EXPECT_TRUE(std::any_of(types.begin(), types.end(), [&](const QString& t) { return known.contains(t); }))
            << "." << format.extension << " is " << known.join(' ').toStdString() << " to the desktop";
    }
}

} // namespace
