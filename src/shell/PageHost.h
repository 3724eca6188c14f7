#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class LVViewController;
class QWidget;

// The page an owner shows, changed by one rule for every owner: the new page joins the owner, loads,
// and is pinned to the owner's bottom-left corner at 960 x 600; then the page it replaces leaves and
// the new one is current. Every change makes a new page, also for a page of the class showing.
class PageHost : public QObject {
public:
    static constexpr QSize kPageSize{960, 600};

    // A member of `owner`, which it follows for resizes.
    explicit PageHost(QWidget& owner);

    LVViewController* curChildVC() const { return m_current; }
    // The current page when it is a `Page`, none otherwise.
    template <class Page>
    Page* current() const
    {
        return qobject_cast<Page*>(m_current.data());
    }

    // Takes the page over (it becomes the owner's child), runs `configure` on it before the old page
    // leaves, and returns it.
    template <class Page, class Configure>
    Page& change(Page* page, const Configure& configure)
    {
        addChildVC(*page);
        configure(*page);
        removeCurVC();
        m_current = page;
        return *page;
    }
    template <class Page>
    Page& change(Page* page)
    {
        return change(page, [](Page&) {});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addChildVC(LVViewController& page);
    // The current page leaves the owner; it is deleted once control is back in the event loop, since
    // the change may run from one of its own controls.
    void removeCurVC();
    void pin(QWidget& page) const;

    QWidget& m_owner;
    QPointer<LVViewController> m_current;
};
