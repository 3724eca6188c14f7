/*
 * Stores the list of express-key profiles, the shown profile's index, the wheel group and an
 * optional key order. It picks the current profile with a fallback to entry 0, appends
 * per-application copies of a default profile, and maps hardware key indexes through the order.
 */
#include "prefs/MTabletKJJPref.h"

#include "prefs/PrefsLog.h"

#include <QDebug>

const lv::FieldTable& MTabletKJJPref::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("mKJJs", &MTabletKJJPref::mKJJs)
                                            .add("mKJJIndex", &MTabletKJJPref::mKJJIndex)
                                            .add("curWheelGroupIndex", &MTabletKJJPref::curWheelGroupIndex)
                                            .add("sort", &MTabletKJJPref::sort);
    return table;
}

std::shared_ptr<MTabletKJJModel> MTabletKJJPref::getCurKJJS() const
{
    if (!mKJJs || mKJJs->empty())
        return nullptr;
    // A stored index outside the list, such as 5 with three profiles, is logged and falls back to
    // entry 0.
    if (mKJJIndex < 0 || std::uint64_t(mKJJIndex) >= mKJJs->size()) {
        qCWarning(lvPrefs) << "express-key profile index" << mKJJIndex << "outside" << mKJJs->size()
                           << "profiles; using the default profile";
        // The list is known not to be empty here, so front() has an entry.
        return mKJJs->front();
    }
    return (*mKJJs)[std::size_t(mKJJIndex)];
}

void MTabletKJJPref::addNewModelWithAppModel(const std::shared_ptr<MPrefAppModel>& appModel,
                                             const std::shared_ptr<MTabletKJJModel>& aDefault)
{
    if (!appModel || !aDefault)
        return;
    if (!mKJJs) {
        qCWarning(lvPrefs) << "no express-key profile list to add a profile to";
        return;
    }
    // The copy is deep, so editing the new profile's keys leaves aDefault and the other profiles
    // unchanged.
    std::shared_ptr<MTabletKJJModel> profile = lv::deepCopy(aDefault);
    profile->mAppInfo = appModel;
    mKJJs->push_back(std::move(profile));
}

std::optional<std::int64_t> MTabletKJJPref::sortedKeyIndex(std::int64_t index) const
{
    // Without an order, hardware key index n maps to n, including out-of-range values, which
    // keyModelAtIndex then rejects.
    if (!sort)
        return index;
    // With an order, the result is taken from it unchecked: sort {2, 0} maps key 0 to 2 and key 1
    // to 0, and key 2 gives none.
    if (index < 0 || std::uint64_t(index) >= sort->size())
        return std::nullopt;
    return (*sort)[std::size_t(index)];
}
