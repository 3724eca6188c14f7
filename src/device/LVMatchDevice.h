#pragma once

#include "common/core/Value.h"

#include <cstdint>

// A matching dictionary {"VendorID": vendorID, "ProductID": productID}.
lv::Dictionary matchDeviceDictWithVendorID(std::int32_t vendorID, std::int32_t productID);
