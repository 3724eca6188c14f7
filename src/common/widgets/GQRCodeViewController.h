#pragma once

#include "common/widgets/Picture.h"

#include <QWidget>

class LVImageView;

// The content of a link's popover: one picture, usually a QR code of the link.
class GQRCodeViewController : public QWidget {
    Q_OBJECT
public:
    explicit GQRCodeViewController(QWidget* parent = nullptr);

    const lv::Picture& qrImage() const { return m_qrImage; }
    void setQrImage(const lv::Picture& image);
    // Shows the QR code of `text`; false, showing nothing, when no code can hold it.
    bool setQrText(const QString& text);

    LVImageView* qrImageView() const { return m_qrImageView; }
    QSize sizeHint() const override;

private:
    lv::Picture m_qrImage;
    LVImageView* m_qrImageView;
};
