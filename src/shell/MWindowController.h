#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class AppDelegate;
class MViewController;

// Makes the main window around the root page and hands it to the application delegate. Closing the
// main window only hides it: the application keeps running and keeps driving the tablet.
class MWindowController : public QObject {
    Q_OBJECT
public:
    // Loads the window, then the root page. The delegate outlives the controller.
    MWindowController(AppDelegate& delegate, std::unique_ptr<MViewController> root);
    ~MWindowController() override;
    MWindowController(const MWindowController&) = delete;
    MWindowController& operator=(const MWindowController&) = delete;

    QWidget* window() const { return mWindow; }
    MViewController& contentViewController() const { return *m_root; }

    void windowDidLoad();
    // False for the main window, which is hidden instead; true for any other.
    bool windowShouldClose(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppDelegate& m_delegate;
    std::unique_ptr<QWidget> m_window;
    QPointer<QWidget> mWindow;
    MViewController* m_root = nullptr;
};
