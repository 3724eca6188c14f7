/*
 * Keeps the application's theme behind one process-wide source. setupSharedTheme installs the
 * source, while shareInstance and switchThemeWithType forward to it; a call made before setup logs
 * a warning and falls back. The field table maps each skin property to the key of the same name in
 * the theme resource's entry.
 */
#include "shell/MThemeManager.h"

#include "common/core/Bundle.h"
#include "shell/ShellLog.h"
#include "shell/ThemeSource.h"

#include <QDebug>

#include <atomic>

namespace {

std::shared_ptr<lv::ThemeSource>& sharedSourceSlot()
{
    // A function-local static is built on first use, so the slot exists whenever any caller
    // reaches it.
    static std::shared_ptr<lv::ThemeSource> source;
    return source;
}

} // namespace

const lv::FieldTable& MThemeManager::fields()
{
    static const lv::FieldTable table =
        lv::FieldTable()
            .add("leftFunctionGroupTitleColor", &MThemeManager::leftFunctionGroupTitleColor)
            .add("leftFunctionTitleColor", &MThemeManager::leftFunctionTitleColor)
            .add("leftFunctionBackgroundColor", &MThemeManager::leftFunctionBackgroundColor)
            .add("leftFunctionIconExtension", &MThemeManager::leftFunctionIconExtension)
            .add("leftFunctionSelectImage", &MThemeManager::leftFunctionSelectImage)
            .add("highlightTextColor", &MThemeManager::highlightTextColor)
            .add("highlightBackgroundtColor", &MThemeManager::highlightBackgroundtColor)
            .add("functionTextColor", &MThemeManager::functionTextColor)
            .add("functionDetailBackgroundColor", &MThemeManager::functionDetailBackgroundColor)
            .add("functionSubItemBackgroundColor", &MThemeManager::functionSubItemBackgroundColor)
            .add("pressPointColor", &MThemeManager::pressPointColor);
    return table;
}

std::shared_ptr<const MThemeManager> MThemeManager::shareInstance()
{
    if (const std::shared_ptr<lv::ThemeSource> source = sharedSource())
        return source->theme();
    // The warning is logged once per process, however often early callers ask.
    static std::atomic_flag told;
    if (!told.test_and_set())
        qCWarning(lvShell) << "the theme was asked for before the application set it up; no skin colours";
    // Every early caller shares one theme whose fields are all empty strings, so pages apply no
    // skin colours.
    static const auto empty = std::make_shared<const MThemeManager>();
    return empty;
}

void MThemeManager::switchThemeWithType(std::int64_t skinIndex)
{
    const std::shared_ptr<lv::ThemeSource> source = sharedSource();
    if (!source) {
        qCWarning(lvShell) << "skin" << skinIndex << "chosen before the application set the theme up";
        return;
    }
    source->switchThemeWithType(skinIndex);
}

void MThemeManager::setupSharedTheme(const MPrefGlobalSetting& global, const lv::Bundle& bundle)
{
    // A second call replaces the source; themes already handed out stay with whoever holds them.
    sharedSourceSlot() = std::make_shared<lv::ThemeSource>(global, bundle);
}

std::shared_ptr<lv::ThemeSource> MThemeManager::sharedSource() { return sharedSourceSlot(); }
