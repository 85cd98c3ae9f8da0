#pragma once

#include <QWidget>

// What a drag of files over the window shows: a faint accent tint, a dashed
// rounded frame 12 points inside the edges and, when the library already
// holds tracks, the word "DROP". Transparent to the pointer and to drags, so
// they reach the window's drop target below.
class DropOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr double inset = 12.0;
    static constexpr double cornerRadius = 18.0;
    static constexpr double lineWidth = 2.0;

    explicit DropOverlay(QWidget* parent = nullptr);

    bool showsWord() const { return m_word; }
    void setShowsWord(bool word);

    // The frame's stroke path for an overlay of `size`: the rounded rectangle
    // inset from the edges, its line kept inside that rectangle.
    static QRectF frameRect(const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_word = false;
};
