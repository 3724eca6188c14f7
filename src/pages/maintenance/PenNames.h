#pragma once

#include "device/MHIDDevice.h"

#include <QString>

#include <map>

namespace lv {

// The pen names of the device's model, from its pen page layout, by the decimal text of a pen number;
// empty when the model has no layout.
std::map<QString, QString> penNamesOf(const MHIDDevice& device);

} // namespace lv
