#include "shell/MPenKJJVCPrefHandler.h"

#include "common/core/Bundle.h"
#include "shell/ShellLog.h"

#include <QDebug>

namespace {

constexpr const char* kResourceName = "MPenKJJVCPref";

} // namespace

std::shared_ptr<MPenKJJVCPrefHandler> MPenKJJVCPrefHandler::setupHandler()
{
    auto handler = std::make_shared<MPenKJJVCPrefHandler>();
    handler->loadPref();
    return handler;
}

void MPenKJJVCPrefHandler::loadPref()
{
    modelName_pref_dict.clear();
    const std::optional<lv::Value> root = lv::Bundle::main().plist(QLatin1String(kResourceName));
    if (!root) {
        qCWarning(lvShell) << "no pen-page layout resource" << kResourceName;
        return;
    }
    if (!root->isDictionary()) {
        qCWarning(lvShell) << "the root of" << kResourceName << "is not a dictionary";
        return;
    }
    modelName_pref_dict = root->toDictionary();
}

std::shared_ptr<MPenKJJVCPref> MPenKJJVCPrefHandler::getPrefWithModelName(const QString& modelName) const
{
    const auto entry = modelName_pref_dict.find(modelName);
    if (entry == modelName_pref_dict.end() || !entry->second.isDictionary())
        return nullptr;
    return MPenKJJVCPref::withDictionary(entry->second.toDictionary());
}
