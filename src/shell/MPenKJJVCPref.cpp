/*
 * Reads one model's pen-page layout. The field table fills the shape list, and the "pen" entry is
 * copied by hand into the number-to-name map, skipping values that are not text.
 */
#include "shell/MPenKJJVCPref.h"

#include "shell/ShellLog.h"

#include <QDebug>

const lv::FieldTable& MPenKJJVCPref::fields()
{
    static const lv::FieldTable table = lv::FieldTable().add("models", &MPenKJJVCPref::models);
    return table;
}

std::shared_ptr<MPenKJJVCPref> MPenKJJVCPref::withDictionary(const lv::Dictionary& dictionary)
{
    // The field table maps only "models", which is why "pen" is handled separately below.
    auto pref = lv::objectWithDictionary<MPenKJJVCPref>(dictionary);
    const auto pens = dictionary.find(QStringLiteral("pen"));
    // A layout without "pen" leaves the map empty, so the model supports no pen.
    if (pens == dictionary.end())
        return pref;
    if (!pens->second.isDictionary()) {
        qCWarning(lvShell) << "the pen-page layout's \"pen\" is not a dictionary";
        return pref;
    }
    for (const auto& [number, name] : pens->second.toDictionary()) {
        // For example, from {"1": text, "2": a number} only "1" is kept and "2" is logged.
        if (name.isString())
            pref->pen.emplace(number, name.toString());
        else
            qCWarning(lvShell) << "the name of pen" << number << "in the pen-page layout is not text";
    }
    return pref;
}
