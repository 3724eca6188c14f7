#pragma once

#include "common/core/ObjectMapper.h"
#include "common/core/Result.h"
#include "common/core/Value.h"
#include "prefs/AffineTransform.h"
#include "prefs/MPenKJJPref.h"
#include "prefs/MPenYGPref.h"
#include "prefs/MTabletGZQYPref.h"
#include "prefs/MTabletInfoPref.h"
#include "prefs/MTabletKJJPref.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class LVScreenObserver;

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
    // The dictionary the user's file held, so a save keeps the keys this version does not know.
    lv::Dictionary fileDictionary;

    // What a save writes: the mapped fields over the dictionary the file held.
    lv::Dictionary dictionaryForFile() const { return toDictionaryOver(fileDictionary); }

    // Readies a bundle default for the displays at hand: a pen display works on its own display (the one
    // named screenName) when that is connected, else on all screens as shipped; then the tablet areas that
    // follow the screen's proportions are refitted.
    void setupForScreens(const LVScreenObserver& screens);
    // Refits the tablet area of every rotation that follows the screen's proportions to the displays the
    // observer now counts. An area that cannot be refitted keeps what it had.
    void refreshBoardGZQYScaleForScreenBoardType(const LVScreenObserver& screens);
    // Refits one tablet area in place to the current screen choice: the largest area of the screen's
    // proportions on the tablet as drawn at that rotation (turned a quarter at 90 and 270, where the
    // mapping reads the area's width along the tablet's height). Fails, leaving the model unchanged,
    // when the screen or the tablet has a size that is not above zero or not finite.
    lv::Result<void> gzqyScaleChangedForModel(MTabletGZQYBoardModel& model, std::int64_t degrees,
                                              const LVScreenObserver& screens) const;
    // The same for the current rotation.
    lv::Result<void> gzqyScaleChangedForModel(MTabletGZQYBoardModel& model, const LVScreenObserver& screens) const;
    // The tablet's range in raw units as the tablet areas are drawn at a rotation: turned a quarter, width and
    // height swapped, at 90 and 270. Zero without the tablet's information.
    QSizeF getTabletSizeWithDegrees(std::int64_t degrees) const;
    // The calibration at the precision it is applied with (each value through single precision); none
    // without a dictionary, and when one of the six values is missing, no number or not finite there.
    std::optional<lv::AffineTransform> getCalibrationTransform() const;
    // Stores the transform as the calibration dictionary.
    void setCalibrationTransform(const lv::AffineTransform& transform);
};
