/*
 * Builds the fixed-size main window, puts the root page in it and hides the window instead of
 * closing it. The constructor hands the window to the delegate in windowDidLoad before it loads
 * the root page, so the page finds the delegate's window already set.
 */
#include "shell/MWindowController.h"

#include "shell/AppDelegate.h"
#include "shell/MViewController.h"
#include "shell/PageHost.h"

#include <QCloseEvent>
#include <QGuiApplication>

MWindowController::MWindowController(AppDelegate& delegate, std::unique_ptr<MViewController> root)
    : m_delegate(delegate), m_window(std::make_unique<QWidget>()), mWindow(m_window.get()), m_root(root.release())
{
    m_window->setObjectName(QStringLiteral("mWindow"));
    m_window->setWindowTitle(QGuiApplication::applicationDisplayName());
    m_window->setFixedSize(PageHost::kPageSize);
    // After setParent the window owns the released root page, and resetting m_window in the
    // destructor deletes both together.
    m_root->setParent(m_window.get());
    m_root->setObjectName(QStringLiteral("MViewController"));
    m_root->setFixedSize(PageHost::kPageSize);
    m_window->installEventFilter(this);
    windowDidLoad();
    m_root->viewDidLoad();
}

// The window, and the root page with it, go first: the pages hold the delegate's window.
MWindowController::~MWindowController() { m_window.reset(); }

void MWindowController::windowDidLoad() { m_delegate.mWindow = mWindow; }

bool MWindowController::windowShouldClose(QWidget& window)
{
    if (&window != mWindow)
        return true;
    window.hide();
    return false;
}

bool MWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // Ignoring the event and returning true stops the close; windowShouldClose has already hidden
    // the window.
    if (event->type() == QEvent::Close && watched == mWindow && !windowShouldClose(*mWindow)) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
