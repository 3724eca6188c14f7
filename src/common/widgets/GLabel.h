#pragma once

#include "platform/Scheduler.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;

namespace lv {
class HoverTracker;
}

// A one-line text that fits its text into its width when the text is narrower than the label, and
// otherwise shows it from its left edge; with `isScrollText` such a text slides left in a 5.0 s loop
// (a marquee) while the pointer is over the label (only while its window is active). The layout and
// the marquee follow every change of text, font and size. Timing goes through the installed
// scheduler and clock.
class GLabel : public QWidget {
    Q_OBJECT
public:
    explicit GLabel(QWidget* parent = nullptr);
    ~GLabel() override;

    QString stringValue() const;
    void setStringValue(const QString& text);
    void setFont(const QFont& font);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    const QColor& textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    const QColor& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    bool isScrollText() const { return m_isScrollText; }
    void setIsScrollText(bool scroll);

    // True when the text is at least as wide as the label.
    bool canScroll() const { return m_canScroll; }
    bool isMarqueeRunning() const { return m_marqueeRunning; }

    std::function<void(GLabel*)> didClick;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void resizeLayout();
    void startMarquee();
    void stopMarquee();
    void marqueeFrame();

    QLabel* m_tf;
    lv::HoverTracker* m_hover;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QColor m_textColor;
    QColor m_backgroundColor;
    bool m_isScrollText = false;
    bool m_canScroll = false;
    bool m_marqueeRunning = false;
    lv::platform::Duration m_marqueeStart{0};
    lv::platform::TimerHandle m_marqueeTimer;
};
