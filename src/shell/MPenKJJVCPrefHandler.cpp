/*
 * Reads the pen layout resource once, then builds a fresh per-model layout object on each lookup.
 */
#include "shell/MPenKJJVCPrefHandler.h"

#include "shell/LayoutResource.h"

std::shared_ptr<MPenKJJVCPrefHandler> MPenKJJVCPrefHandler::setupHandler()
{
    auto handler = std::make_shared<MPenKJJVCPrefHandler>();
    // Handlers made through setupHandler are already loaded; one made any other way has an empty
    // dictionary until loadPref runs.
    handler->loadPref();
    return handler;
}

void MPenKJJVCPrefHandler::loadPref() { modelName_pref_dict = lv::readLayoutResource(QStringLiteral("MPenKJJVCPref")); }

std::shared_ptr<MPenKJJVCPref> MPenKJJVCPrefHandler::getPrefWithModelName(const QString& modelName) const
{
    const lv::Dictionary* entry = lv::layoutEntry(modelName_pref_dict, modelName);
    // Each call parses the entry again; a model with no entry gives null.
    return entry ? MPenKJJVCPref::withDictionary(*entry) : nullptr;
}
