/*
 * Maps a tablet model's settings document to and from its file dictionary and derives values from
 * it: the tablet areas that follow the screen's proportions, the tablet's size at a rotation, and
 * the calibration transform. setupForScreens picks the pen display's own screen first and then
 * calls refreshBoardGZQYScaleForScreenBoardType. That walks the rotation dictionary and hands each
 * screen-proportional area to gzqyScaleChangedForModel. The refit reads the work area's screen
 * target and getTabletSizeWithDegrees, and writes the area back as fractions of the tablet. The
 * calibration stays a dictionary of six numbers and is converted on every get and set.
 */
#include "prefs/MPrefHandler.h"

#include "common/core/LVScreenObserver.h"
#include "common/core/ProportionalFit.h"
#include "common/core/TextLimits.h"
#include "prefs/PrefsLog.h"

#include <QDebug>
#include <QSizeF>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Rejects NaN, infinities, zero and negatives, so any size that passes can be divided by safely.
bool isUsableSize(double length) { return std::isfinite(length) && length > 0; }

// A stored number as the mapping applies it: through single precision.
std::optional<double> singlePrecision(const lv::Value& value)
{
    if (!value.isNumber())
        return std::nullopt;
    // Integers and reals are both accepted; any other value type has already given none.
    const double number = value.isInteger() ? double(value.toInteger()) : value.toReal();
    // A magnitude above FLT_MAX would become infinity as a float, so it is refused rather than
    // turned into an unusable transform entry.
    if (!std::isfinite(number) || std::abs(number) > double(FLT_MAX))
        return std::nullopt;
    // Rounds through float: 0.1, for example, comes back as 0.100000001490116..., the value the
    // mapping actually uses.
    return double(float(number));
}

} // namespace

const lv::FieldTable& MPrefHandler::fields()
{
    // Built once, on the first call, and shared by every document; each key is the name in the
    // settings file of the member it is paired with.
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("modelName", &MPrefHandler::modelName)
                                            .add("tablet_kjj_pref", &MPrefHandler::tablet_kjj_pref)
                                            .add("tablet_gzqy_pref", &MPrefHandler::tablet_gzqy_pref)
                                            .add("pen_kjj_pref", &MPrefHandler::pen_kjj_pref)
                                            .add("pen_yg_pref", &MPrefHandler::pen_yg_pref)
                                            .add("tabletInfo_pref", &MPrefHandler::tabletInfo_pref)
                                            .add("calibration", &MPrefHandler::calibration)
                                            .add("screenName", &MPrefHandler::screenName);
    return table;
}

void MPrefHandler::setupForScreens(const LVScreenObserver& screens)
{
    // Without a work area there is neither a display to choose nor an area to refit.
    if (!tablet_gzqy_pref)
        return;
    // An absent screenName asks for an empty name; when no connected screen matches, the display
    // choice stays as shipped.
    if (const std::shared_ptr<LVScreen> own = screens.screenNamed(screenName.value_or(QString())))
        tablet_gzqy_pref->chooseDisplay(own->mDisplayID);
    // Runs whether or not the own screen was found, so the areas fit whatever target the work area
    // now has.
    refreshBoardGZQYScaleForScreenBoardType(screens);
}

void MPrefHandler::refreshBoardGZQYScaleForScreenBoardType(const LVScreenObserver& screens)
{
    // A work area without a rotation dictionary has nothing to refit.
    if (!tablet_gzqy_pref || !tablet_gzqy_pref->rotateDegrees_board_dict)
        return;
    // Stored back only after the walk: storing replaces entries of the dictionary being walked.
    std::vector<std::pair<QString, std::shared_ptr<MTabletGZQYBoardModel>>> refitted;
    for (const auto& [key, value] : *tablet_gzqy_pref->rotateDegrees_board_dict) {
        // Entries that do not map to a board model are skipped, as are areas of any type other
        // than ScreenProportion.
        std::shared_ptr<MTabletGZQYBoardModel> model = lv::objectWithValue<MTabletGZQYBoardModel>(value);
        if (!model || model->mType != MTabletGZQYBoardModel::BoardType::ScreenProportion)
            continue;
        // The key is the rotation in degrees; QString::toLongLong gives 0 for a key that is not a
        // number, so such an entry is refitted as rotation 0.
        if (const lv::Result<void> refit = gzqyScaleChangedForModel(*model, key.toLongLong(), screens); !refit) {
            qCInfo(lvPrefs).noquote() << refit.error() << "(rotation" << lv::forLog(key) << "kept)";
            continue;
        }
        // Kept with its key so it can be stored once the walk is over.
        refitted.emplace_back(key, std::move(model));
    }
    for (const auto& [key, model] : refitted)
        tablet_gzqy_pref->setupBoardModel(model, key);
}

lv::Result<void> MPrefHandler::gzqyScaleChangedForModel(MTabletGZQYBoardModel& model,
                                                        const LVScreenObserver& screens) const
{
    // Uses the work area's current rotation; the 0 without a work area never matters, because the
    // overload then fails.
    return gzqyScaleChangedForModel(model, tablet_gzqy_pref ? tablet_gzqy_pref->mBoardDegrees : 0, screens);
}

