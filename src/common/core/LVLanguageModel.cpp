/*
 * Describes how an entry of the language list is read from bundle data, and reads the bundle's
 * "LVLanguage" list into entries through that field table.
 */
#include "common/core/LVLanguageModel.h"

#include "common/core/CoreLog.h"

#include <QDebug>

const lv::FieldTable& LVLanguageModel::fields()
{
    // Built once on the first call; each key names the plist field copied into the member beside
    // it.
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("type", &LVLanguageModel::type)
                                            .add("lid", &LVLanguageModel::lid)
                                            .add("showLid", &LVLanguageModel::showLid)
                                            .add("title", &LVLanguageModel::title);
    return table;
}

std::vector<std::shared_ptr<LVLanguageModel>> LVLanguageModel::modelsFromBundle(const lv::Bundle& bundle)
{
    const std::optional<lv::Value> list = bundle.plist(QStringLiteral("LVLanguage"));
    if (!list || !list->isArray()) {
        qCWarning(lvCore) << "no list of languages in" << bundle.root();
        return {};
    }
    return lv::objectArrayWithValue<LVLanguageModel>(*list);
}
