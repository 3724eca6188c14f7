/*
 * Shows one picture in an LVImageView fixed at 120 by 120 pixels that scales the picture up or
 * down to fit. setQrText encodes text into a QR code and shows its SVG, or clears the picture when
 * encoding fails.
 */
#include "common/widgets/GQRCodeViewController.h"

#include "common/widgets/LVImageView.h"
#include "common/widgets/QrCode.h"

namespace {

constexpr int kSide = 120;

} // namespace

GQRCodeViewController::GQRCodeViewController(QWidget* parent) : QWidget(parent), m_qrImageView(new LVImageView(this))
{
    setObjectName(QStringLiteral("GQRCodeViewController"));
    m_qrImageView->setObjectName(QStringLiteral("qrImageView"));
    m_qrImageView->setImageScaling(LVImageView::Scaling::ProportionallyUpOrDown);
    m_qrImageView->setGeometry(0, 0, kSide, kSide);
    resize(kSide, kSide);
}

void GQRCodeViewController::setQrImage(const lv::Picture& image)
{
    m_qrImage = image;
    m_qrImageView->setImage(image);
}

bool GQRCodeViewController::setQrText(const QString& text)
{
    const std::optional<lv::QrCode> code = lv::QrCode::encode(text);
    // On failure an empty Picture replaces any earlier code, so no stale code stays on screen.
    setQrImage(code ? lv::Picture::fromSvg(code->svg()) : lv::Picture());
    return code.has_value();
}

QSize GQRCodeViewController::sizeHint() const { return {kSide, kSide}; }
