#pragma once

#include "ui/theme/DisplayFont.h"
#include "ui/views/shared/AnimationClock.h"
#include "ui/views/shared/DisplayTextCache.h"
#include "ui/views/list/RowLayout.h"

#include <QAbstractItemDelegate>
#include <QFont>

class Track;

// Paints the list rows: position number (or the spinner while analysing),
// name and format line, the result cell by state, and the hover and selection
// decoration. Fonts are made once; painting allocates only the texts.
class RowDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    explicit RowDelegate(QObject* parent = nullptr);

    // What a row says, by the track's state.
    struct Texts {
        enum class Result {
            pending,
            failed,
            done,
        };
        bool spinner = false; // analysing: the spinner replaces the number
        QString number;       // "%02d"; empty with the spinner
        QString name;
        QString format; // extension, then "  ·  " and the length once analysed
        Result result = Result::pending;
        QString resultText; // the dashes, the failure caption as written, or empty when done
        QString key;        // done only
        QString code;
        QString tempo;
    };
    static Texts texts(const Track& track, int number);

    // The row's measures for its layout, in the fonts it is drawn in.
    RowLayout::Measures measures(const Texts& texts, bool selected) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The row under the pointer, drawn with the hover background.
    void setHoveredRow(int row) { m_hoveredRow = row; }
    int hoveredRow() const { return m_hoveredRow; }

private:
    enum FontSlot {
        nameSlot,
        selectedNameSlot,
        keySlot,
    };
    const DisplayFont& nameFont(bool selected) const { return selected ? m_nameSelected : m_name; }
    static int nameSlotFor(bool selected) { return selected ? selectedNameSlot : nameSlot; }

    DisplayFont m_name;
    DisplayFont m_nameSelected;
    DisplayFont m_key;
    QFont m_number;
    QFont m_format;
    QFont m_dashes;
    QFont m_code;
    QFont m_tempo;
    Clock m_clock = AnimationClock::secondsSinceReferenceDate;
    int m_hoveredRow = -1;
    mutable DisplayTextCache m_texts; // rows repeat the same display texts while scrolling
};
