// Any bytes: a property list that reads must write as XML that reads back to the same tree
// (reals that are not finite are written as 0), and writing that tree again gives the same bytes.
#include "FuzzSupport.h"
#include "common/core/PropertyList.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const lv::Result<lv::Value> first = lv::PropertyList::read(input);
    if (!first)
        return 0;
    const QByteArray xml = lv::PropertyList::toXml(*first);
    const lv::Result<lv::Value> second = lv::PropertyList::read(xml);
    if (!second)
        fuzz::fail(qPrintable("the XML written does not read back: " + second.error()), xml);
    if (!(*second == fuzz::withFiniteReals(*first)))
        fuzz::fail("the XML written reads back as another tree", xml);
    if (lv::PropertyList::toXml(*second) != xml)
        fuzz::fail("writing the same tree twice gives other bytes", xml);
    return 0;
}
