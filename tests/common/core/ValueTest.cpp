#include "common/core/ObjectMapper.h"

#include <gtest/gtest.h>

namespace {

class Sample : public lv::Mapped<Sample> {
public:
    int mCount = 7;
    static const lv::FieldTable& fields()
    {
        static const lv::FieldTable table = lv::FieldTable().add("mCount", &Sample::mCount);
        return table;
    }
};

TEST(ObjectMapperSmoke, ReadsAnIntegerField)
{
    lv::Dictionary d{{"mCount", lv::Value(4294967295LL)}};
    EXPECT_EQ(lv::objectWithDictionary<Sample>(d)->mCount, -1);
}

} // namespace
