/*
 * Clears the open functions of an imported preferences document whose target OpenTarget::resolve
 * does not accept, and names each key it cleared. clearUntrusted tests and resets one key.
 * clearExpressKeys and clearPenButtons walk the profiles in order and append each cleared key's
 * name, with profileSuffix adding the profile's application. clearUntrustedOpenFunctions runs both
 * on the document and returns the names.
 */
#include "pages/maintenance/ImportedOpenFunctions.h"

#include "common/core/LVLocalizedString.h"
#include "common/core/OpenTarget.h"
#include "common/core/TextLimits.h"
#include "pages/PagesLog.h"
#include "prefs/FunctionType.h"
#include "prefs/MPenKJJModel.h"
#include "prefs/MPenKJJPref.h"
#include "prefs/MPrefAppModel.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MTabletKJJModel.h"
#include "prefs/MTabletKJJPref.h"

#include <QDebug>

#include <array>
#include <utility>

namespace lv {
namespace {

// The name the choice lists give the open function before an application is chosen.
const QString kUnchosenOpenName = QStringLiteral("MKeyEvent_OpenApp");

// Clears the function when its target is not taken; true when it did.
bool clearUntrusted(MPrefKJJKeyModel* key)
{
    // Only an Open function with a non-empty path is tested. A null key, another function type, a
    // missing or empty path, or a path that resolves leaves the key as it is and returns false.
    if (!key || key->mType != FunctionType::Open || !key->appPath || key->appPath->isEmpty()
        || OpenTarget::resolve(*key->appPath))
        return false;
    qCWarning(lvPages) << "the imported settings open" << forLog(*key->appPath)
                       << "which is neither an installed application nor a web address: the function is cleared";
    // Dropping the path and restoring the unchosen name leaves the key as an open function with no
    // application chosen.
    key->appPath.reset();
    key->mName = kUnchosenOpenName;
    return true;
}

// " (Krita)" for the profile of an application; nothing for the default profile.
QString profileSuffix(std::size_t index, const MPrefKJJModel& profile)
{
    // Index 0 is the default profile and never gets a suffix. A later profile without an
    // application name gets none either.
    if (index == 0 || !profile.mAppInfo || !profile.mAppInfo->appName || profile.mAppInfo->appName->isEmpty())
        return {};
    return QStringLiteral(" (%1)").arg(shownName(*profile.mAppInfo->appName));
}

void clearExpressKeys(const MTabletKJJPref& keys, QStringList& cleared)
{
    if (!keys.mKJJs)
        return;
    for (std::size_t p = 0; p < keys.mKJJs->size(); ++p) {
        const std::shared_ptr<MTabletKJJModel>& profile = (*keys.mKJJs)[p];
        if (!profile || !profile->keyModels)
            continue;
        for (std::size_t k = 0; k < profile->keyModels->size(); ++k) {
            // Keys are numbered from 1, so key index 1 gives "K2" followed by the profile's
            // suffix.
            if (clearUntrusted((*profile->keyModels)[k].get()))
                cleared << QStringLiteral("K%1").arg(k + 1) + profileSuffix(p, *profile);
        }
    }
}

void clearPenButtons(const MPenKJJPref& buttons, QStringList& cleared)
{
    if (!buttons.mKJJs)
        return;
    for (std::size_t p = 0; p < buttons.mKJJs->size(); ++p) {
        const std::shared_ptr<MPenKJJModel>& profile = (*buttons.mKJJs)[p];
        if (!profile)
            continue;
        // The three buttons are tested in this fixed order. Each strings-table key becomes the
        // shown name through LVLocalizedString, and clearUntrusted skips a null button.
        const std::array<std::pair<MPrefKJJKeyModel*, const char*>, 3> functions = {
            {{profile->upKey.get(), "笔上键"}, {profile->downKey.get(), "笔下键"}, {profile->nibKey.get(), "笔尖"}}};
        for (const auto& [key, name] : functions) {
            if (clearUntrusted(key))
                cleared << LVLocalizedString(QString::fromUtf8(name)) + profileSuffix(p, *profile);
        }
    }
}

} // namespace

QStringList clearUntrustedOpenFunctions(MPrefHandler& document)
{
    QStringList cleared;
    // Express keys come before pen buttons in the returned list. A missing section adds nothing.
    if (document.tablet_kjj_pref)
        clearExpressKeys(*document.tablet_kjj_pref, cleared);
    if (document.pen_kjj_pref)
        clearPenButtons(*document.pen_kjj_pref, cleared);
    return cleared;
}

} // namespace lv
