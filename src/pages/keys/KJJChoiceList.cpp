/*
 * Looks up a choice's name in the interface language, empty when none.
 */
#include "pages/keys/KJJChoiceList.h"

#include "common/core/LVLocalizedString.h"

namespace lv {

QString localizedTitle(const std::optional<QString>& name) { return LVLocalizedString(name.value_or(QString())); }

} // namespace lv
