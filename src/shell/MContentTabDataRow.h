#pragma once

#include "common/core/ObjectMapper.h"

#include <QString>

#include <cstdint>

// The page a tab opens. A number this version does not name opens nothing.
enum class ContentTabType : std::int64_t {
    TabletKJJ = 0,
    TabletGZQY = 1,
    PenKJJ = 10,
    PenYGTJ = 11,
    CommonSetting = 20,
    CommonAbout = 21,
};

// One tab of the content view's list, read by property name from the bundle's "MContentTab".
class MContentTabDataRow : public lv::Mapped<MContentTabDataRow> {
public:
    static const lv::FieldTable& fields();

    // The icon of an unselected row, before the skin's leftFunctionIconExtension.
    QString icon;
    // The icon of the selected row, the same in every skin.
    QString selectIcon;
    // The key of the title's text.
    QString mTitle;
    ContentTabType mType = ContentTabType::TabletKJJ;
    // The row is selected; in the resource it marks the tab that opens first.
    bool mSelceted = false;
};
