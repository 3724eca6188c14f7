/*
 * Page base that records its most derived class name at load for its log lines, paints its
 * background through LayerLook, and leaves both notification centres when destroyed.
 */
#include "common/widgets/LVViewController.h"

#include "common/core/LVDNC.h"
#include "common/core/LVNC.h"
#include "common/widgets/WidgetsLog.h"

#include <QPainter>

LVViewController::LVViewController(QWidget* parent) : QWidget(parent) {}

LVViewController::~LVViewController()
{
    // If viewDidLoad never ran the recorded name is empty, so the destructor's own class name is
    // logged instead.
    qCInfo(lvUi, "%s delloc",
           qUtf8Printable(m_className.isEmpty() ? QString::fromLatin1(metaObject()->className()) : m_className));
    LVNC::removeObserver(this);
    LVDNC::removeObserver(this);
}

void LVViewController::viewDidLoad()
{
    m_className = QString::fromLatin1(metaObject()->className());
    qCInfo(lvUi, "%s viewDidLoad", qUtf8Printable(m_className));
}

void LVViewController::setBackgroundColor(const QColor& color)
{
    m_look.backgroundColor = color;
    update();
}

void LVViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_look.paint(painter, rect());
}
