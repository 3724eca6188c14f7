#pragma once

#include "common/widgets/GButtonModel.h"
#include "platform/Scheduler.h"

#include <QAbstractButton>

#include <cstdint>
#include <functional>
#include <optional>

namespace lv {
class HoverTracker;
}

enum class GButtonState : std::int64_t { Normal = 0, Selected = 1, Highlighted = 2, LongPress = 3 };

// A borderless button whose look is one of four models (normal, selected, highlighted, long press).
// It clicks on mouse-down; held for 0.5 s with `buttonLongPress` set, it shows the long-press look and
// calls `buttonLongPress` at once and every `longPressInterval` until released. A hold also ends
// when the button is hidden, disabled or destroyed or its window stops being the active one, and
// while it lasts, drags do nothing anywhere in the application. With a highlighted model it shows
// that look while the pointer is over it (only while its window is active), unless it is selected.
// Timing goes through the installed scheduler.
class GButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GButton(QWidget* parent = nullptr);
    ~GButton() override;

    const std::optional<GButtonModel>& normalModel() const { return m_normalModel; }
    // Shows the look at once when the button had no normal model yet.
    void setNormalModel(const std::optional<GButtonModel>& model);
    const std::optional<GButtonModel>& selectedModel() const { return m_selectedModel; }
    void setSelectedModel(const std::optional<GButtonModel>& model) { m_selectedModel = model; }
    const std::optional<GButtonModel>& highlightedModel() const { return m_highlightedModel; }
    void setHighlightedModel(const std::optional<GButtonModel>& model) { m_highlightedModel = model; }
    const std::optional<GButtonModel>& longPressModel() const { return m_longPressModel; }
    void setLongPressModel(const std::optional<GButtonModel>& model) { m_longPressModel = model; }

    GButtonState f_State() const { return m_state; }
    void setF_State(GButtonState state);

    // Put into the normal or selected model (made when missing); shown at the next look change.
    void setNormalImage(const lv::Picture& image);
    void setSelectImage(const lv::Picture& image);
    void setBackgroundColor(const QColor& color);
    void setCornerRadius(double radius);
    void setImage(const lv::Picture& image);

    // What the button shows now: the title is text().
    const QColor& shownTitleColor() const { return m_titleColor; }
    const QColor& shownBackgroundColor() const { return m_backgroundColor; }
    const lv::Picture& shownImage() const { return m_image; }
    bool isLongPressing() const { return m_longPressFlag; }

    bool isAutoSelect = false;
    double longPressInterval = 0.2;
    // The hover look starts (true) or ends (false).
    std::function<void(GButton*, bool)> buttonHightlightedBlock;
    std::function<void(GButton*)> buttonDidClick;
    std::function<void(GButton*)> buttonLongPress;

    // The click: toggles the selection with isAutoSelect, then calls buttonDidClick. Enabled only.
    void didClick();

    QSize sizeHint() const override;

protected:
    virtual void mouseEntered();
    virtual void mouseExited();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshButton();
    void switchState(const std::optional<GButtonModel>& model);
    void startLongPress();
    void longPressTick();
    void stopLongPress();

    lv::HoverTracker* m_hover;
    std::optional<GButtonModel> m_normalModel;
    std::optional<GButtonModel> m_selectedModel;
    std::optional<GButtonModel> m_highlightedModel;
    std::optional<GButtonModel> m_longPressModel;
    GButtonState m_state = GButtonState::Normal;
    QColor m_titleColor = Qt::white;
    QColor m_backgroundColor;
    double m_cornerRadius = 0;
    lv::Picture m_image;
    bool m_longPressFlag = false;
    bool m_longPressRepeating = false;
    lv::platform::TimerHandle m_longPressDelay;
    lv::platform::TimerHandle m_longPressTimer;
};
