/*
 * Loads the layout resource's dictionary, then builds a new layout object on each lookup by model;
 * only the dictionary is kept.
 */
#include "shell/MTabletBoardMasonryPrefHandler.h"

#include "shell/LayoutResource.h"

std::shared_ptr<MTabletBoardMasonryPrefHandler> MTabletBoardMasonryPrefHandler::setupHandler()
{
    auto handler = std::make_shared<MTabletBoardMasonryPrefHandler>();
    // The handler is returned already loaded, so lookups can start at once.
    handler->loadPref();
    return handler;
}

void MTabletBoardMasonryPrefHandler::loadPref()
{
    modelName_pref_dict = lv::readLayoutResource(QStringLiteral("MTabletBoardMasonry"));
}

std::shared_ptr<MTabletBoardMasonryPref> MTabletBoardMasonryPrefHandler::getPrefWithModelName(
    const QString& modelName) const
{
    const lv::Dictionary* entry = lv::layoutEntry(modelName_pref_dict, modelName);
    return entry ? lv::objectWithDictionary<MTabletBoardMasonryPref>(*entry) : nullptr;
}
