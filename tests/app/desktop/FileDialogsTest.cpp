#include "app/desktop/FileDialogs.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFiles.h"
#include "ui/views/list/ScrollIndicator.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` on the file dialog once it is up and modal. A dialog that is
// still open two seconds later is cancelled, so a fault fails the test
// instead of hanging it.
void whenDialogShows(std::function<void(QFileDialog&)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        QFileDialog* dialog = nullptr;
        const bool shown = eventually([&] {
            dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return dialog != nullptr;
        });
        ASSERT_TRUE(shown);
        QPointer<QFileDialog> guard(dialog);
        act(*dialog);
        if (!eventually([&] { return !guard || !guard->isVisible(); }))
            guard->reject();
    });
}

// Selects the rows of `names` in the current folder of the dialog's list.
void selectRows(QFileDialog& dialog, const QStringList& names, int shownRows)
{
    auto* list = dialog.findChild<QListView*>("listView");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(eventually([&] { return list->model()->rowCount(list->rootIndex()) == shownRows; }));
    for (int row = 0; row < shownRows; ++row) {
        const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
        if (names.contains(index.data().toString()))
            list->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

QPushButton* button(QFileDialog& dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    return box ? box->button(which) : nullptr;
}

TEST(FileDialogs, OpenTakesFilesAndFoldersPickedTogether)
{
    QTemporaryDir dir;
    const QString song = touch(dir.path(), "a.wav");
    touch(dir.path(), "sub/b.wav");
    touch(dir.path(), "notes.txt");

    whenDialogShows([&](QFileDialog& dialog) {
        dialog.setDirectory(dir.path());
        selectRows(dialog, {"a.wav", "sub"}, 2); // notes.txt is not offered
        QPushButton* open = button(dialog, QDialogButtonBox::Open);
        ASSERT_NE(open, nullptr);
        open->click();
    });
    QStringList chosen = FileDialogs::chooseFilesAndFolders();

    chosen.sort();
    EXPECT_EQ(chosen, (QStringList{song, QDir(dir.path()).filePath("sub")}));
}

TEST(FileDialogs, CancelledOpenChoosesNothing)
{
    whenDialogShows([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(FileDialogs::chooseFilesAndFolders().isEmpty());
}

TEST(FileDialogs, ExportProposesTheNameAndCsvFilesOnly)
{
    QTemporaryDir dir;
    whenDialogShows([&](QFileDialog& dialog) {
        dialog.setDirectory(dir.path());
        EXPECT_EQ(dialog.nameFilters(), QStringList{"CSV files (*.csv)"});
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), "ZOVRA.csv");
        QPushButton* save = button(dialog, QDialogButtonBox::Save);
        ASSERT_NE(save, nullptr);
        save->click();
    });
    EXPECT_EQ(FileDialogs::chooseExportPath(), QDir(dir.path()).filePath("ZOVRA.csv"));
}

// Both dialogs alike, whatever dialogs the platform theme offers: Qt's own,
// with the user's places (here a bookmark GTK keeps) in the sidebar.
TEST(FileDialogs, BothAreQtsOwnWithTheUsersPlaces)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(".config/gtk-3.0") && QDir(home.path()).mkpath("Crates"));
    QFile bookmarks(home.path() + "/.config/gtk-3.0/bookmarks");
    ASSERT_TRUE(bookmarks.open(QIODevice::WriteOnly));
    bookmarks.write(QUrl::fromLocalFile(home.path() + "/Crates").toEncoded() + " Crates\n");
    bookmarks.close();
    const ScopedEnvironment userHome("HOME", QFile::encodeName(home.path()).toStdString());
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config").toStdString());

    for (const auto& open : {std::function<void()>([] { FileDialogs::chooseFilesAndFolders(); }),
                             std::function<void()>([] { FileDialogs::chooseExportPath(); })}) {
        bool seen = false;
        whenDialogShows([&](QFileDialog& dialog) {
            seen = true;
            EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog)) << dialog.windowTitle().toStdString();
            EXPECT_TRUE(dialog.sidebarUrls().contains(QUrl::fromLocalFile(home.path() + "/Crates")))
                << dialog.windowTitle().toStdString();
            dialog.reject();
        });
        open();
        EXPECT_TRUE(seen);
    }
}

