/*
 * Reads and edits the work area: which screens the pen maps onto, and which part of the tablet
 * drives them at each rotation. Screen areas are kept as plain dictionaries keyed by decimal
 * display id, and tablet areas by rotation in decimal. Getters build a model from an entry, and
 * setters store a model's dictionary back under its key. getScreenTarget resolves the screen
 * choice against the connected displays through getChosenScreen and
 * getScreenModelWithDisplayIDStr. readBoardModelWithDegrees keeps the last entry it read, so
 * repeated reads of one rotation skip rebuilding the model.
 */
#include "prefs/MTabletGZQYPref.h"

#include "common/core/LVLocalizedString.h"
#include "common/core/LVScreen.h"
#include "common/core/LVScreenFrame.h"
#include "common/core/LVScreenObserver.h"
#include "prefs/PrefsLog.h"

#include <QDebug>

#include <limits>
#include <vector>

namespace {

// The decimal number mDisplayID_str starts with; none when it starts with no digit or the number does
// not fit 32 bits ("all_screen" names no display).
std::optional<std::uint32_t> leadingDisplayID(const QString& text)
{
    // The id is 64 bits wide so one digit past the 32-bit limit can be caught before the cast. It
    // cannot wrap, since at most 4294967295 × 10 + 9 is reached. For example, "4294967296" exceeds
    // the limit on its tenth digit and gives none.
    std::uint64_t id = 0;
    qsizetype digits = 0;
    for (; digits < text.size() && text[digits] >= QLatin1Char('0') && text[digits] <= QLatin1Char('9'); ++digits) {
        id = id * 10 + std::uint64_t(text[digits].unicode() - '0');
        if (id > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    // Text that starts with no digit, or is empty, ends here; text with a suffix keeps its digits,
    // so "12abc" gives 12.
    if (digits == 0)
        return std::nullopt;
    return std::uint32_t(id);
}

// The key of a rotation's entry; the four rotations a tablet has are spelled without building a
// string, as every pen sample looks one up.
QString degreesKey(std::int64_t degrees)
{
    switch (degrees) {
    case 0:
        return QStringLiteral("0");
    case 90:
        return QStringLiteral("90");
    case 180:
        return QStringLiteral("180");
    case 270:
        return QStringLiteral("270");
    default:
        return QString::number(degrees);
    }
}

} // namespace

const lv::FieldTable& MTabletGZQYPref::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("mScreenType", &MTabletGZQYPref::mScreenType)
                                            .add("mDisplayID_str", &MTabletGZQYPref::mDisplayID_str)
                                            .add("allScreen", &MTabletGZQYPref::allScreen)
                                            .add("singleScreen_dict", &MTabletGZQYPref::singleScreen_dict)
                                            .add("mBoardDegrees", &MTabletGZQYPref::mBoardDegrees)
                                            .add("rotateDegrees_board_dict", &MTabletGZQYPref::rotateDegrees_board_dict)
                                            .add("boardLastDragIsMoved", &MTabletGZQYPref::boardLastDragIsMoved);
    return table;
}

std::shared_ptr<LVScreen> MTabletGZQYPref::getChosenScreen(const LVScreenObserver& screens) const
{
    // An unset mDisplayID_str reads as empty text, which has no digits, so the result is none.
    if (const std::optional<std::uint32_t> id = leadingDisplayID(mDisplayID_str.value_or(QString()))) {
        const auto found = screens.mDisplayScreen_Dict().find(*id);
        if (found != screens.mDisplayScreen_Dict().end())
            return found->second;
    }
    return nullptr;
}

MTabletGZQYPref::ScreenTarget MTabletGZQYPref::getScreenTarget(const LVScreenObserver& screens) const
{
    // All screens are one display when only one is connected.
    const std::vector<std::shared_ptr<LVScreen>>& connected = screens.mScreens();
    // This target is built before the switch because both the all-screens choice and a chosen
    // display that is not connected return it.
    ScreenTarget allScreens{kScreenTypeAll, connected.size() == 1 ? connected.front() : nullptr, allScreen};
    switch (mScreenType) {
    case kScreenTypeAll:
        return allScreens;
    case kScreenTypeSingle:
        // The area can still be none when singleScreen_dict has no entry for the id; the target
        // then reads it as fractions of 0.
        if (std::shared_ptr<LVScreen> display = getChosenScreen(screens))
            return {kScreenTypeSingle, std::move(display),
                    getScreenModelWithDisplayIDStr(mDisplayID_str.value_or(QString()))};
        return allScreens;
    default:
        // The member's default of 0 lands here, as does any stored number other than 100 or 101.
        return {mScreenType, nullptr, nullptr};
    }
}

QSizeF MTabletGZQYPref::ScreenTarget::size(const LVScreenObserver& screens) const
{
    switch (screenType) {
    case kScreenTypeAll:
        // With no screen frame, the size is zero.
        return screens.mScreenFrame() ? screens.mScreenFrame()->transTotalFrame.size() : QSizeF(0, 0);
    case kScreenTypeSingle:
        return display ? display->transFrame.size() : QSizeF(0, 0);
    default:
        return {0, 0};
    }
}

void MTabletGZQYPref::chooseDisplay(std::uint32_t displayID)
{
    // The key is the id in decimal, for example 7 gives "7", which is the form leadingDisplayID
    // parses back.
    const QString key = QString::number(displayID);
    mScreenType = kScreenTypeSingle;
    mDisplayID_str = key;
    // A display that already has an entry keeps the area drawn for it; only the choice changes.
    if (singleScreen_dict && singleScreen_dict->find(key) != singleScreen_dict->end())
        return;
    std::shared_ptr<MTabletGZQYScreenModel> area =
        getScreenModelWithDisplayIDStr(QString::fromLatin1(kSingleScreenTemplateKey));
    if (!area) {
        // With no template, the area is the whole display: x and y 0, width and height 1.
        area = std::make_shared<MTabletGZQYScreenModel>();
        area->offset_width_scale = 1;
        area->offset_height_scale = 1;
    }
    // The template's own key is replaced, so setupScreenModel stores the area under this display.
    area->mDisplayID_str = key;
    setupScreenModel(area);
}

std::shared_ptr<MTabletGZQYScreenModel> MTabletGZQYPref::getScreenModelWithDisplayIDStr(const QString& displayID) const
{
    // The key is ignored here: every display id returns the same allScreen object, so editing it
    // edits allScreen itself.
    if (mScreenType == kScreenTypeAll)
        return allScreen;
    if (!singleScreen_dict)
        return nullptr;
    const auto found = singleScreen_dict->find(displayID);
    if (found == singleScreen_dict->end())
        return nullptr;
    // Each call builds a new model, so changes to it are kept only after setupScreenModel stores
    // it.
    return lv::objectWithValue<MTabletGZQYScreenModel>(found->second);
}

void MTabletGZQYPref::setupScreenModel(const std::shared_ptr<MTabletGZQYScreenModel>& model)
{
    if (!model)
        return;
    // The model's own id is the storage key, so a model without one cannot be filed.
    if (!model->mDisplayID_str) {
        qCWarning(lvPrefs) << "a screen area without a display id was not stored";
        return;
    }
    // The dictionary is created empty on the first store.
    if (!singleScreen_dict)
        singleScreen_dict.emplace();
    singleScreen_dict->insert_or_assign(*model->mDisplayID_str, lv::Value(model->toDictionary()));
}

std::shared_ptr<MTabletGZQYBoardModel> MTabletGZQYPref::getBoardModelWithDegrees(std::int64_t degrees) const
{
    if (!rotateDegrees_board_dict)
        return nullptr;
    // degreesKey spells a rotation outside the four in decimal too, so -90 looks up "-90".
    const auto found = rotateDegrees_board_dict->find(degreesKey(degrees));
    if (found == rotateDegrees_board_dict->end())
        return nullptr;
    return lv::objectWithValue<MTabletGZQYBoardModel>(found->second);
}

bool MTabletGZQYPref::readBoardModelWithDegrees(std::int64_t degrees, MTabletGZQYBoardModel& model) const
{
    if (!rotateDegrees_board_dict)
        return false;
    const auto found = rotateDegrees_board_dict->find(degreesKey(degrees));
    if (found == rotateDegrees_board_dict->end() || !found->second.isDictionary())
        return false;
    const lv::Value& entry = found->second;
    // The cache is matched on the identity of the dictionary, not its contents. The first call,
    // whose held value is not a dictionary, always rebuilds.
    if (!m_readBoardEntry.isDictionary() || &m_readBoardEntry.toDictionary() != &entry.toDictionary()) {
        // The model is reset before the fill, so fields the entry lacks take their defaults and
        // not the previous entry's values.
        m_readBoardModel = MTabletGZQYBoardModel();
        m_readBoardModel.setValuesWithDictionary(entry.toDictionary());
        m_readBoardEntry = entry;
    }
    // The caller gets a copy, so it cannot alter the cached model.
    model = m_readBoardModel;
    return true;
}

void MTabletGZQYPref::setupBoardModel(const std::shared_ptr<MTabletGZQYBoardModel>& model)
{
    // The key comes from the current rotation, for example mBoardDegrees 90 gives "90".
    setupBoardModel(model, degreesKey(mBoardDegrees));
}

void MTabletGZQYPref::setupBoardModel(const std::shared_ptr<MTabletGZQYBoardModel>& model, const QString& key)
{
    if (!model)
        return;
    if (!rotateDegrees_board_dict)
        rotateDegrees_board_dict.emplace();
    // The whole entry is replaced by a new dictionary, and the next read of this rotation then
    // rebuilds its cached model.
    rotateDegrees_board_dict->insert_or_assign(key, lv::Value(model->toDictionary()));
}

std::optional<QString> MTabletGZQYPref::getTextWithBoardType(MTabletGZQYBoardModel::BoardType type)
{
    switch (type) {
    case MTabletGZQYBoardModel::BoardType::ScreenProportion:
        return LVLocalizedString(QStringLiteral("屏幕比例"));
    case MTabletGZQYBoardModel::BoardType::Custom:
        return LVLocalizedString(QStringLiteral("自定义"));
    }
    // A stored number other than 0 or 1 reaches here.
    return std::nullopt;
}

QString MTabletGZQYPref::getTextWithBoardDegrees(std::int64_t degrees)
{
    // QChar 0x00B0 is the degree sign appended to the number; a negative value keeps its minus, so
    // -90 gives "-90°".
    return QString::number(degrees) + QChar(0x00B0);
}
