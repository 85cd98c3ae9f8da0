#pragma once

#include <QWidget>

class MonoButton;
class Wordmark;
class Store;

// The 46-point bar at the top: a 76-point blank where the window controls
// sit, the wordmark, and once the library holds tracks the "+ Add",
// "Export CSV" and "Clear" buttons at the right.
class Header : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 46;
    static constexpr int controlsWidth = 76;

    explicit Header(Store& store, QWidget* parent = nullptr);

    // The empty 76 × 46 area at the left, for the window's own controls.
    QWidget* windowControlsArea() const { return m_controls; }
    Wordmark* wordmark() const { return m_wordmark; }
    MonoButton* addButton() const { return m_add; }
    MonoButton* exportButton() const { return m_export; }
    MonoButton* clearButton() const { return m_clear; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateButtons();

    Store& m_store;
    QWidget* m_controls;
    Wordmark* m_wordmark;
    MonoButton* m_add;
    MonoButton* m_export;
    MonoButton* m_clear;
};
