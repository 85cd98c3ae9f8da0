/*
 * Supplies icons that are stroked from vector paths whenever they are painted, so no image files
 * are involved. icon() wraps a LineIconEngine in a QIcon, which then calls the engine's paint or
 * pixmap; pixmap goes through paint too, so both give the same drawing. paint picks the colour
 * from the icon's mode, maps a 16-unit grid onto the target rectangle and strokes what path()
 * builds for the engine's kind.
 */
#include "app/desktop/LineIcon.h"

#include "ui/theme/Palette.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace {

class LineIconEngine final : public QIconEngine {
public:
    explicit LineIconEngine(LineIcon::Kind kind) : m_kind(kind) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The palette is read at each paint and no colour is stored in the engine. Normal mode
        // matches none of the branches and stays muted.
        QColor colour = Palette::muted();
        if (mode == QIcon::Disabled)
            colour = Palette::faint();
        else if (mode == QIcon::Active)
            colour = Palette::accent();
        else if (mode == QIcon::Selected)
            colour = Palette::onAccent();
        // The painter belongs to the caller, so its transform, pen and brush are put back
        // afterwards.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Drawn on a 16-unit grid, centred in the square that fits `rect`.
        const double side = std::min(rect.width(), rect.height());
        // For a 32 × 20 rectangle the side is 20, the offset (6, 0) and the scale 1.25, so the
        // grid's centre (8, 8) lands on (16, 10).
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 16.0, side / 16.0);
        // The pen width is in grid units and scales with the icon: 1.2 units become 2.4 pixels at
        // a side of 32.
        painter->setPen(QPen(colour, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path());
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap out(size);
        // A new pixmap's contents are undefined until filled, and paint draws only the lines.
        out.fill(Qt::transparent);
        QPainter painter(&out);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return out;
    }

    QIconEngine* clone() const override { return new LineIconEngine(m_kind); }

private:
    QPainterPath path() const
    {
        QPainterPath p;
        // The head is one stroke from wing to tip to wing, so the pen's round join shapes the
        // point; the shaft is a separate subpath ending at the same tip.
        auto arrow = [&p](QPointF from, QPointF to, QPointF wingA, QPointF wingB) {
            p.moveTo(from);
            p.lineTo(to);
            p.moveTo(wingA);
            p.lineTo(to);
            p.lineTo(wingB);
        };
        auto folder = [&p] {
            p.moveTo(2, 4);
            p.lineTo(6.5, 4);
            p.lineTo(8, 5.5);
            p.lineTo(14, 5.5);
            p.lineTo(14, 13);
            p.lineTo(2, 13);
            p.closeSubpath();
        };
        // There is no default case: a Kind added without a branch here gives an empty path and an
        // icon that draws nothing.
        switch (m_kind) {
        case LineIcon::Kind::back:
            arrow({13, 8}, {3, 8}, {7, 4}, {7, 12});
            break;
        case LineIcon::Kind::forward:
            arrow({3, 8}, {13, 8}, {9, 4}, {9, 12});
            break;
        case LineIcon::Kind::parent:
            arrow({8, 13}, {8, 3}, {4, 7}, {12, 7});
            break;
        case LineIcon::Kind::newFolder:
            folder();
            // The plus sign is centred on (8, 9.5) inside the folder's body, with arms two units
            // long.
            p.moveTo(8, 7.5);
            p.lineTo(8, 11.5);
            p.moveTo(6, 9.5);
            p.lineTo(10, 9.5);
            break;
        case LineIcon::Kind::listView:
            for (const double y : {4.0, 8.0, 12.0}) {
                p.moveTo(2.5, y);
                p.lineTo(13.5, y);
            }
            break;
        case LineIcon::Kind::detailView:
            for (const double y : {4.0, 8.0, 12.0}) {
                p.moveTo(2.5, y);
                p.lineTo(8, y);
                p.moveTo(10.5, y);
                p.lineTo(13.5, y);
            }
            break;
        case LineIcon::Kind::folder:
            folder();
            break;
        case LineIcon::Kind::file:
            p.moveTo(4, 2);
            p.lineTo(9.5, 2);
            p.lineTo(12, 4.5);
            p.lineTo(12, 14);
            p.lineTo(4, 14);
            p.closeSubpath();
            break;
        case LineIcon::Kind::drive:
            p.addRoundedRect(QRectF(2, 5, 12, 6), 1.5, 1.5);
            // Half a unit long, this stroke shows as little more than a dot because of the pen's
            // round caps.
            p.moveTo(11, 8);
            p.lineTo(11.5, 8);
            break;
        }
        return p;
    }

    LineIcon::Kind m_kind;
};

} // namespace

namespace LineIcon {

QIcon icon(Kind kind)
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new LineIconEngine(kind));
}

} // namespace LineIcon
