#pragma once

#include "common/core/LVNotification.h"

#include <functional>

namespace lv {

// Registers `observer` for "LVRefreshWhenLanguageChanged_Noti" unless `onceAdd` says it already did;
// `refresh` then runs on every language change until the observer is destroyed.
void addLanguageChangedNoti(LVObserver* observer, bool& onceAdd, std::function<void()> refresh);

} // namespace lv
