/*
 * Looks up a device's model in the pen preference handler and returns that model's pen-name map.
 */
#include "pages/maintenance/PenNames.h"

#include "shell/MPenKJJVCPrefHandler.h"

namespace lv {

std::map<QString, QString> penNamesOf(const MHIDDevice& device)
{
    const std::shared_ptr<MPenKJJVCPref> pref =
        MPenKJJVCPrefHandler::setupHandler()->getPrefWithModelName(device.modelName);
    // Returned by value, so callers hold their own copy of the map.
    return pref ? pref->pen : std::map<QString, QString>();
}

} // namespace lv
