/*
 * Lays out the page shown when no tablet is connected: a title above a wrapped, centred hint, held
 * in the vertical middle by stretches above and below, with side margins of 160.
 */
#include "shell/MUnconnectVC.h"

#include "common/widgets/LVLanguageTextField.h"
#include "shell/PageTitle.h"

#include <QVBoxLayout>

void MUnconnectVC::viewDidLoad()
{
    LVViewController::viewDidLoad();
    auto* title = lv::makePageTitle(*this, QStringLiteral("未连接数位板"));

    auto* hint = new LVLanguageTextField(this);
    hint->setObjectName(QStringLiteral("hintLab"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setLanguageString(QStringLiteral("请用USB线连接数位板,或打开它的蓝牙并与电脑配对。"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(160, 0, 160, 0);
    column->setSpacing(16);
    column->addStretch();
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(hint);
    column->addStretch();
}
