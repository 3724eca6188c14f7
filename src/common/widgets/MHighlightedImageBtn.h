#pragma once

#include "common/widgets/Picture.h"

#include <QAbstractButton>
#include <QColor>

#include <cstdint>

namespace lv {
class HoverTracker;
}

// An image button that shows its highlighted picture and colour while the pointer is over it (also
// during a drag from elsewhere, only while its window is active) and while it is on. Colours and
// pictures set while nothing changes are shown at the next state or hover change.
class MHighlightedImageBtn : public QAbstractButton {
    Q_OBJECT
public:
    enum class State { Off, On, Mixed };

    explicit MHighlightedImageBtn(QWidget* parent = nullptr);

    void setNormalImage(const lv::Picture& image) { m_normalImage = image; }
    void setHighlightedImage(const lv::Picture& image) { m_highlightedImage = image; }
    void setHighlightedColor(const QColor& color) { m_highlightedColor = color; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    std::int64_t mTag = 0;

    State state() const { return m_state; }
    void setState(State state);

    const lv::Picture& shownImage() const { return m_shownImage; }
    const QColor& shownBackgroundColor() const { return m_shownBackground; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showHighlighted();
    void showNormal();

    lv::HoverTracker* m_hover;
    lv::Picture m_normalImage;
    lv::Picture m_highlightedImage;
    QColor m_highlightedColor;
    QColor m_backgroundColor;
    State m_state = State::Off;
    lv::Picture m_shownImage;
    QColor m_shownBackground;
};
