/*
 * Decides the interface language and keeps it in two places: the handler's own current code, and a
 * mutex-guarded process-wide state that text lookups read from any thread. Loading takes the
 * stored user default as is. Otherwise it derives a code from the system's first preferred
 * language through the type mapping and stores it via setUserLanguage, which also posts the change
 * on LVNC. takeLanguage is the one point that updates both copies, and the count of live handlers
 * clears the shared code when the last handler is destroyed.
 */
#include "common/core/LVLanguageHandler.h"

#include "common/core/CoreLog.h"
#include "common/core/LVLocalizedString.h"
#include "common/core/LVNC.h"
#include "common/core/TextLimits.h"
#include "platform/SystemLanguages.h"
#include "platform/UserDefaults.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

namespace {

// The language the application is in, and how many handlers live. Text lookups read it from any thread.
struct ApplicationLanguage {
    std::mutex mutex;
    QString code;
    // Counts live handlers so that only the last destructor clears the shared code.
    int handlers = 0;
};

ApplicationLanguage& applicationLanguageState()
{
    // Built on first use, thread-safely, and shared by every handler and every lookup.
    static ApplicationLanguage state;
    return state;
}

} // namespace

LVLanguageHandler::LVLanguageHandler(lv::platform::UserDefaults& userDefaults,
                                     const lv::platform::SystemLanguages& systemLanguages)
    : m_userDefaults(userDefaults), m_systemLanguages(systemLanguages)
{
    ApplicationLanguage& state = applicationLanguageState();
    const std::lock_guard lock(state.mutex);
    ++state.handlers;
}

LVLanguageHandler::~LVLanguageHandler()
{
    ApplicationLanguage& state = applicationLanguageState();
    const std::lock_guard lock(state.mutex);
    // Once the code is cleared, applicationLanguage returns empty and LVLocalizedString shows keys
    // as themselves.
    if (--state.handlers == 0)
        state.code.clear();
}

QString LVLanguageHandler::applicationLanguage()
{
    ApplicationLanguage& state = applicationLanguageState();
    const std::lock_guard lock(state.mutex);
    return state.code;
}

void LVLanguageHandler::takeLanguage(const QString& code)
{
    m_curLanguage = code;
    ApplicationLanguage& state = applicationLanguageState();
    const std::lock_guard lock(state.mutex);
    state.code = code;
}

void LVLanguageHandler::loadUserLanguageWithSupprotModels(const Models& list, LVLanguageType defaultType)
{
    // Appends to any entries already held rather than replacing them.
    models.insert(models.end(), list.begin(), list.end());
    default_lType = defaultType;
    const QString stored = m_userDefaults.value(LVAppLanguageKey).toString();
    if (!stored.isEmpty()) {
        // A stored code is taken as is, without checking it against the list, and is neither
        // stored again nor announced.
        takeLanguage(stored);
        qCInfo(lvCore).noquote() << "interface language as stored:" << lv::forLog(stored);
        return;
    }
    const QStringList preferred = m_systemLanguages.preferredLanguages();
    const LVLanguageType type =
        preferred.isEmpty() ? default_lType : getLanguagueTypeWithLanguage(preferred.constFirst());
    setUserLanguagueType(type);
}

void LVLanguageHandler::setUserLanguage(const QString& code)
{
    // An unchanged code stores and posts nothing, so observers are not told of a switch that did
    // not happen.
    if (code.isEmpty() || code == m_curLanguage)
        return;
    m_userDefaults.setValue(LVAppLanguageKey, code);
    takeLanguage(code);
    qCInfo(lvCore).noquote() << "interface language:" << lv::forLog(code);
    // Posted after takeLanguage, so observers that re-read their texts already see the new code.
    LVNC::postNotificationName(LVRefreshWhenLanguageChangedNoti);
}

std::optional<QString> LVLanguageHandler::getUserLanguage() const
{
    if (m_curLanguage.isEmpty())
        return std::nullopt;
    return m_curLanguage;
}

void LVLanguageHandler::setUserLanguageWithModel(const LVLanguageModel& model) { setUserLanguage(model.showLid); }

