#include "shell/MMainViewController.h"

#include "common/core/LVLocalizedString.h"
#include "device/MHIDManager.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kContentName = QStringLiteral("MContentVC");
const QString kDeviceLabelName = QStringLiteral("curDeviceLab");

} // namespace

MMainViewController::MMainViewController(MHIDManager& devices, QWidget* parent)
    : LVViewController(parent), m_devices(devices)
{
}

void MMainViewController::viewDidLoad()
{
    LVViewController::viewDidLoad();
    refreshCurDevice();
}

void MMainViewController::refreshCurDevice()
{
    LVViewController* const content = m_pages.curChildVC();
    if (content == nullptr || content->objectName() != kContentName) {
        enterToContentVC();
        return;
    }
    if (auto* label = content->findChild<QLabel*>(kDeviceLabelName))
        showCurDevice(*label);
}

void MMainViewController::enterToContentVC()
{
    m_pages.change(new LVViewController, [this](LVViewController& content) {
        content.setObjectName(kContentName);
        auto* label = new QLabel(&content);
        label->setObjectName(kDeviceLabelName);
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 1.4);
        label->setFont(font);
        auto* column = new QVBoxLayout(&content);
        column->addWidget(label, 0, Qt::AlignCenter);
        showCurDevice(*label);
    });
}

void MMainViewController::showCurDevice(QLabel& label) const
{
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    label.setText(device ? LVLocalizedString(QStringLiteral("已连接:%1")).arg(device->modelName) : QString());
}
