/*
 * Looks up, for one settings document, which express-key, wheel or pen-button function applies
 * now. Each lookup first picks the active profile through getCurKJJModelWithKJJModels, which asks
 * for the frontmost application on every call. It then reads that profile: a key code becomes a
 * key index, a wheel code picks a direction of the active wheel group, and the pen profile gives
 * its upper and lower button. The static wheel-group switch is the one call that writes: it moves
 * the document's group index and saves the document through the store.
 */
#include "engine/MPrefHandlerHIDTabletData.h"

#include "common/core/LVAppInfo.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"

MPrefHandlerHIDTabletData::MPrefHandlerHIDTabletData(const MPrefHandler& prefHandler) : m_prefHandler(prefHandler) {}

std::optional<QString> MPrefHandlerHIDTabletData::frontmostBundleID()
{
    const auto front = LVAppInfo::frontmostApplication();
    // No front application, or one without a bundle ID, yields none, so only the first profile can
    // act then.
    if (!front || front->bundleIdentifier.isEmpty())
        return std::nullopt;
    return front->bundleIdentifier;
}

std::int64_t MPrefHandlerHIDTabletData::indexWithKeyCode(std::uint16_t keyCode)
{
    // Only a code with exactly one of bits 1 to 7 set finds an index: 8 gives 3, while 6 (two keys
    // at once) and 1 give 0.
    for (std::int64_t index = 1; index <= 7; ++index) {
        if (keyCode == (1u << index))
            return index;
    }
    return 0;
}

std::shared_ptr<MTabletKJJModel> MPrefHandlerHIDTabletData::currentKeyProfile() const
{
    const auto& keys = m_prefHandler.tablet_kjj_pref;
    if (!keys || !keys->mKJJs)
        return nullptr;
    return getCurKJJModelWithKJJModels(*keys->mKJJs);
}

std::shared_ptr<MPrefKJJKeyModel> MPrefHandlerHIDTabletData::getKeyModelWithDataModel(
    const MHIDTabletDataModel& model) const
{
    const auto profile = currentKeyProfile();
    if (!profile)
        return nullptr;
    // The key's position goes through the key preference's sorted order; a position that order
    // does not know gives no function.
    const auto index = m_prefHandler.tablet_kjj_pref->sortedKeyIndex(indexWithKeyCode(model.mKeyCode));
    return index ? profile->keyModelAtIndex(*index) : nullptr;
}

std::shared_ptr<MPrefKJJWheelModel> MPrefHandlerHIDTabletData::getWheelModelWithDataModel(
    const MHIDTabletDataModel& model) const
{
    const auto profile = currentKeyProfile();
    const auto group = profile && profile->wheels
                         ? profile->wheels->wheelAtIndex(m_prefHandler.tablet_kjj_pref->curWheelGroupIndex)
                         : nullptr;
    if (!group)
        return nullptr;
    std::shared_ptr<MPrefKJJWheelModel> direction;
    // One code selects the right wheel and another the left; any other code finds no function.
    if (model.mKeyCode == 0x208)
        direction = group->rightWheel;
    else if (model.mKeyCode == 0x108)
        direction = group->leftWheel;
    // The group's type is written onto the shared direction model itself, so every holder of that
    // model sees the type of the group last asked for.
    if (direction)
        direction->mType = group->mType;
    return direction;
}

std::shared_ptr<MPenKJJModel> MPrefHandlerHIDTabletData::currentPenProfile() const
{
    const auto& pens = m_prefHandler.pen_kjj_pref;
    if (!pens || !pens->mKJJs)
        return nullptr;
    return getCurKJJModelWithKJJModels(*pens->mKJJs);
}

std::shared_ptr<MPrefKJJKeyModel> MPrefHandlerHIDTabletData::getPenUpKeyModel() const
{
    const auto profile = currentPenProfile();
    return profile ? profile->upKey : nullptr;
}

std::shared_ptr<MPrefKJJKeyModel> MPrefHandlerHIDTabletData::getPenDownKeyModel() const
{
    const auto profile = currentPenProfile();
    return profile ? profile->downKey : nullptr;
}

std::shared_ptr<MPrefKJJWheel> MPrefHandlerHIDTabletData::wheelChangedWhenWheelKeyDownWithModelName(
    const std::shared_ptr<MPrefHandler>& prefHandler, const QString& modelName, MPrefManager& store)
{
    const auto profile = MPrefHandlerHIDTabletData(*prefHandler).currentKeyProfile();
    const auto& groups = profile && profile->wheels ? profile->wheels->wheelGroup : nullptr;
    if (!groups || groups->empty())
        return nullptr;
    auto& keys = *prefHandler->tablet_kjj_pref;
    std::int64_t next = keys.curWheelGroupIndex + 1;
    // A stored index that is negative or at or past the end restarts at the first group: with 3
    // groups, index 2 steps to 3 and wraps to 0.
    if (next < 0 || std::uint64_t(next) >= groups->size())
        next = 0;
    keys.curWheelGroupIndex = next;
    store.savePrefWithHandler(prefHandler, modelName);
    return (*groups)[std::size_t(next)];
}
