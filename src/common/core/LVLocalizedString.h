#pragma once

#include <QString>

// The name of the user default that holds the interface language's code.
inline const QString LVAppLanguageKey = QStringLiteral("LVAppLanguage");

// The text of `key` in the strings table "Language" of the interface language (the language the
// application is in, LVLanguageHandler::applicationLanguage()) in the main bundle. A key the table lacks
// shows as itself; so does every key while there is no language or it has no folder, so a wrong code
// never blanks the interface.
QString LVLocalizedString(const QString& key);
