/*
 * Shows the library's state at the left of the bottom bar and a fixed credit at the right.
 * Store::changed starts a short timer instead of writing the text; when it fires, updateStatus()
 * reads the counts afresh, so a burst of changes ends in one redraw with the latest numbers. The
 * wording is in the static statusText(), which needs no store.
 */
#include "ui/views/window/Footer.h"

#include "library/Store.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Label2.h"
#include "ui/theme/Palette.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int sidePadding = 18;
constexpr int spacing = 8;
constexpr std::chrono::milliseconds frameInterval{16}; // 60 frames a second

// The maker's credit and its accent full stop, drawn side by side, each
// centred on the line: one widget, so that screen readers hear one text
// and no stray ".".
class Credit : public Label2 {
public:
    explicit Credit(QWidget* parent) : Label2(QStringLiteral("A HARLUNE tool"), parent)
    {
        setAccessibleName(QStringLiteral("A HARLUNE tool."));
    }

    // The caption's width plus the stop's, and the taller of the two heights. paintEvent() relies
    // on this sum: it starts the stop where the caption's width ends.
    QSize sizeHint() const override
    {
        const QSize caption = Label2::sizeHint();
        const QSize stop = stopSize();
        return {caption.width() + stop.width(), std::max(caption.height(), stop.height())};
    }
    // The same as the hint, so that the row does not squeeze the credit and cut off its stop.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QSize caption = Label2::sizeHint();
        draw(painter, QPointF(0, (height() - caption.height()) / 2), text(), color(), size());
        const QSize stop = stopSize();
        painter.setFont(Fonts::mono(10));
        painter.setPen(Palette::accent());
        painter.drawText(QRectF(caption.width(), (height() - stop.height()) / 2, stop.width(), stop.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("."));
    }

private:
    // Measured with the font paintEvent() draws the stop in; change both together. Rounded up, so
    // that a fraction of a point is not clipped.
    static QSize stopSize()
    {
        const QFontMetricsF metrics(Fonts::mono(10));
        return {int(std::ceil(metrics.horizontalAdvance(QLatin1Char('.')))), int(std::ceil(metrics.height()))};
    }
};

} // namespace

Footer::Footer(Store& store, QWidget* parent) : QWidget(parent), m_store(store), m_status(new Label2(QString(), this))
{
    setFixedHeight(barHeight);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sidePadding, 0, sidePadding, 0);
    row->setSpacing(spacing);
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(new Credit(this), 0, Qt::AlignVCenter);

    // changed() follows every finished analysis as well as every list change.
    m_nextFrame.setSingleShot(true);
    m_nextFrame.setInterval(frameInterval);
    connect(&m_nextFrame, &QTimer::timeout, this, &Footer::updateStatus);
    // A running timer is left alone: restarting it on each change would put the update off for as
    // long as changes keep coming less than 16 ms apart.
    connect(&m_store, &Store::changed, this, [this] {
        if (!m_nextFrame.isActive())
            m_nextFrame.start();
    });
    // The first text is set at once, without waiting for a change.
    updateStatus();
}

// No tracks gives the tagline, whatever is pending; 12 tracks with none pending give "12 files",
// and with 3 pending "12 files · analyzing 3".
QString Footer::statusText(int trackCount, int pendingCount)
{
    if (trackCount == 0)
        return QStringLiteral("Key · BPM · Wheel");
    if (pendingCount <= 0)
        return QStringLiteral("%1 files").arg(trackCount);
    return QStringLiteral("%1 files · analyzing %2").arg(trackCount).arg(pendingCount);
}

QString Footer::statusText() const
{
    return m_status->text();
}

void Footer::updateStatus()
{
    const int count = int(m_store.tracks().size());
    m_status->setText(statusText(count, count == 0 ? 0 : m_store.pendingCount()));
}
