#include "shell/MPenKJJVCPref.h"

#include <QDebug>

const lv::FieldTable& MPenKJJVCPref::fields()
{
    static const lv::FieldTable table = lv::FieldTable().add("models", &MPenKJJVCPref::models);
    return table;
}

std::shared_ptr<MPenKJJVCPref> MPenKJJVCPref::withDictionary(const lv::Dictionary& dictionary)
{
    auto pref = lv::objectWithDictionary<MPenKJJVCPref>(dictionary);
    const auto pens = dictionary.find(QStringLiteral("pen"));
    if (pens == dictionary.end())
        return pref;
    if (!pens->second.isDictionary()) {
        qWarning() << "pen page layout: \"pen\" is not a dictionary";
        return pref;
    }
    for (const auto& [number, name] : pens->second.toDictionary()) {
        if (name.isString())
            pref->pen.emplace(number, name.toString());
        else
            qWarning() << "pen page layout: the name of pen" << number << "is not text";
    }
    return pref;
}
