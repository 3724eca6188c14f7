#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace lv {
class HoverTracker;
}

// A button that keeps its own title and title colour, draws its own background and round corners, and
// can show another title, title colour and background while the pointer is over it (`needHightlight`).
// The hover state is kept either way, for owners that ask `isHightlight()`. It follows the pointer only
// while its window is active, and also while a drag started elsewhere passes over it.
//
// The pages use it as a push button, a radio button, a check box and a toggle (a push button that
// stays in when pressed); the kind is fixed at creation. A missing title colour draws the palette's.
class LVButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Push, Radio, CheckBox, Toggle };

    explicit LVButton(Kind kind = Kind::Push, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }

    // Sets the normal title. Subclasses decide what a plain title means (a language button shows its
    // key's text instead); setText() is the same call.
    virtual void setTitle(const QString& title);
    void setText(const QString& title) { setTitle(title); }

    const QString& mText() const { return m_text; }
    void setMText(const QString& text);
    const QColor& mTextColor() const { return m_textColor; }
    void setMTextColor(const QColor& color);
    const QString& mHightlightText() const { return m_highlightText; }
    void setMHightlightText(const QString& text);
    const QColor& mHightlightTextColor() const { return m_highlightTextColor; }
    void setMHightlightTextColor(const QColor& color);
    const QColor& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    const QColor& hightlightBgColor() const { return m_highlightBackgroundColor; }
    void setHightlightBgColor(const QColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool needHightlight() const { return m_needHighlight; }
    void setNeedHightlight(bool need);

    // The hover state: true while the pointer is over the button.
    bool isHighlighted() const { return m_hovered; }
    bool isHightlight() const { return m_hovered; }
    void setIsHighlighted(bool hovered) { m_hovered = hovered; }

    // What the button shows now: the title is text(); an invalid colour means the palette's.
    const QColor& shownTextColor() const { return m_shownTextColor; }
    const QColor& shownBackgroundColor() const { return m_shownBackgroundColor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void refreshText();
    void refreshBackgroundColor();
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);
    bool showsHoverLook() const { return m_hovered && m_needHighlight; }
    QColor titleColor() const;
    int indicatorWidth() const;
    void paintIndicator(QPainter& painter, const QRect& area) const;

    const Kind m_kind;
    lv::HoverTracker* m_hover;
    bool m_hovered = false;
    QString m_text;
    QColor m_textColor;
    QString m_highlightText;
    QColor m_highlightTextColor;
    QColor m_backgroundColor;
    QColor m_highlightBackgroundColor;
    double m_cornerRadius = 0;
    bool m_needHighlight = false;
    QColor m_shownTextColor;
    QColor m_shownBackgroundColor;
};
