#pragma once

#include "common/core/ObjectMapper.h"
#include "common/core/Value.h"
#include "shell/MPenKJJVCModel.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

// One model's pen page layout: the pen shapes in pull-down order and the names of the pens the model
// supports.
class MPenKJJVCPref : public lv::Mapped<MPenKJJVCPref> {
public:
    static const lv::FieldTable& fields();

    // The layout in `dictionary`: the mapped fields, then the pen names (entries whose value is no
    // text are skipped).
    static std::shared_ptr<MPenKJJVCPref> withDictionary(const lv::Dictionary& dictionary);

    std::vector<std::shared_ptr<MPenKJJVCModel>> models;
    // Pen name by the pen number the device reports, in decimal; a number without an entry is not
    // supported by the model.
    std::map<QString, QString> pen;
};
