/*
 * Draws the toast panel: a frameless window that takes no focus or input and stays on top, holding
 * a rounded translucent panel with the app icon on the left and wrapped text beside it. setupToast
 * measures the text, grows the panel from its minimum size to fit, lays out icon and text, and
 * places the window centred horizontally near the bottom of the primary screen.
 */
#include "engine/hud/MEventHudWindow.h"

#include "common/widgets/BundleColor.h"
#include "common/widgets/LVImageView.h"
#include "common/widgets/LVView.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kIconLeft = 15;
constexpr int kIconSide = 36;
constexpr int kTextGap = 10;
constexpr int kRightMargin = 10;
// The text starts at 15 + 36 + 10 = 61 from the panel's left edge.
constexpr int kTextLeft = kIconLeft + kIconSide + kTextGap;
constexpr int kVerticalMargins = 20;
constexpr double kCornerRadius = 15;
constexpr double kIconOpacity = 0.6;
constexpr int kFontPixels = 18;
const QColor kPanelColor = QColor::fromRgbF(0.9f, 0.9f, 0.9f, 0.4f);
// The highlight colour when the bundle names none.
const QColor kFallbackTextColor(0x35, 0x73, 0xE8);

QColor highlightColor() { return lv::bundleColor(QStringLiteral("HighlightColor"), kFallbackTextColor); }

} // namespace

MEventHudWindow::MEventHudWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
    , m_contentView(new LVView(this))
    , m_icon(new LVImageView(m_contentView))
    , m_toast(new QLabel(m_contentView))
{
    setObjectName(QStringLiteral("hudWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setupViews();
    setGeometry(getWindowRectWithSize(kMinimumSize));
    m_contentView->setGeometry(QRect(QPoint(0, 0), kMinimumSize));
}

void MEventHudWindow::setupViews()
{
    m_contentView->setObjectName(QStringLiteral("mContentView"));
    m_contentView->setBackgroundColor(kPanelColor);
    m_contentView->setCornerRadius(kCornerRadius);

    m_icon->setObjectName(QStringLiteral("ivIcon"));
    m_icon->setImage(lv::Picture::named(QStringLiteral("AppIcon")));
    m_icon->setImageScaling(LVImageView::Scaling::ProportionallyUpOrDown);
    m_icon->setImageOpacity(kIconOpacity);

    m_toast->setObjectName(QStringLiteral("lbToast"));
    m_toast->setWordWrap(true);
    m_toast->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_toast->setTextInteractionFlags(Qt::NoTextInteraction);
    // Plain text, so a toast's text is never read as markup.
    m_toast->setTextFormat(Qt::PlainText);
    m_toast->setMargin(0);
    QFont font = m_toast->font();
    font.setPixelSize(kFontPixels);
    m_toast->setFont(font);
    QPalette palette = m_toast->palette();
    palette.setColor(QPalette::WindowText, highlightColor());
    m_toast->setPalette(palette);
}

void MEventHudWindow::setupToast(const QString& text)
{
    // Measured with wrapping at kMeasuringWidth and an effectively unlimited height, so long text
    // grows the panel downward.
    const QRectF measured =
        QFontMetricsF(m_toast->font())
            .boundingRect(QRectF(0, 0, kMeasuringWidth, 1e6), Qt::TextWordWrap | Qt::AlignLeft, text);
    const QSize textSize =
        text.isEmpty() ? QSize() : QSize(int(std::ceil(measured.width())), int(std::ceil(measured.height())));
    // A text measuring 200 by 22 needs 200 + 61 + 10 = 271 wide and 22 + 20 = 42 high, each raised
    // to the minimum size when smaller.
    const QSize size(std::max(kMinimumSize.width(), textSize.width() + kTextLeft + kRightMargin),
                     std::max(kMinimumSize.height(), textSize.height() + kVerticalMargins));
    m_contentView->setGeometry(QRect(QPoint(0, 0), size));
    setGeometry(getWindowRectWithSize(size));
    m_icon->setGeometry(kIconLeft, (size.height() - kIconSide) / 2, kIconSide, kIconSide);
    m_toast->setText(text);
    // The label fills the width to the right of the icon and is centred vertically by the measured
    // text height.
    m_toast->setGeometry(kTextLeft, (size.height() - textSize.height()) / 2, size.width() - kTextLeft - kRightMargin,
                         textSize.height());
}

QRect MEventHudWindow::getWindowRectWithSize(const QSize& size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window is placed against an empty rectangle at the origin.
    return getWindowRectWithSize(size, screen ? screen->geometry() : QRect());
}

QRect MEventHudWindow::getWindowRectWithSize(const QSize& size, const QRect& screen)
{
    // Screen space counts up from the bottom edge; Qt's windows count down from the top.
    const int left = screen.x() + (screen.width() - size.width()) / 2;
    // On a 1920 by 1080 screen at the origin, a 300-wide window gets left (1920 - 300) / 2 = 810,
    // and its bottom edge sits kBottomDistance above the screen's bottom.
    const int top = screen.y() + screen.height() - kBottomDistance - size.height();
    return {QPoint(left, top), size};
}
