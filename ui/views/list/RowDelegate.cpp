/*
 * Paints one list row in stages: the track is reduced to strings and a result kind, the strings
 * are measured in their drawing fonts, and the layout turns those widths into the rectangles that
 * painting fills. A text must be measured and drawn in the same font and size, or it no longer
 * fits its rectangle. Names and keys go through a text cache addressed by slot, while the smaller
 * texts use plain font metrics. The hovered row and the clock are set from outside and read while
 * painting.
 */
#include "ui/views/list/RowDelegate.h"

#include "library/Track.h"
#include "notation/Fmt.h"
#include "notation/KeyNames.h"
#include "ui/theme/DevicePixels.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Label2.h"
#include "ui/theme/Palette.h"
#include "ui/views/list/Spinner.h"
#include "ui/views/list/TrackListModel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

constexpr double unselectedNameOpacity = 0.82;
constexpr double hoverOpacity = 0.5;
constexpr double codeFillOpacity = 0.11;

const QString& separator()
{
    static const QString text = QStringLiteral("  ·  ");
    return text;
}

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

RowDelegate::RowDelegate(QObject* parent)
    : QAbstractItemDelegate(parent),
      m_name(Fonts::archivo(13, 450)),
      m_nameSelected(Fonts::archivo(13, 600)),
      m_key(Fonts::archivo(15, 800, 112)),
      m_number(Fonts::mono(10)),
      m_format(Fonts::mono(9.5)),
      m_dashes(Fonts::mono(11)),
      m_code(Fonts::mono(10.5, Fonts::MonoCut::medium)),
      m_tempo(Fonts::mono(13, Fonts::MonoCut::medium))
{
}

RowDelegate::Texts RowDelegate::texts(const Track& track, int number)
{
    Texts t;
    t.spinner = track.state() == Track::State::analyzing;
    // At least two digits: 7 becomes "07", while 123 stays "123".
    if (!t.spinner)
        t.number = QString::asprintf("%02d", number);
    t.name = track.name();
    t.format = track.ext();
    switch (track.state()) {
    case Track::State::queued:
    case Track::State::analyzing:
        t.result = Texts::Result::pending;
        t.resultText = QStringLiteral("—  —  —");
        break;
    case Track::State::failed:
        t.result = Texts::Result::failed;
        t.resultText = QStringLiteral("can't read");
        break;
    case Track::State::done: {
        // A track in the done state must hold a result, as it is dereferenced here without a
        // check.
        const TrackAnalysis r = *track.result();
        t.result = Texts::Result::done;
        t.format += separator() + fromStd(Fmt::duration(r.duration));
        t.key = fromStd(KeyNames::shortName(r.key));
        t.code = fromStd(KeyNames::wheelCode(r.key));
        // A missing tempo reaches the formatter as 0.0; the tempo box is not skipped.
        t.tempo = fromStd(Fmt::bpm(track.bpm().value_or(0.0)));
        break;
    }
    }
    return t;
}

RowLayout::Measures RowDelegate::measures(const Texts& t, bool selected) const
{
    RowLayout::Measures m;
    switch (t.result) {
    case Texts::Result::pending:
        m.resultWidth = QFontMetricsF(m_dashes).horizontalAdvance(t.resultText);
        break;
    case Texts::Result::failed:
        // The size 10.0 has to match the one paint() passes when it draws the caption, since this
        // width becomes the result cell.
        m.resultWidth = Label2::measure(t.resultText, 10.0).width();
        break;
    case Texts::Result::done:
        // Fixed at 44 + 12 + 34 + 12 + 42 = 144 points whatever the texts say, so keys, codes and
        // tempos line up from row to row.
        m.resultWidth = RowLayout::doneResultWidth;
        break;
    }
    const DisplayFont& name = nameFont(selected);
    // Slot and font both follow the selection, and paint() draws with the same pair, so the
    // reserved width is that of the weight actually drawn.
    m.nameWidth = m_texts.advance(nameSlotFor(selected), name, t.name);
    m.nameLineHeight = name.lineHeight();
    const QFontMetricsF format(m_format);
    m.formatWidth = format.horizontalAdvance(t.format);
    m.formatLineHeight = format.height();
    return m;
}

