#include "FileDialogs.h"

#include "AudioFiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>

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

} // namespace

QStringList FileDialogs::chooseFilesAndFolders()
{
    // The platform dialogs pick either files or folders, never both at once,
    // so this is Qt's own dialog with its Open button taking the selected
    // rows as they are, folders included (by default it would enter a folder).
    QFileDialog dialog(QApplication::activeWindow(), QObject::tr("Add Files"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(audioNameFilter());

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

    if (dialog.exec() != QDialog::Accepted)
        return {};
    return chosen.isEmpty() ? dialog.selectedFiles() : chosen;
}

QString FileDialogs::chooseExportPath()
{
    QFileDialog dialog(QApplication::activeWindow(), QObject::tr("Export"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QObject::tr("CSV files (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QStringLiteral("ZOVRA.csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
