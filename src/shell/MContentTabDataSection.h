#pragma once

#include "common/core/ObjectMapper.h"
#include "shell/MContentTabDataRow.h"

#include <QString>

#include <memory>
#include <vector>

// A titled group of tabs of the content view's list.
class MContentTabDataSection : public lv::Mapped<MContentTabDataSection> {
public:
    static const lv::FieldTable& fields();

    // The key of the header's text.
    QString mTitle;
    // In display order.
    std::vector<std::shared_ptr<MContentTabDataRow>> rows;
};