// The height is the same for every index. The list depends on this: it declares uniform item sizes
// and finds rows by dividing the scroll offset by this height.
QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), int(RowLayout::height)};
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // An index without a track paints nothing; the return comes before save(), so there is no
    // painter state to restore.
    const Track* track = index.data(TrackListModel::TrackRole).value<Track*>();
    if (!track)
        return;
    const bool selected = index.data(TrackListModel::SelectedRole).toBool();
    // With no row hovered the stored value is -1, which matches no valid index.
    const bool hover = index.row() == m_hoveredRow;
    const Texts t = texts(*track, index.data(TrackListModel::NumberRole).toInt());
    const QRectF row(option.rect);
    const RowLayout::Geometry g = RowLayout::compute(row, measures(t, selected));

    QPainter& p = *painter;
    // The view's painter is handed in from outside, so the pens, fonts and hints set below must be
    // undone by the restore() at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // Backgrounds come first because everything later is drawn over them. Selection wins over
    // hover: a selected row under the pointer keeps the full colour.
    if (selected)
        p.fillRect(row, Palette::raised());
    else if (hover)
        p.fillRect(row, Palette::withOpacity(Palette::raised(), hoverOpacity));
    if (selected)
        p.fillRect(DevicePixels::snapped(p, g.accentBar), Palette::accent());
    p.fillRect(DevicePixels::snapped(p, g.hairline), Palette::line());

    if (t.spinner) {
        Spinner::draw(p, g.spinner, Spinner::turn(m_clock()));
    } else {
        // Drawn whole even past 9999, where it runs into the gap beside it.
        p.setFont(m_number);
        p.setPen(Palette::faint());
        p.drawText(g.position, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, t.number);
    }

    // A name too long for its width is shortened in the middle, so its beginning and end both stay
    // readable; the format line below loses its end instead.
    m_texts.draw(p, nameSlotFor(selected), nameFont(selected), t.name, g.name.width(), Qt::ElideMiddle,
                 g.name.topLeft(),
                 selected ? Palette::text() : Palette::withOpacity(Palette::text(), unselectedNameOpacity));
    p.setFont(m_format);
    p.setPen(Palette::muted());
    p.drawText(g.format, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(m_format).elidedText(t.format, Qt::ElideRight, g.format.width()));

    switch (t.result) {
    case Texts::Result::pending:
        p.setFont(m_dashes);
        p.setPen(Palette::faint());
        p.drawText(g.result, Qt::AlignLeft | Qt::AlignVCenter, t.resultText);
        break;
    case Texts::Result::failed: {
        // The result cell spans the whole row height, so the caption is centred by hand: with the
        // centre at 27 and a caption 12 high, its top is at 21.
        const QSizeF caption = Label2::measure(t.resultText, 10.0);
        Label2::draw(p, QPointF(g.result.left(), g.result.center().y() - caption.height() / 2.0), t.resultText,
                     Palette::faint(), 10.0);
        break;
    }
    case Texts::Result::done: {
        // Drawing starts from a top-left point, so right alignment is made by stepping back from
        // the box's right edge by the text's width. A 30-point key starts 14 points into the
        // 44-point box; a 50-point key is not shortened and starts 6 points left of it.
        const double keyWidth = m_texts.advance(keySlot, m_key, t.key);
        m_texts.draw(p, keySlot, m_key, t.key, std::max(keyWidth, g.key.width()), Qt::ElideNone,
                     QPointF(g.key.right() - keyWidth, g.key.center().y() - m_key.lineHeight() / 2.0), Palette::text());
        QPainterPath box;
        box.addRoundedRect(g.code, RowLayout::codeRadius, RowLayout::codeRadius);
        p.fillPath(box, Palette::withOpacity(Palette::accent(), codeFillOpacity));
        p.setFont(m_code);
        p.setPen(Palette::accent());
        p.drawText(g.code, Qt::AlignCenter, t.code);
        p.setFont(m_tempo);
        p.setPen(Palette::text());
        p.drawText(g.tempo, Qt::AlignRight | Qt::AlignVCenter, t.tempo);
        break;
    }
    }
    // The list has the keyboard focus: shown on the selected row.
    if (selected && (option.state & QStyle::State_HasFocus))
        FocusRing::draw(p, row);
    p.restore();
}
