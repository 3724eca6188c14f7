#pragma once

#include "platform/AppChooser.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

// The application chooser: a file dialog over desktop entries, modal to one window.
class LVAppChooser {
public:
    static constexpr int modalResponseOK = 1;
    static constexpr int modalResponseCancel = 0;
    // What a page ends a chooser with when it goes away.
    static constexpr int modalResponseAbort = -1001;

    // `url` is the chosen entry's file address for modalResponseOK, empty otherwise.
    using Result = std::function<void(long response, const QUrl& url)>;

    // Shows the chooser on the window of `window` and returns it, so the caller can end it early
    // (end(modalResponseAbort)). When it ends, `result` is called in a later turn of the main queue;
    // a missing result is not called.
    static std::shared_ptr<lv::platform::AppChooserPanel> chooseAppForWindow(QObject* window, Result result);
};
