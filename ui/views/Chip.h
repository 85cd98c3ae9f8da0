#pragma once

#include <QAbstractButton>

#include <functional>

// A small 30 × 20 toggle-like button: its title in the medium monospaced face
// on a rounded box, accent-filled with dark text when lit, else a raised box
// whose muted text turns accent under the pointer. A click runs the action.
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    Chip(const QString& title, bool on, std::function<void()> action = {}, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    bool isHovered() const { return m_hover; }

    QColor fillColor() const;
    QColor titleColor() const;

    QSize sizeHint() const override { return {30, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool m_on;
    std::function<void()> m_action;
    bool m_hover = false;
};
