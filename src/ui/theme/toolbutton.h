#pragma once

#include <QToolButton>

// The compact bordered button of the toolbar: an 18 × 18 symbol in a rounded frame.
class ToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ToolButton(QWidget *parent = nullptr);

    // The red dot over the top-trailing corner (menu button only).
    void setRedDot(bool shown);
    bool hasRedDot() const { return m_redDot; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_redDot = false;
};
