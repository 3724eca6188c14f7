/*
 * Extends the stored key table of the base express-key profile with this profile's key list and
 * wheels, and guards indexed access to the key list.
 */
#include "prefs/MTabletKJJModel.h"

const lv::FieldTable& MTabletKJJModel::fields()
{
    // The base profile's keys come first, so a profile reads and writes both the base fields and
    // the two added here.
    static const lv::FieldTable table = lv::FieldTable::extending(MPrefKJJModel::fields())
                                            .add("keyModels", &MTabletKJJModel::keyModels)
                                            .add("wheels", &MTabletKJJModel::wheels);
    return table;
}

std::shared_ptr<MPrefKJJKeyModel> MTabletKJJModel::keyModelAtIndex(std::int64_t index) const
{
    // The index is checked for being negative before the unsigned cast, so -1 gives none rather
    // than wrapping to a huge index.
    if (!keyModels || index < 0 || std::uint64_t(index) >= keyModels->size())
        return nullptr;
    return (*keyModels)[std::size_t(index)];
}
