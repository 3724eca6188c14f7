/*
 * Binds the tablet's stored ranges, pressure, tilt flag and tilt bounds to their keys, through one
 * table built on the first call and shared by every instance.
 */
#include "prefs/MTabletInfoPref.h"

const lv::FieldTable& MTabletInfoPref::fields()
{
    // Each key string must match the field name in the stored dictionary; a key missing from the
    // file leaves the member at its default of 0 or false.
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("maxWidth", &MTabletInfoPref::maxWidth)
                                            .add("maxHeight", &MTabletInfoPref::maxHeight)
                                            .add("maxPress", &MTabletInfoPref::maxPress)
                                            .add("noSupportTilt", &MTabletInfoPref::noSupportTilt)
                                            .add("minTiltX", &MTabletInfoPref::minTiltX)
                                            .add("maxTiltX", &MTabletInfoPref::maxTiltX)
                                            .add("minTiltY", &MTabletInfoPref::minTiltY)
                                            .add("maxTiltY", &MTabletInfoPref::maxTiltY);
    return table;
}
