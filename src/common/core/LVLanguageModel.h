#pragma once

#include "common/core/Bundle.h"
#include "common/core/ObjectMapper.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The interface languages by number, as the language list and the handler count them.
enum class LVLanguageType : std::int64_t {
    None = 0,
    English = 1,
    SimplifiedChinese = 2,
    TraditionalChinese = 3,
    French = 4,
    German = 5,
    Russian = 6,
    Korean = 7,
    Spanish = 8,
    Japanese = 9,
};

// One language the application offers (an entry of the bundle's list "LVLanguage").
class LVLanguageModel : public lv::Mapped<LVLanguageModel> {
public:
    static const lv::FieldTable& fields();
    // The entries of the bundle's list "LVLanguage"; none when the list is missing or no array.
    static std::vector<std::shared_ptr<LVLanguageModel>> modelsFromBundle(const lv::Bundle& bundle);

    LVLanguageType type = LVLanguageType::None;
    // Carried, read by nothing.
    QString lid;
    // The code that is stored as the current language and names the language folder.
    QString showLid;
    // The name shown in the language choice.
    QString title;
};