std::shared_ptr<LVLanguageModel> LVLanguageHandler::getUserLanguageModel() const
{
    const auto found = std::find_if(models.begin(), models.end(),
                                    [&](const auto& model) { return model && model->showLid == m_curLanguage; });
    if (found != models.end())
        return *found;
    return getDefaultUserLanguageModel();
}

std::shared_ptr<LVLanguageModel> LVLanguageHandler::getDefaultUserLanguageModel() const
{
    const auto found = std::find_if(models.rbegin(), models.rend(),
                                    [&](const auto& model) { return model && model->type == default_lType; });
    return found != models.rend() ? *found : nullptr;
}

void LVLanguageHandler::setUserLanguagueType(LVLanguageType type)
{
    const auto found =
        std::find_if(models.begin(), models.end(), [&](const auto& model) { return model && model->type == type; });
    setUserLanguage(found != models.end() ? (*found)->showLid : getLanguagueWithLanguageType(default_lType));
}

LVLanguageType LVLanguageHandler::getUserLanguagueType() const
{
    const std::shared_ptr<LVLanguageModel> model = getUserLanguageModel();
    return model ? model->type : LVLanguageType::None;
}

LVLanguageType LVLanguageHandler::getLanguagueTypeWithLanguage(const QString& language) const
{
    if (language.contains(QLatin1String("zh-Hans")) || language.contains(QLatin1String("yue-Hans-CN")))
        return LVLanguageType::SimplifiedChinese;
    // The Chinese scripts are tested before the table. Since isSameCN is true, traditional names
    // map to simplified Chinese as well.
    if (language.contains(QLatin1String("zh-Hant")) || language.contains(QLatin1String("yue-Hant-CN")))
        return isSameCN ? LVLanguageType::SimplifiedChinese : LVLanguageType::TraditionalChinese;
    static const std::array<std::pair<QLatin1String, LVLanguageType>, 7> byName{{
        {QLatin1String("fr"), LVLanguageType::French},
        {QLatin1String("de"), LVLanguageType::German},
        {QLatin1String("ru"), LVLanguageType::Russian},
        {QLatin1String("ko"), LVLanguageType::Korean},
        {QLatin1String("es"), LVLanguageType::Spanish},
        {QLatin1String("ja"), LVLanguageType::Japanese},
        {QLatin1String("en"), LVLanguageType::English},
    }};
    // The first table name contained anywhere in the text wins, in table order. For example,
    // "ja-JP" matches none of fr, de, ru, ko and es, and then matches ja. An unmatched name such
    // as "it-IT" gives the default entry's type, or English without one.
    for (const auto& [name, type] : byName) {
        if (language.contains(name))
            return type;
    }
    const std::shared_ptr<LVLanguageModel> fallback = getDefaultUserLanguageModel();
    return fallback ? fallback->type : LVLanguageType::English;
}

QString LVLanguageHandler::getLanguagueWithLanguageType(LVLanguageType type) const
{
    switch (type) {
    case LVLanguageType::English:
        return QStringLiteral("en");
    case LVLanguageType::SimplifiedChinese:
        return QStringLiteral("zh-Hans");
    case LVLanguageType::TraditionalChinese:
        return isSameCN ? QStringLiteral("zh-Hans") : QStringLiteral("zh-Hant");
    case LVLanguageType::French:
        return QStringLiteral("fr");
    case LVLanguageType::German:
        return QStringLiteral("de");
    case LVLanguageType::Russian:
        return QStringLiteral("ru");
    case LVLanguageType::Korean:
        return QStringLiteral("ko");
    case LVLanguageType::Spanish:
        return QStringLiteral("es");
    case LVLanguageType::Japanese:
        return QStringLiteral("ja");
    // None, and any value outside the listed types, falls through to the default entry's code.
    case LVLanguageType::None:
        break;
    }
    const std::shared_ptr<LVLanguageModel> fallback = getDefaultUserLanguageModel();
    return fallback ? fallback->showLid : QStringLiteral("en");
}
