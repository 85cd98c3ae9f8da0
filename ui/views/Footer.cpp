/*
 * Lays out a status text on the left and a credit on the right, and keeps the status in step with
 * the store. Store::changed starts a one-shot timer, and when it fires updateStatus() passes the
 * current counts to the static statusText() and shows the result. Changes that fall within one
 * interval therefore end in a single update.
 */
#include "ui/views/Footer.h"

#include "library/Store.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Label2.h"
#include "ui/theme/Palette.h"
#include "ui/views/TextLine.h"

#include <QHBoxLayout>

namespace {
constexpr int sidePadding = 18;
constexpr int spacing = 8;
constexpr std::chrono::milliseconds frameInterval{16}; // 60 frames a second
} // namespace

Footer::Footer(Store& store, QWidget* parent) : QWidget(parent), m_store(store), m_status(new Label2(QString(), this))
{
    setFixedHeight(barHeight);

    auto* credit = new QHBoxLayout;
    credit->setSpacing(0);
    credit->addWidget(new Label2(QStringLiteral("A HARLUNE tool"), this), 0, Qt::AlignVCenter);
    auto* stop = new TextLine(QStringLiteral("."), Fonts::mono(10), Palette::accent(), this);
    stop->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    credit->addWidget(stop, 0, Qt::AlignVCenter);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sidePadding, 0, sidePadding, 0);
    row->setSpacing(spacing);
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addLayout(credit);

    // changed() follows every finished analysis as well as every list change.
    m_nextFrame.setSingleShot(true);
    m_nextFrame.setInterval(frameInterval);
    connect(&m_nextFrame, &QTimer::timeout, this, &Footer::updateStatus);
    connect(&m_store, &Store::changed, this, [this] {
        // A running timer is not restarted, so a steady stream of changes cannot put the update
        // off: 40 changes within 16 ms give one.
        if (!m_nextFrame.isActive())
            m_nextFrame.start();
    });
    // Sets the first text directly, without waiting for a change.
    updateStatus();
}

QString Footer::statusText(int trackCount, int pendingCount)
{
    if (trackCount == 0)
        return QStringLiteral("Key · BPM · Wheel");
    if (pendingCount <= 0)
        return QStringLiteral("%1 files").arg(trackCount);
    // 12 tracks with 3 pending give "12 files · analyzing 3".
    return QStringLiteral("%1 files · analyzing %2").arg(trackCount).arg(pendingCount);
}

// The text now displayed, which may trail the store by one timer interval.
QString Footer::statusText() const
{
    return m_status->text();
}

void Footer::updateStatus()
{
    const int count = int(m_store.tracks().size());
    m_status->setText(statusText(count, count == 0 ? 0 : m_store.pendingCount()));
}
