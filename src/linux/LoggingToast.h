#pragma once

#include "platform/Toast.h"

namespace lv::platform {

// Writes each toast to the log until the toast window exists.
class LoggingToast final : public Toast {
public:
    void showToast(const QString& text) override;
};

} // namespace lv::platform
