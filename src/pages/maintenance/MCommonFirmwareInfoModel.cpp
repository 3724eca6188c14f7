/*
 * Lists the firmware entry's members under the property names of the update server's entry object,
 * so the mapper fills each member from the key of that name.
 */
#include "pages/maintenance/MCommonFirmwareInfoModel.h"

const lv::FieldTable& MCommonFirmwareInfoModel::fields()
{
    // A function-local static is built once, on the first call, and C++ makes its initialisation
    // thread-safe. Each key string is the name looked up in the server's object.
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("title", &MCommonFirmwareInfoModel::title)
                                            .add("version", &MCommonFirmwareInfoModel::version)
                                            .add("cpu", &MCommonFirmwareInfoModel::cpu)
                                            .add("pen", &MCommonFirmwareInfoModel::pen)
                                            .add("maxVersion", &MCommonFirmwareInfoModel::maxVersion)
                                            .add("minVersion", &MCommonFirmwareInfoModel::minVersion)
                                            .add("downloadURL", &MCommonFirmwareInfoModel::downloadURL)
                                            .add("info", &MCommonFirmwareInfoModel::info)
                                            .add("info_en", &MCommonFirmwareInfoModel::info_en)
                                            .add("error", &MCommonFirmwareInfoModel::error)
                                            .add("dontCheck", &MCommonFirmwareInfoModel::dontCheck);
    return table;
}
