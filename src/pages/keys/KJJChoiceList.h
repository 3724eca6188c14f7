#pragma once

#include "common/core/Bundle.h"
#include "common/core/ObjectMapper.h"
#include "pages/PagesLog.h"

#include <QStringList>

#include <memory>

namespace lv {

// The text of a name in the interface language; empty for none.
QString localizedTitle(const std::optional<QString>& name);

// A choice list of the bundle ("MTabletKeyPopPref", "MTabletWheelPopPref"): an array of functions read by
// property name, in pull-down order. None, with a log line, when the file is missing or holds no array.
template <class Model>
SharedList<Model> loadChoiceList(const QString& name)
{
    const std::optional<Value> list = Bundle::main().plist(name);
    if (!list || !list->isArray()) {
        qCWarning(lvPages) << "no choice list" << name << "in the bundle: the pull-downs offer nothing";
        return nullptr;
    }
    return makeSharedList<Model>(objectArrayWithValue<Model>(*list));
}

// The choices' titles, each the text of its name in the interface language, in the same order.
template <class Model>
QStringList choiceTitles(const SharedList<Model>& list)
{
    QStringList titles;
    if (!list)
        return titles;
    for (const std::shared_ptr<Model>& choice : *list)
        titles.append(localizedTitle(choice->mName));
    return titles;
}

} // namespace lv
