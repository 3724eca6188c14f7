#pragma once

#include "device/MHIDTabletDataModel.h"
#include "prefs/MPenKJJModel.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MPrefKJJWheel.h"
#include "prefs/MPrefKJJWheelModel.h"
#include "prefs/MTabletKJJModel.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class MPrefHandler;
class MPrefManager;

// The profile lookups of one settings document: which profile acts for the application in front, and
// which function an express key, wheel direction or pen button has in it. An index that reaches
// beyond a list finds nothing.
class MPrefHandlerHIDTabletData {
public:
    explicit MPrefHandlerHIDTabletData(const MPrefHandler& prefHandler);

    // The profile whose application is in front (asked afresh at every call), else the first, the
    // default; none for an empty list.
    template <class Profile>
    static std::shared_ptr<Profile> getCurKJJModelWithKJJModels(const std::vector<std::shared_ptr<Profile>>& profiles);

    // 2 -> 1, 4 -> 2 ... 128 -> 7; every other code, several keys at once included, the first key.
    static std::int64_t indexWithKeyCode(std::uint16_t keyCode);
    std::shared_ptr<MPrefKJJKeyModel> getKeyModelWithDataModel(const MHIDTabletDataModel& model) const;
    // The turned direction's function of the active group, given the group's type.
    std::shared_ptr<MPrefKJJWheelModel> getWheelModelWithDataModel(const MHIDTabletDataModel& model) const;
    std::shared_ptr<MPrefKJJKeyModel> getPenUpKeyModel() const;
    std::shared_ptr<MPrefKJJKeyModel> getPenDownKeyModel() const;

    // Makes the next wheel group of the current profile active (after the last, the first) and saves
    // the document at once; none, changing nothing, when the profile has no group.
    static std::shared_ptr<MPrefKJJWheel> wheelChangedWhenWheelKeyDownWithModelName(
        const std::shared_ptr<MPrefHandler>& prefHandler, const QString& modelName, MPrefManager& store);

private:
    std::shared_ptr<MTabletKJJModel> currentKeyProfile() const;
    std::shared_ptr<MPenKJJModel> currentPenProfile() const;
    static std::optional<QString> frontmostBundleID();

    const MPrefHandler& m_prefHandler;
};

template <class Profile>
std::shared_ptr<Profile> MPrefHandlerHIDTabletData::getCurKJJModelWithKJJModels(
    const std::vector<std::shared_ptr<Profile>>& profiles)
{
    if (profiles.empty())
        return nullptr;
    if (const auto front = frontmostBundleID()) {
        for (const auto& profile : profiles) {
            if (profile && profile->mAppInfo && profile->mAppInfo->bundleID == *front)
                return profile;
        }
    }
    return profiles.front();
}