// Once the dialog closes the keyboard is back on the window that opened it,
// even when the window manager focused something else.
TEST(FileDialogs, TheKeyboardGoesBackToTheWindowThatOpenedTheDialog)
{
    QWidget opener;
    opener.show();
    opener.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    QWidget elsewhere;
    whenDialogShows([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), &opener);
        dialog.reject();
        elsewhere.show();
        elsewhere.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    });
    EXPECT_TRUE(FileDialogs::chooseExportPath().isEmpty());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&opener));
}

// The dialog opened at about 620 × 410 with its size and type columns cut
// ("282…KiB", "MP3…dio"): every column now shows its whole text, the dialog
// fits the screen.
TEST(FileDialogs, DetailColumnsShowTheirWholeTexts)
{
    QTemporaryDir dir;
    // One file each dialog shows.
    for (const char* name : {"Intro.wav", "Set list.csv"}) {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(289'000, '\0'));
    }

    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "export" : "open");
        whenDialogShows([&](QFileDialog& dialog) {
            EXPECT_TRUE(dialog.screen()->availableGeometry().contains(QRect(QPoint(), dialog.size())));
            dialog.setDirectory(dir.path());
            auto* details = dialog.findChild<QTreeView*>("treeView");
            ASSERT_NE(details, nullptr);
            ASSERT_TRUE(details->isVisible());
            const QModelIndex root = details->rootIndex();
            ASSERT_TRUE(eventually([&] { return details->model()->rowCount(root) == 1; }));
            const QFontMetrics metrics(details->font());
            for (int column = 0; column < details->model()->columnCount(root); ++column) {
                const QString text = details->model()->index(0, column, root).data().toString();
                SCOPED_TRACE(text.toStdString());
                const int needed = metrics.horizontalAdvance(text);
                EXPECT_TRUE(eventually([&] { return details->header()->sectionSize(column) > needed; }))
                    << details->header()->sectionSize(column) << " < " << needed;
            }
            dialog.reject();
        });
        if (save)
            FileDialogs::chooseExportPath();
        else
            FileDialogs::chooseFilesAndFolders();
    }
}

// Qt's dialogs keep their history and last folder in a settings file of the
// user's; the export is meant to be the only file written.
TEST(FileDialogs, KeepNoHistoryOnDisk)
{
    QTemporaryDir home;
    const ScopedEnvironment userHome("HOME", QFile::encodeName(home.path()).toStdString());
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")).toStdString());
    QTemporaryDir music;
    touch(music.path(), "a.wav");

    whenDialogShows([&](QFileDialog& dialog) {
        dialog.setDirectory(music.path());
        selectRows(dialog, {"a.wav"}, 1);
        button(dialog, QDialogButtonBox::Open)->click();
    });
    EXPECT_EQ(FileDialogs::chooseFilesAndFolders().size(), 1);
    whenDialogShows([&](QFileDialog& dialog) {
        dialog.setDirectory(music.path());
        button(dialog, QDialogButtonBox::Save)->click();
    });
    EXPECT_FALSE(FileDialogs::chooseExportPath().isEmpty());

    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

// The dialogs' lists scroll with the window's own overlay indicator, the
// path completer's drop-down list too, never with a classic bar beside
// them; the filter in "Files of type" names the files without a pattern list
// that its field cannot hold.
TEST(FileDialogs, ListsScrollWithTheOverlayIndicatorAndFiltersFit)
{
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "export" : "open");
        whenDialogShows([&](QFileDialog& dialog) {
            const auto areas = dialog.findChildren<QAbstractScrollArea*>();
            EXPECT_FALSE(areas.isEmpty());
            QList<QAbstractScrollArea*> all(areas.begin(), areas.end());
            const auto completers = dialog.findChildren<QCompleter*>();
            EXPECT_FALSE(completers.isEmpty());
            for (QCompleter* completer : completers)
                all << completer->popup();
            const auto choices = dialog.findChildren<QComboBox*>();
            for (QComboBox* choice : choices)
                all << choice->view();
            for (QAbstractScrollArea* area : all) {
                SCOPED_TRACE(area->metaObject()->className() + std::string(" ") + area->objectName().toStdString());
                EXPECT_NE(qobject_cast<ScrollIndicator*>(area->verticalScrollBar()), nullptr);
                EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            }
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            EXPECT_LT(types->fontMetrics().horizontalAdvance(types->currentText()), types->width() - 24)
                << types->currentText().toStdString();
            dialog.reject();
        });
        if (save)
            FileDialogs::chooseExportPath();
        else
            FileDialogs::chooseFilesAndFolders();
    }
}

} // namespace
