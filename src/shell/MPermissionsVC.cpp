/*
 * Builds a permission help page with a title, explanatory text and three buttons. The first two
 * buttons ask the device manager to open help; the third re-runs its trust check. Only a passing
 * check reaches the owner's callback. Failures are logged and the page stays as it is.
 */
#include "shell/MPermissionsVC.h"

#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "device/MHIDManager.h"
#include "shell/PageTitle.h"
#include "shell/ShellLog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Each button is owned by the page, titled by a language key, named for lookup, and at least 200 x
// 36.
LVLanguageButton* actionButton(QWidget& page, const char* name, const QString& key)
{
    auto* button = new LVLanguageButton(LVButton::Kind::Push, &page);
    button->setObjectName(QString::fromLatin1(name));
    button->setLanguageString(key);
    button->setMinimumSize(200, 36);
    return button;
}

} // namespace

MPermissionsVC::MPermissionsVC(MHIDManager& devices, QWidget* parent) : LVViewController(parent), m_devices(devices) {}

void MPermissionsVC::viewDidLoad()
{
    LVViewController::viewDidLoad();
    auto* title = lv::makePageTitle(*this, QStringLiteral("需要设备访问权限"));

    auto* explanation = new LVLanguageTextField(this);
    explanation->setObjectName(QStringLiteral("explanationLab"));
    explanation->setWordWrap(true);
    explanation->setLanguageString(QStringLiteral(
        "数位板驱动需要两项权限:读写数位板的设备节点(/dev/hidraw*),以及通过虚拟输入设备(/dev/uinput)向桌面发送笔和按键事件。随驱动安装的 udev 规则(70-lorvan-tablet.rules)会把这两项权限交给当前登录的用户。安装规则后,请注销并重新登录,或拔下数位板再重新插入,然后点击“重新检查”。下面的按钮会打开详细说明。"));

    auto* accessibility = actionButton(*this, "goToPrivacyAccessibility", QStringLiteral("如何允许发送笔和按键事件"));
    auto* listenEvent = actionButton(*this, "goToPrivacyListenEvent", QStringLiteral("如何允许读取数位板"));
    auto* recheck = actionButton(*this, "enterToContent", QStringLiteral("重新检查"));
    // The page is the context of these connections, so they are dropped when it is destroyed and
    // the captured this is never used afterwards.
    connect(accessibility, &QAbstractButton::clicked, this, [this] { goToPrivacyAccessibility(); });
    connect(listenEvent, &QAbstractButton::clicked, this, [this] { goToPrivacyListenEvent(); });
    connect(recheck, &QAbstractButton::clicked, this, [this] { enterToContent(); });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    // The stretches on both sides centre the button row, and the column's stretches above and
    // below centre the whole block vertically.
    buttons->addStretch();
    buttons->addWidget(accessibility);
    buttons->addWidget(listenEvent);
    buttons->addWidget(recheck);
    buttons->addStretch();

    // Giving the layout this as its parent installs it as the page's layout; the 100-pixel side
    // margins keep the wrapped text off the edges.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(100, 0, 100, 0);
    column->setSpacing(24);
    column->addStretch();
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(explanation);
    column->addLayout(buttons);
    column->addStretch();
}

void MPermissionsVC::goToPrivacyAccessibility()
{
    if (!m_devices.goToPrivacyAccessibility())
        qCWarning(lvShell, "the help on sending pen and key events did not open");
}

void MPermissionsVC::goToPrivacyListenEvent()
{
    if (!m_devices.goToPrivacyListenEvent())
        qCWarning(lvShell, "the help on reading the tablet did not open");
}

void MPermissionsVC::enterToContent()
{
    // The check is asked afresh on every click; no earlier answer is kept.
    if (!m_devices.checkProcessTrusted()) {
        qCInfo(lvShell, "events still cannot be posted; the permission page stays");
        return;
    }
    // This is called only with true. Without a callback, a successful check changes nothing
    // visible.
    if (permissionsCheckResult)
        permissionsCheckResult(true);
}
