#pragma once

#include "prefs/FunctionType.h"
#include "prefs/MPrefEventModel.h"

// The function of one express key or pen button.
class MPrefKJJKeyModel : public lv::Mapped<MPrefKJJKeyModel, MPrefEventModel> {
public:
    static const lv::FieldTable& fields();

    // What the input engine does: shortcut, open, click, toggle...
    lv::FunctionType mType = lv::FunctionType::Key;
    // What a function of type 1 opens: an application, a file or an address.
    std::optional<QString> appPath;

    // The function that brings this application's own window forward: type 1 with no path at all, named
    // "显示驱动".
    bool isShowDriver() const;
};
