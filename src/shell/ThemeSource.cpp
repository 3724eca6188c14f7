/*
 * Builds the current skin from the bundle's theme resource and shares it. theme() builds it once,
 * lazily, under the mutex; switchThemeWithType rebuilds it and posts the change notice;
 * observeThemeChanges passes each posted theme to a callback. Building takes the dictionary keyed
 * by the settings' skinIndex, falls back to key "0", and otherwise gives a default MThemeManager
 * that carries no colours.
 */
#include "shell/ThemeSource.h"

#include "common/core/LVNC.h"
#include "prefs/MPrefGlobalSetting.h"
#include "shell/ShellLog.h"

#include <QDebug>

namespace lv {

namespace {

const QString kFallbackSkin = QStringLiteral("0");

} // namespace

void observeThemeChanges(LVObserver* observer, std::function<void(std::shared_ptr<const MThemeManager>)> changed)
{
    LVNC::addObserver(
        observer,
        [changed = std::move(changed)](const LVNotification& notification) {
            // A notice whose object is not an MThemeManager is dropped without calling back.
            if (std::shared_ptr<const MThemeManager> theme = notification.object.as<MThemeManager>())
                changed(std::move(theme));
        },
        MRefreshWhenThemeChangedNoti);
}

ThemeSource::ThemeSource(const MPrefGlobalSetting& global, Bundle bundle)
    : m_global(global), m_bundle(std::move(bundle))
{
}

std::shared_ptr<const MThemeManager> ThemeSource::theme()
{
    const std::lock_guard lock(m_mutex);
    if (!m_theme)
        m_theme = build();
    return m_theme;
}

void ThemeSource::switchThemeWithType(std::int64_t skinIndex)
{
    // The argument is only logged: the build always uses m_global.skinIndex. For example,
    // switching to 2 while the settings hold 1 logs a warning and builds skin 1.
    if (skinIndex != m_global.skinIndex)
        qCWarning(lvShell).noquote() << QStringLiteral("skin %1 chosen while the settings hold skin %2; the settings' "
                                                       "skin is shown")
                                            .arg(skinIndex)
                                            .arg(m_global.skinIndex);
    std::shared_ptr<const MThemeManager> theme;
    {
        const std::lock_guard lock(m_mutex);
        m_theme = build();
        theme = m_theme;
    }
    // The notice is posted after the lock is released, so observers that call theme() from it do
    // not contend with the lock held here.
    LVNC::postNotificationName(MRefreshWhenThemeChangedNoti, theme);
}

// Called with the mutex held.
std::shared_ptr<const MThemeManager> ThemeSource::build()
{
    const QString resource = QLatin1String(MThemeManager::kResourceName);
    const std::optional<Value> root = m_bundle.plist(resource);
    if (!root || !root->isDictionary()) {
        // The missing-resource warning is logged once for each source; later builds return the
        // empty theme without a log line.
        if (!m_toldNoResource)
            qCWarning(lvShell).noquote() << QStringLiteral(
                                                "no skins: %1 has no dictionary %2; pages apply no skin colours")
                                                .arg(m_bundle.root(), resource);
        m_toldNoResource = true;
        return std::make_shared<const MThemeManager>();
    }
    const Dictionary& skins = root->toDictionary();
    // Skins are keyed by the index as decimal text: skinIndex 2 looks up "2".
    const QString wanted = QString::number(m_global.skinIndex);
    auto entry = skins.find(wanted);
    if (entry == skins.end() || !entry->second.isDictionary()) {
        qCWarning(lvShell).noquote()
            << QStringLiteral("no skin %1 in %2; skin %3 is shown").arg(wanted, resource, kFallbackSkin);
        entry = skins.find(kFallbackSkin);
    }
    // This check also covers the fallback. With skinIndex 0 and no usable "0", both warnings are
    // logged and an empty theme is returned.
    if (entry == skins.end() || !entry->second.isDictionary()) {
        qCWarning(lvShell).noquote()
            << QStringLiteral("no skin %1 in %2; pages apply no skin colours").arg(kFallbackSkin, resource);
        return std::make_shared<const MThemeManager>();
    }
    return objectWithDictionary<MThemeManager>(entry->second.toDictionary());
}

} // namespace lv
