#pragma once

#include "common/core/Value.h"
#include "shell/MTabletBoardMasonryPref.h"

#include <QString>

#include <memory>

// Reads the express-key page layouts of every model from the bundle resource "MTabletBoardMasonry".
class MTabletBoardMasonryPrefHandler {
public:
    // A new reader that has loaded the resource.
    static std::shared_ptr<MTabletBoardMasonryPrefHandler> setupHandler();

    // Reads the resource's root dictionary; empty when the file is missing or its root is no dictionary.
    void loadPref();
    // A new layout from the model's entry; none when the entry is missing or is not a dictionary.
    std::shared_ptr<MTabletBoardMasonryPref> getPrefWithModelName(const QString& modelName) const;

    // The resource's root, keyed by model code.
    lv::Dictionary modelName_pref_dict;
};
