#pragma once

#include "ui/theme/HoverButton.h"

// One of the window's own controls: a 12-point dot in a 20-point hit area.
// Idle dots are faint; while the pointer is over the group every dot shows
// its symbol, and the one under the pointer lights up in the accent colour.
class WindowButton : public HoverButton {
    Q_OBJECT
public:
    enum class Kind {
        close,
        minimise,
        maximise,
    };

    static constexpr int hitSize = 20;
    static constexpr int dotSize = 12;

    explicit WindowButton(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // The pointer is somewhere over the group of controls.
    void setGroupHovered(bool hovered);
    bool isGroupHovered() const { return m_groupHovered; }
    // The maximise control shows "restore" instead.
    void setMaximised(bool maximised);

    // The dot's fill as it would be painted now.
    QColor fillColor() const;

    QSize sizeHint() const override { return {hitSize, hitSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateLabels();
    void drawSymbol(QPainter& painter, const QRectF& dot) const;

    Kind m_kind;
    bool m_groupHovered = false;
    bool m_maximised = false;
};
