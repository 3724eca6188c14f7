/*
 * Checks that EventFields behaves as a map from field number to value, kept in number order. A
 * random walk of writes, reads and look-ups is compared step by step with std::map. The tests also
 * cover construction from a list that names a number twice, equality, and the errors for a missing
 * field or a full map.
 */
#include "platform/EventFields.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using lv::platform::EventFields;
using Reference = std::map<std::uint32_t, double>;

// Copies the pairs in iteration order, so comparing with a std::map's copy also checks number
// order.
std::vector<EventFields::value_type> contents(const EventFields& fields) { return {fields.begin(), fields.end()}; }

std::vector<EventFields::value_type> contents(const Reference& reference)
{
    return {reference.begin(), reference.end()};
}

// Writes, reads and look-ups in random order over the field numbers the events use and a few beyond,
// checked step by step against std::map.
TEST(EventFieldsTest, BehavesAsAMapInNumberOrder)
{
    // Includes 0, 99 and a number near the top of the 32-bit range beside the ones the events use.
    const std::vector<std::uint32_t> numbers = {1, 2, 4, 5, 7, 18, 19, 20, 21, 36, 37, 38, 0, 99, 4000000000u};
    // The fixed seed makes every run take the same steps.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        EventFields fields;
        Reference reference;
        for (int step = 0; step < 40; ++step) {
            const std::uint32_t key = numbers[random() % numbers.size()];
            // Values are multiples of 1/8 below 125, exact in a double, so equality checks can be
            // exact.
            const double value = double(random() % 1000) / 8;
            switch (random() % 3) {
            case 0:
                fields[key] = value;
                reference[key] = value;
                break;
            case 1:
                // Both sides add the field as 0 when it is missing, so the two stay equal after a
                // read.
                EXPECT_EQ(fields[key], reference[key]) << "a read through [] adds the field as 0";
                break;
            default:
                ASSERT_EQ(fields.contains(key), reference.contains(key));
                EXPECT_EQ(fields.count(key), reference.count(key));
                EXPECT_EQ(fields.find(key) == fields.end(), reference.find(key) == reference.end());
                if (reference.contains(key)) {
                    EXPECT_EQ(fields.at(key), reference.at(key));
                }
                break;
            }
            ASSERT_EQ(contents(fields), contents(reference)) << "round " << round << " step " << step;
        }
    }
}

TEST(EventFieldsTest, ConstructionKeepsTheFirstValueOfANumberGivenTwice)
{
    // Number 38 is given twice. The first value, 1, is kept and the later 0 is dropped.
    const EventFields fields = {{38, 1}, {7, 2}, {38, 0}, {36, 6087}};
    EXPECT_EQ(contents(fields), (std::vector<EventFields::value_type>{{7, 2}, {36, 6087}, {38, 1}}));
    EXPECT_EQ(fields, EventFields(Reference{{36, 6087}, {7, 2}, {38, 1}}));
}

TEST(EventFieldsTest, EqualityIgnoresTheOrderOfWritingButNotValuesOrNumbers)
{
    EventFields a;
    a[20] = 0.5;
    a[2] = 1;
    EventFields b;
    b[2] = 1;
    b[20] = 0.5;
    EXPECT_EQ(a, b);
    b[20] = 0.25;
    EXPECT_NE(a, b);
    EXPECT_NE(a, (EventFields{{2, 1}, {21, 0.5}}));
    EXPECT_NE(a, (EventFields{{2, 1}}));
}

TEST(EventFieldsTest, AMissingFieldOrAFullMapIsAnError)
{
    EventFields fields = {{2, 1}};
    EXPECT_THROW(fields.at(3), std::out_of_range);
    EXPECT_THROW(std::as_const(fields).at(3), std::out_of_range);

    // Fills the map with new numbers from 100 upward until it holds kCapacity fields. Number 2 is
    // already among them.
    for (std::uint32_t key = 100; fields.size() < EventFields::kCapacity; ++key)
        fields[key] = key;
    const EventFields full = fields;
    // Number 99 is new to a full map, so the write throws.
    EXPECT_THROW(fields[99] = 1, std::length_error);
    EXPECT_EQ(fields, full) << "a refused field leaves the map as it was";
    fields[2] = 5;
    EXPECT_EQ(fields.at(2), 5) << "a field already there is still written when full";
}

} // namespace
