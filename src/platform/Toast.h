#pragma once

#include <QString>

namespace lv::platform {

// Shows one short text briefly above all windows without taking focus. Main thread.
class Toast {
public:
    virtual ~Toast() = default;
    virtual void showToast(const QString& text) = 0;
};

} // namespace lv::platform
