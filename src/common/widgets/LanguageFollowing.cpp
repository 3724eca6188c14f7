/*
 * Registers one language-change callback per observer; the caller-held flag makes repeated calls
 * do nothing, and the callback is moved into the notification handler.
 */
#include "common/widgets/LanguageFollowing.h"

#include "common/core/LVLanguageHandler.h"
#include "common/core/LVNC.h"

namespace lv {

void addLanguageChangedNoti(LVObserver* observer, bool& onceAdd, std::function<void()> refresh)
{
    if (onceAdd)
        return;
    onceAdd = true;
    LVNC::addObserver(
        observer, [refresh = std::move(refresh)](const LVNotification&) { refresh(); },
        LVRefreshWhenLanguageChangedNoti);
}

} // namespace lv