lv::Result<void> MPrefHandler::gzqyScaleChangedForModel(MTabletGZQYBoardModel& model, std::int64_t degrees,
                                                        const LVScreenObserver& screens) const
{
    if (!tablet_gzqy_pref)
        return lv::Error{QStringLiteral("work area refit: the document has no work area")};
    const MTabletGZQYPref& area = *tablet_gzqy_pref;
    // The screen target decides both the size the area is fitted to and the scales copied when the
    // proportions already match.
    const MTabletGZQYPref::ScreenTarget target = area.getScreenTarget(screens);
    const QSizeF screen = target.size(screens);
    const QSizeF tablet = getTabletSizeWithDegrees(degrees);
    const double tabletWidth = tablet.width();
    const double tabletHeight = tablet.height();
    // Checked before any division, so a failure returns with the model unchanged.
    if (!isUsableSize(screen.width()) || !isUsableSize(screen.height()) || !isUsableSize(tabletWidth)
        || !isUsableSize(tabletHeight))
        return lv::Error{QStringLiteral("work area refit: no proportions from a screen of %1 by %2 and a tablet of "
                                        "%3 by %4")
                             .arg(screen.width())
                             .arg(screen.height())
                             .arg(tabletWidth)
                             .arg(tabletHeight)};

    // A target without its own area falls back on default-constructed scales.
    const MTabletGZQYScreenModel noArea;
    const MTabletGZQYScreenModel& scr = target.area ? *target.area : noArea;

    const std::optional<int> screenPercent = lv::truncatedPercent(screen.width(), screen.height());
    // When the screen and the tablet give the same truncated percent, the area simply takes the
    // screen target's four scales unchanged.
    if (screenPercent && screenPercent == lv::truncatedPercent(tabletWidth, tabletHeight)) {
        model.offset_x_scale = scr.offset_x_scale;
        model.offset_y_scale = scr.offset_y_scale;
        model.offset_width_scale = scr.offset_width_scale;
        model.offset_height_scale = scr.offset_height_scale;
        return {};
    }

    // The fit takes the screen's width-to-height ratio and the tablet's size. For example, a 1920
    // by 1080 screen on a 1000 by 800 tablet gives 1000 by 562.5 as the largest area of that
    // shape.
    const QSizeF fitted = lv::proportionalFit(screen.width() / screen.height(), QSizeF(tabletWidth, tabletHeight));
    const double width = fitted.width();
    const double height = fitted.height();
    // After a drag that moved the area, its own position is kept; otherwise it starts from the
    // screen target's position.
    const double xFraction = area.boardLastDragIsMoved ? model.offset_x_scale : scr.offset_x_scale;
    const double yFraction = area.boardLastDragIsMoved ? model.offset_y_scale : scr.offset_y_scale;
    // Clamped so the area stays on the tablet. In the example above, y fraction 0.5 asks for 400,
    // which is limited to 800 − 562.5 = 237.5, stored as 0.296875.
    const double x = std::min(std::max(xFraction * tabletWidth, 0.0), tabletWidth - width);
    const double y = std::min(std::max(yFraction * tabletHeight, 0.0), tabletHeight - height);

    // Stored as fractions of the rotated tablet size, the form the mapping reads.
    model.offset_x_scale = x / tabletWidth;
    model.offset_y_scale = y / tabletHeight;
    model.offset_width_scale = width / tabletWidth;
    model.offset_height_scale = height / tabletHeight;
    return {};
}

QSizeF MPrefHandler::getTabletSizeWithDegrees(std::int64_t degrees) const
{
    // Without tablet information the size is 0 by 0, which makes gzqyScaleChangedForModel fail its
    // size check.
    const double width = tabletInfo_pref ? tabletInfo_pref->maxWidth : 0;
    const double height = tabletInfo_pref ? tabletInfo_pref->maxHeight : 0;
    // Only exactly 90 and 270 swap the sides; values such as −90 or 450 are treated as unturned.
    if (degrees == 90 || degrees == 270)
        return {height, width};
    return {width, height};
}

std::optional<lv::AffineTransform> MPrefHandler::getCalibrationTransform() const
{
    if (!calibration)
        return std::nullopt;
    lv::AffineTransform transform;
    // The six affine members are read by their dictionary keys, in this order.
    const std::pair<const char*, double*> entries[] = {{"a", &transform.a},   {"b", &transform.b},
                                                       {"c", &transform.c},   {"d", &transform.d},
                                                       {"tx", &transform.tx}, {"ty", &transform.ty}};
    for (const auto& [key, target] : entries) {
        // A single missing key gives none, not a partial transform.
        const auto found = calibration->find(QLatin1String(key));
        if (found == calibration->end())
            return std::nullopt;
        // A value that is not a number, or cannot be held in single precision, also gives none.
        const std::optional<double> value = singlePrecision(found->second);
        if (!value)
            return std::nullopt;
        *target = *value;
    }
    return transform;
}

void MPrefHandler::setCalibrationTransform(const lv::AffineTransform& transform)
{
    // Replaces the whole dictionary, so any other keys are dropped. The values are stored at full
    // precision, and a later get rounds them through float.
    calibration = lv::Dictionary{
        {QStringLiteral("a"), lv::Value(transform.a)},   {QStringLiteral("b"), lv::Value(transform.b)},
        {QStringLiteral("c"), lv::Value(transform.c)},   {QStringLiteral("d"), lv::Value(transform.d)},
        {QStringLiteral("tx"), lv::Value(transform.tx)}, {QStringLiteral("ty"), lv::Value(transform.ty)}};
}
