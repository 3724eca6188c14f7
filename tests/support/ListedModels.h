#pragma once

#include "common/core/Bundle.h"
#include "common/core/ObjectMapper.h"
#include "device/MHIDDevice.h"
#include "prefs/MPenKJJModel.h"
#include "prefs/MPenKJJPref.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefKJJWheels.h"
#include "prefs/MTabletKJJModel.h"
#include "prefs/MTabletKJJPref.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace lv::test {

// A tablet of the device list as the application reads it: its entry, and the settings it ships with.
struct ListedModel {
    std::shared_ptr<const MHIDDevice> entry;
    std::shared_ptr<const MPrefHandler> defaults;

    const QString& code() const { return entry->modelName; }
    // The default profile's express keys, in key order.
    std::vector<std::shared_ptr<MPrefKJJKeyModel>> keys() const
    {
        const auto profile = defaultKeyProfile();
        return profile && profile->keyModels ? *profile->keyModels : std::vector<std::shared_ptr<MPrefKJJKeyModel>>{};
    }
    std::vector<std::shared_ptr<MPrefKJJWheel>> wheelGroups() const
    {
        const auto profile = defaultKeyProfile();
        return profile && profile->wheels && profile->wheels->wheelGroup
                 ? *profile->wheels->wheelGroup
                 : std::vector<std::shared_ptr<MPrefKJJWheel>>{};
    }
    std::shared_ptr<MPenKJJModel> defaultPenProfile() const
    {
        const auto& pens = defaults->pen_kjj_pref;
        return pens && pens->mKJJs && !pens->mKJJs->empty() ? pens->mKJJs->front() : nullptr;
    }
    std::shared_ptr<MTabletKJJModel> defaultKeyProfile() const
    {
        const auto& keys = defaults->tablet_kjj_pref;
        return keys && keys->mKJJs && !keys->mKJJs->empty() ? keys->mKJJs->front() : nullptr;
    }
};

inline void PrintTo(const ListedModel& model, std::ostream* os) { *os << model.code().toStdString(); }

// What a road needs the tablet to have.
enum class Feature { Pen, Tilt, NoTilt, PenButtons, ExpressKeys, Wheels, BluetoothLE, PenDisplay };

inline bool has(const ListedModel& model, Feature feature)
{
    const MHIDDevice& entry = *model.entry;
    switch (feature) {
    case Feature::Pen:
        return true;
    case Feature::Tilt:
        return entry.tilt;
    case Feature::NoTilt:
        return !entry.tilt;
    case Feature::PenButtons: {
        const auto pen = model.defaultPenProfile();
        return pen && (pen->downKey || pen->upKey);
    }
    case Feature::ExpressKeys:
        return !model.keys().empty();
    case Feature::Wheels:
        return !model.wheelGroups().empty();
    case Feature::BluetoothLE:
        return entry.mTransport == lv::Transport::Ble;
    case Feature::PenDisplay:
        return !entry.screenName.isEmpty();
    }
    return false;
}

// Every model of the device list that runs its application firmware (one in its boot loader draws
// nothing), with its shipped settings, read once through the bundle as the application reads them.
// Parameterised suites read it while tests are registered; an unreadable list gives none, and gtest then
// fails each suite as instantiated with nothing.
inline const std::vector<ListedModel>& listedTablets()
{
    static const std::vector<ListedModel> tablets = [] {
        std::vector<ListedModel> all;
        const std::optional<Value> list = Bundle::main().plist(QStringLiteral("MHIDSupportDevices"));
        if (!list)
            return all;
        for (const std::shared_ptr<MHIDDevice>& entry : objectArrayWithValue<MHIDDevice>(*list)) {
            if (entry->mTransport == lv::Transport::UsbBootLoader)
                continue;
            const std::optional<Value> value = Bundle::main().plist(QStringLiteral("MPref_") + entry->modelName);
            const std::shared_ptr<MPrefHandler> defaults = value ? objectWithValue<MPrefHandler>(*value) : nullptr;
            if (defaults && defaults->tabletInfo_pref)
                all.push_back({entry, defaults});
        }
        return all;
    }();
    return tablets;
}

inline std::vector<ListedModel> listedTabletsWith(Feature feature)
{
    std::vector<ListedModel> chosen;
    for (const ListedModel& model : listedTablets()) {
        if (has(model, feature))
            chosen.push_back(model);
    }
    return chosen;
}

// Names each instance of a suite after the model code.
inline std::string modelCodeOf(const ::testing::TestParamInfo<ListedModel>& info)
{
    return info.param.code().toStdString();
}

} // namespace lv::test
