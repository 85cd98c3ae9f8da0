#pragma once

#include <QTimer>
#include <QWidget>

class Label2;
class Store;

// The 30-point bar at the bottom: the tagline while the library is empty,
// else the track counter with the number still pending; the maker's credit
// at the right, its full stop in the accent colour.
class Footer : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 30;

    explicit Footer(Store& store, QWidget* parent = nullptr);

    // The status line as written (the caption shows it in capitals).
    static QString statusText(int trackCount, int pendingCount);
    QString statusText() const;

private:
    void updateStatus();

    Store& m_store;
    Label2* m_status;
    // Analyses end by the thousand on a large drop: the line is redrawn at
    // most once a frame.
    QTimer m_nextFrame;
};
