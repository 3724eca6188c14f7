#pragma once

#include <QString>

#include <memory>

class MEventHudWindow;

// Owns the toast window and shows or hides it.
class MEventHudWindowController {
public:
    // The controller with its window, built and placed for the smallest toast.
    static std::unique_ptr<MEventHudWindowController> hudWCInit();
    ~MEventHudWindowController();

    void setupToast(const QString& text);
    void showHud();
    void hideHud();

    MEventHudWindow* hudWindow() const { return m_hudWindow.get(); }

private:
    MEventHudWindowController();
    std::unique_ptr<MEventHudWindow> m_hudWindow;
};
