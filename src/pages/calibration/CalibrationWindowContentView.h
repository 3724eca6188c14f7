#pragma once

#include <QWidget>

// The calibration window's background. While a calibration runs it hides the pointer over itself, so only the
// crosshair marks where to tap.
class CalibrationWindowContentView : public QWidget {
    Q_OBJECT
public:
    explicit CalibrationWindowContentView(QWidget* parent = nullptr);

    void setViewCursorHidden(bool hidden);
    bool cursorHide() const { return m_cursorHide; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_cursorHide = false;
};
