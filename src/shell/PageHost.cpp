/*
 * Keeps one page at a time inside its owner. change() adds and configures the new page before the
 * old one is removed, and a resize filter on the owner pins the current page again.
 */
#include "shell/PageHost.h"

#include "common/widgets/LVViewController.h"

#include <QEvent>

PageHost::PageHost(QWidget& owner) : m_owner(owner) { m_owner.installEventFilter(this); }

bool PageHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_owner && event->type() == QEvent::Resize && m_current)
        pin(*m_current);
    return QObject::eventFilter(watched, event);
}

void PageHost::addChildVC(LVViewController& page)
{
    page.setParent(&m_owner);
    pin(page);
    page.show();
    page.viewDidLoad();
}

void PageHost::removeCurVC()
{
    // A page that is no longer the owner's child is left alone, and m_current stays as it was.
    if (!m_current || m_current->parentWidget() != &m_owner)
        return;
    LVViewController* const leaving = m_current;
    m_current = nullptr;
    leaving->hide();
    leaving->setParent(nullptr);
    leaving->deleteLater();
}

void PageHost::pin(QWidget& page) const
{
    page.setFixedSize(kPageSize);
    // For an owner 700 tall, y = 700 − 600 = 100; an owner shorter than 600 gives a negative y,
    // and the page's top is cut off.
    page.move(0, m_owner.height() - kPageSize.height());
}
