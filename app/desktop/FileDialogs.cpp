#include "app/desktop/FileDialogs.h"

#include "app/desktop/DialogPlacement.h"
#include "app/desktop/DialogPlaces.h"
#include "app/desktop/LineIcon.h"
#include "app/display/ScreenArea.h"
#include "files/AudioFiles.h"
#include "ui/views/list/ScrollIndicator.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

namespace {

QString audioNameFilter()
{
    QStringList extensions(AudioFiles::audioExtensions().cbegin(), AudioFiles::audioExtensions().cend());
    std::sort(extensions.begin(), extensions.end());
    QStringList patterns;
    for (const QString& extension : std::as_const(extensions))
        patterns << QStringLiteral("*.") + extension;
    return QObject::tr("Audio files (%1)").arg(patterns.join(u' '));
}

// Qt's dialogs write their history, last folder and layout to the user's
// QtProject.conf each time one closes, but the export is the only file this
// application writes. The user's settings are pointed below /dev/null, where
// no file can be made, so the dialogs remember for this run only.
void keepNoHistoryOnDisk()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

// Qt's own dialog opens at about 620 × 410 with its detail columns cut
// ("282…KiB"): it gets a comfortable size, within the screen, and its size,
// type and date columns the width of their contents while the name takes
// the rest.
void fitToContents(QFileDialog& dialog)
{
    constexpr QSize comfortable(820, 520);
    constexpr double screenShare = 0.9;
    const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget() : &dialog;
    const QSize room = ScreenArea::usable(*owner->screen()).size() * screenShare;
    dialog.resize(comfortable.boundedTo(room).expandedTo(dialog.minimumSizeHint()));
    // The places as wide as their longest name ("Downloads"), within a third
    // of the dialog.
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (places && splitter && splitter->count() == 2) {
        constexpr int padding = 8;
        const int wanted = std::min(places->sizeHintForColumn(0) + 2 * places->frameWidth() + padding,
                                    dialog.width() / 3);
        splitter->setSizes({wanted, splitter->width() - wanted});
    }
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

// Folders, files and places in the dialog's lists, as thin lines in the
// theme's colours rather than the style's coloured pictures.
class LineIconProvider final : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override
    {
        switch (type) {
        case Folder:
            return LineIcon::icon(LineIcon::Kind::folder);
        case File:
            return LineIcon::icon(LineIcon::Kind::file);
        default:
            return LineIcon::icon(LineIcon::Kind::drive);
        }
    }
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }
};

void setOverlayIndicator(QAbstractScrollArea& area)
{
    if (!qobject_cast<ScrollIndicator*>(area.verticalScrollBar()))
        area.setVerticalScrollBar(new ScrollIndicator(&area));
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The dialog in the application's own look: the desktop's places
// in its sidebar, its icons drawn in the theme's colours, the window's
// overlay scroll indicator in each of its lists (the file list in one
// column, which then scrolls only up and down), the drop-down lists and the
// path completer's, and filters named without their patterns, which no
// field of the dialog has the width for.
void dress(QFileDialog& dialog, QAbstractFileIconProvider& icons)
{
    dialog.setSidebarUrls(DialogPlaces::ofThisUser());
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setIconProvider(&icons);
    if (auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"))) {
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(false);
    }
    // A drop-down list is made when first asked for.
    const auto choices = dialog.findChildren<QComboBox*>();
    for (QComboBox* choice : choices)
        choice->view();
    const auto areas = dialog.findChildren<QAbstractScrollArea*>();
    for (QAbstractScrollArea* area : areas)
        setOverlayIndicator(*area);
    const auto completers = dialog.findChildren<QCompleter*>();
    for (QCompleter* completer : completers)
        if (QAbstractItemView* popup = completer->popup())
            setOverlayIndicator(*popup);
}

// Runs the dialog over the window it was opened from, then gives the
// keyboard back to that window. Window managers are meant to, but openbox at times focuses nothing
// once a dialog closes right after its own confirmation (replace the file?),
// and a keyboard-only user would then type into nothing.
int runModal(QFileDialog& dialog)
{
    DialogPlacement::centreDialogsOverTheirWindow();
    const QPointer<QWidget> opener = dialog.parentWidget();
    const int result = dialog.exec();
    if (opener)
        opener->window()->activateWindow();
    return result;
}

} // namespace

QStringList FileDialogs::chooseFilesAndFolders()
{
    keepNoHistoryOnDisk();
    // The platform dialogs pick either files or folders, never both at once:
    // Qt's own dialog, its Open button taking the selected rows as they are,
    // folders included (by default it would enter a folder).
    QFileDialog dialog(QApplication::activeWindow(), QObject::tr("Add Files"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(audioNameFilter());
    LineIconProvider icons;
    dress(dialog, icons);
    fitToContents(dialog);

    const auto views = dialog.findChildren<QAbstractItemView*>();
    for (QAbstractItemView* view : views)
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);

    QStringList chosen;
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (open && list && list->selectionModel()) {
        open->disconnect();
        QObject::connect(open, &QPushButton::clicked, &dialog, [&] {
            const QModelIndexList rows = list->selectionModel()->selectedRows();
            for (const QModelIndex& row : rows)
                chosen << row.data(QFileSystemModel::FilePathRole).toString();
            // Through QDialog: QFileDialog narrows both to protected.
            QDialog& base = dialog;
            if (chosen.isEmpty())
                base.accept(); // a typed name: the dialog's own handling
            else
                base.done(QDialog::Accepted);
        });
    }

    if (runModal(dialog) != QDialog::Accepted)
        return {};
    return chosen.isEmpty() ? dialog.selectedFiles() : chosen;
}

QString FileDialogs::chooseExportPath()
{
    keepNoHistoryOnDisk();
    QFileDialog dialog(QApplication::activeWindow(), QObject::tr("Export"));
    // Qt's own, as the open dialog: the platform theme's (GTK's on GNOME)
    // would open light beside the dark window.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QObject::tr("CSV files (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QStringLiteral("ZOVRA.csv"));
    LineIconProvider icons;
    dress(dialog, icons);
    fitToContents(dialog);
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
