/*
 * Maps the list of pen-button profiles under "mKJJs" and appends new per-application profiles
 * copied from a default.
 */
#include "prefs/MPenKJJPref.h"

#include "prefs/PrefsLog.h"

#include <QDebug>

const lv::FieldTable& MPenKJJPref::fields()
{
    static const lv::FieldTable table = lv::FieldTable().add("mKJJs", &MPenKJJPref::mKJJs);
    return table;
}

void MPenKJJPref::addNewModelWithAppModel(const std::shared_ptr<MPrefAppModel>& appModel,
                                          const std::shared_ptr<MPenKJJModel>& aDefault)
{
    if (!appModel || !aDefault)
        return;
    // A missing list is logged and left missing; this method never creates one.
    if (!mKJJs) {
        qCWarning(lvPrefs) << "no pen-button profile list to add a profile to";
        return;
    }
    std::shared_ptr<MPenKJJModel> profile = lv::deepCopy(aDefault);
    // The owner is set on the new profile, so aDefault keeps its own mAppInfo.
    profile->mAppInfo = appModel;
    mKJJs->push_back(std::move(profile));
}
