#pragma once

#include <QMenuBar>

class QAction;
class Store;

// The window's menu bar with its one menu, File:
//
//   Add Files…      Ctrl+O              opens the open dialog
//   Export CSV…     Ctrl+E              writes the analysed tracks to a CSV file
//   ─────────
//   Clear All       Ctrl+Shift+Backspace empties the list, without a question
//
// The actions are added to the window too, so their shortcuts work whether
// or not the bar is shown. Where the desktop has a global menu bar the menu
// goes there; otherwise the bar floats over the header's left part while Alt
// is held or one of its menus is open, and is hidden the rest of the time.
class FileMenu : public QMenuBar {
    Q_OBJECT
public:
    FileMenu(Store& store, QWidget* window);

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

    QWidget* m_window;
    QMenu* m_file;
    QAction* m_addFiles;
    QAction* m_export;
    QAction* m_clear;
    bool m_revealed = false;
};
