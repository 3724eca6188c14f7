/*
 * Builds a two-key matching dictionary from a vendor id and product id.
 */
#include "device/LVMatchDevice.h"

lv::Dictionary matchDeviceDictWithVendorID(std::int32_t vendorID, std::int32_t productID)
{
    return lv::Dictionary{{"VendorID", vendorID}, {"ProductID", productID}};
}
