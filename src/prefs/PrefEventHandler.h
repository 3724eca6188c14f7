#pragma once

#include "device/MHIDTabletDataModel.h"

#include <memory>

class MPrefHandler;

namespace lv {

// The input engine that the settings store owns and hands every parsed report to, together with
// the settings document of the report's model (none when the model has no settings).
class PrefEventHandler {
public:
    virtual ~PrefEventHandler() = default;
    virtual void recvDataWithModel(std::shared_ptr<const MHIDTabletDataModel> model,
                                   std::shared_ptr<MPrefHandler> prefHandler) = 0;
};

} // namespace lv
