#pragma once

#include "ui/theme/HoverButton.h"

// A small 30 × 20 toggle-like button: its title in the medium monospaced face
// on a rounded box, accent-filled with dark text when lit, else a raised box
// whose muted text turns accent under the pointer. A click runs the action.
// It is a checkable button to screen readers, checked while lit; only
// setOn() changes that, as the lit state follows what the action changed.
// A new chip is unlit.
class Chip : public HoverButton {
    Q_OBJECT
public:
    explicit Chip(const QString& title, std::function<void()> action = {}, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);

    QColor fillColor() const;
    QColor titleColor() const;

    QSize sizeHint() const override { return {30, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    bool m_on = false;
};
