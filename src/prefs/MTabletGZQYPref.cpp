#include "prefs/MTabletGZQYPref.h"

#include "common/core/Bundle.h"
#include "platform/Services.h"
#include "platform/UserDefaults.h"

#include <QDebug>

namespace {

// The text of a key in the interface language's strings table: the key itself when the table lacks
// it, no text when the language has no table.
QString localizedText(const QString& key)
{
    const QString language = lv::platform::Services::userDefaults().value(QStringLiteral("LVAppLanguage")).toString();
    if (language.isEmpty())
        return {};
    const std::optional<lv::StringsTable> table = lv::Bundle::main().strings(language);
    if (!table)
        return {};
    return table->contains(key) ? table->value(key) : key;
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

std::shared_ptr<MTabletGZQYScreenModel> MTabletGZQYPref::getScreenModelWithDisplayIDStr(const QString& displayID) const
{
    if (mScreenType == kScreenTypeAll)
        return allScreen;
    if (!singleScreen_dict)
        return nullptr;
    const auto found = singleScreen_dict->find(displayID);
    if (found == singleScreen_dict->end())
        return nullptr;
    return lv::objectWithValue<MTabletGZQYScreenModel>(found->second);
}

void MTabletGZQYPref::setupScreenModel(const std::shared_ptr<MTabletGZQYScreenModel>& model)
{
    if (!model)
        return;
    if (!model->mDisplayID_str) {
        qWarning() << "work area: a screen area without a display id was not stored";
        return;
    }
    if (!singleScreen_dict)
        singleScreen_dict.emplace();
    singleScreen_dict->insert_or_assign(*model->mDisplayID_str, lv::Value(model->toDictionary()));
}

std::shared_ptr<MTabletGZQYBoardModel> MTabletGZQYPref::getBoardModelWithDegrees(std::int64_t degrees) const
{
    if (!rotateDegrees_board_dict)
        return nullptr;
    const auto found = rotateDegrees_board_dict->find(QString::number(degrees));
    if (found == rotateDegrees_board_dict->end())
        return nullptr;
    return lv::objectWithValue<MTabletGZQYBoardModel>(found->second);
}

void MTabletGZQYPref::setupBoardModel(const std::shared_ptr<MTabletGZQYBoardModel>& model)
{
    setupBoardModel(model, QString::number(mBoardDegrees));
}

void MTabletGZQYPref::setupBoardModel(const std::shared_ptr<MTabletGZQYBoardModel>& model, const QString& key)
{
    if (!model)
        return;
    if (!rotateDegrees_board_dict)
        rotateDegrees_board_dict.emplace();
    rotateDegrees_board_dict->insert_or_assign(key, lv::Value(model->toDictionary()));
}

std::optional<QString> MTabletGZQYPref::getTextWithBoardType(std::int64_t type)
{
    switch (type) {
    case MTabletGZQYBoardModel::kTypeScreenProportion: return localizedText(QStringLiteral("屏幕比例"));
    case MTabletGZQYBoardModel::kTypeCustom: return localizedText(QStringLiteral("自定义"));
    default: return std::nullopt;
    }
}

QString MTabletGZQYPref::getTextWithBoardDegrees(std::int64_t degrees)
{
    return QString::number(degrees) + QChar(0x00B0);
}
