#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class LVImageView;
class LVView;
class QLabel;

// The toast: a frameless, translucent, rounded panel with the application's icon and one text, above
// all windows near the bottom of the main screen. It never takes focus or the mouse, so the user's
// application keeps both.
class MEventHudWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kMinimumSize{260, 60};
    static constexpr int kMeasuringWidth = 260;
    static constexpr int kBottomDistance = 140;

    MEventHudWindow();

    // Sizes the panel to the text and places the window.
    void setupToast(const QString& text);
    // The frame of a toast of that size on the main screen: centred, its bottom edge 140 above the
    // screen's bottom edge. Without a screen, the same from an empty screen at the origin.
    static QRect getWindowRectWithSize(const QSize& size);
    static QRect getWindowRectWithSize(const QSize& size, const QRect& screen);

    LVView* mContentView() const { return m_contentView; }
    LVImageView* ivIcon() const { return m_icon; }
    QLabel* lbToast() const { return m_toast; }

private:
    void setupViews();

    LVView* m_contentView;
    LVImageView* m_icon;
    QLabel* m_toast;
};
