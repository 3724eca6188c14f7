#pragma once

#include "common/core/LVLanguageModel.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace lv::platform {
class SystemLanguages;
class UserDefaults;
} // namespace lv::platform

// Posted on the process-local centre (LVNC), with no object, when the interface language changes.
inline const QString LVRefreshWhenLanguageChangedNoti = QStringLiteral("LVRefreshWhenLanguageChanged_Noti");

// The offered languages, the default language type and the current language code, which is kept in
// the user default "LVAppLanguage". Main thread only: a change is announced synchronously on it.
//
// The stored code is read once, when the list is loaded; from then on the current code is the language
// the application is in, and only a switch through a handler changes it. The user defaults file is read
// again while the program runs (for values such as the firmware server), so answering from it would let
// a hand edit of the file turn one window, or one control, to another language than the others; a hand
// edit is read at the next start instead.
class LVLanguageHandler {
public:
    using Models = std::vector<std::shared_ptr<LVLanguageModel>>;

    LVLanguageHandler(lv::platform::UserDefaults& userDefaults, const lv::platform::SystemLanguages& systemLanguages);
    ~LVLanguageHandler();
    LVLanguageHandler(const LVLanguageHandler&) = delete;
    LVLanguageHandler& operator=(const LVLanguageHandler&) = delete;

    // The code of the language the application is in: the one the latest load or switch of a handler
    // settled on, while a handler lives; empty before that and once the last handler is gone. Every text
    // lookup reads it. Any thread.
    static QString applicationLanguage();

    // Keeps the list and the default type; a stored code stays the current one, otherwise the code of
    // the system's first preferred language is stored and announced.
    void loadUserLanguageWithSupprotModels(const Models& models, LVLanguageType defaultType);
    // Stores and announces a code; none, the empty text and the current code change nothing.
    void setUserLanguage(const QString& code);
    // The current code; none before one was loaded or set.
    std::optional<QString> getUserLanguage() const;
    const Models& getLanguageList() const { return models; }
    void setUserLanguageWithModel(const LVLanguageModel& model);
    // The entry of the current code; else the last entry of the default type; else none.
    std::shared_ptr<LVLanguageModel> getUserLanguageModel() const;
    // The last entry of the default type, or none.
    std::shared_ptr<LVLanguageModel> getDefaultUserLanguageModel() const;
    // The first entry of that type; without one, the built-in code of the default type.
    void setUserLanguagueType(LVLanguageType type);
    LVLanguageType getUserLanguagueType() const;
    // The type of a system language name such as "de-CH", by the first name part it contains.
    LVLanguageType getLanguagueTypeWithLanguage(const QString& language) const;
    // The built-in code of a type; another type gives the default entry's code, or "en".
    QString getLanguagueWithLanguageType(LVLanguageType type) const;

    Models models;
    LVLanguageType default_lType = LVLanguageType::English;
    // Traditional Chinese falls back to simplified Chinese.
    const bool isSameCN = true;
    // The code last loaded or stored.
    const QString& curLanguage() const { return m_curLanguage; }

private:
    // Makes `code` the current code, and the application's language.
    void takeLanguage(const QString& code);

    QString m_curLanguage;
    lv::platform::UserDefaults& m_userDefaults;
    const lv::platform::SystemLanguages& m_systemLanguages;
};
