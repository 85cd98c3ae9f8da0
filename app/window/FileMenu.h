#pragma once

#include <QMenuBar>

class QAction;
class Store;

// The window's menu bar with its one menu, File (shown as FILE, in the
// header buttons' spaced capitals):
//
//   Add Files…      Ctrl+O              opens the open dialog
//   Export CSV…     Ctrl+E              writes the analysed tracks to a CSV file
//   ─────────
//   Clear All       Ctrl+Shift+Backspace empties the list, without a question
//
// The actions are added to the window too, so their shortcuts work whether
// or not the bar is shown. Where the desktop has a global menu bar the menu
// goes there; otherwise the bar floats over the header, just right of
// `anchor` (the wordmark), while Alt is held or its menu is open, and hides
// as soon as the menu closes, whatever closed it.
class FileMenu : public QMenuBar {
    Q_OBJECT
public:
    // Space between the anchor and the bar.
    static constexpr int anchorGap = 12;
    // Space between the bar and its open menu.
    static constexpr int menuGap = 4;
    // Space between the longest item's title and the column of shortcuts.
    static constexpr int shortcutGap = 32;

    FileMenu(Store& store, QWidget* window, QWidget* anchor);

    QMenu* fileMenu() const { return m_file; }
    QAction* addFilesAction() const { return m_addFiles; }
    QAction* exportAction() const { return m_export; }
    QAction* clearAction() const { return m_clear; }

    // True while the bar is floating over the header.
    bool isRevealed() const { return m_revealed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reveal();
    void conceal();
    void concealUnlessInUse();
    // Sized so the lit item has the same margin on every side.
    void fitToItem();

    QWidget* m_window;
    QWidget* m_anchor;
    QMenu* m_file;
    QAction* m_addFiles;
    QAction* m_export;
    QAction* m_clear;
    bool m_revealed = false;
};
