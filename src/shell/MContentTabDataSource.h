#pragma once

#include "shell/MContentTabDataSection.h"

#include <QString>

#include <memory>
#include <vector>

namespace lv {
class Bundle;
}

// The content view's tab list: the sections of the bundle resource "MContentTab", every row whatever the
// device.
class MContentTabDataSource {
public:
    static constexpr const char* kResourceName = "MContentTab";

    // The sections of the bundle's resource; none, with a log line, when it is missing or its root is no
    // array.
    static std::vector<std::shared_ptr<MContentTabDataSection>> loadTab(const lv::Bundle& bundle);

    std::vector<std::shared_ptr<MContentTabDataSection>> sections;

    // The row at a section and row index; none outside the list.
    std::shared_ptr<MContentTabDataRow> rowAt(int section, int row) const;
};
