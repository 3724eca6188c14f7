#pragma once

#include "common/core/ObjectMapper.h"
#include "common/core/Value.h"
#include "prefs/MPenKJJPref.h"
#include "prefs/MPenYGPref.h"
#include "prefs/MTabletGZQYPref.h"
#include "prefs/MTabletInfoPref.h"
#include "prefs/MTabletKJJPref.h"

#include <QString>

#include <memory>
#include <optional>

// The settings document of one tablet model. A section the file lacks stays none, and stays out of
// the file when the document is saved again.
class MPrefHandler : public lv::Mapped<MPrefHandler> {
public:
    static const lv::FieldTable& fields();

    // Carried in the file; the store keys files and its cache by the device's model code instead.
    std::optional<QString> modelName;
    std::shared_ptr<MTabletKJJPref> tablet_kjj_pref;
    std::shared_ptr<MTabletGZQYPref> tablet_gzqy_pref;
    std::shared_ptr<MPenKJJPref> pen_kjj_pref;
    std::shared_ptr<MPenYGPref> pen_yg_pref;
    std::shared_ptr<MTabletInfoPref> tabletInfo_pref;
    // The pen display's affine transform under "a", "b", "c", "d", "tx", "ty"; none when uncalibrated.
    std::optional<lv::Dictionary> calibration;
    // The name of the pen display's own screen.
    std::optional<QString> screenName;
};
