#pragma once

#include "device/MHIDTabletDataModel.h"

#include <QByteArrayView>

#include <memory>

class MHIDDevice;
class MHIDDeviceRef;

// Turns a pen or key report into a tablet data model. The input is the report without its id byte:
//   0      code: 0xF0 key report, 0x42 key byte report, anything else a pen sample
//   pen    1-2 x, 3-4 y, 5-6 pressure (little-endian), 7 tilt x, 8 tilt y
//   0xF0   1-2 key code (little-endian)
//   0x42   3 key code
class MHIDTabletDataParser {
public:
    // A new model with the device's model code and key; none, with a log line, when the report is too
    // short for its fields (a pen sample's tilt bytes may be missing and read 0). The interface is not
    // read.
    static std::shared_ptr<MHIDTabletDataModel> getCommonTabletDataModelByParsingData(QByteArrayView data,
                                                                                      const MHIDDeviceRef* deviceRef,
                                                                                      const MHIDDevice* aDevice);
    // The same parse written into a model the caller holds, so a reused one costs no allocation; false,
    // with the model left as it was, where the above gives none.
    static bool parseTabletDataModel(QByteArrayView data, const MHIDDevice* aDevice, MHIDTabletDataModel& model);
};
