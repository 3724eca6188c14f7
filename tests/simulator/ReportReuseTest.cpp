/*
 * Checks that reports and parsed tablet models handed to listeners keep their contents after the
 * device link has handled many more reports. SetUp starts a manager, routes both the model
 * notification and the raw calibration callback into vectors, and plugs in a simulated tablet
 * built from the device list's entry. The test then pushes pen samples through the fake scheduler
 * and compares the kept copies field by field.
 */
#include "support/Models.h"

#include "common/core/LVNC.h"
#include "device/MHIDEventBridge.h"
#include "device/MHIDManager.h"
#include "platform/fake/FakePlatform.h"
#include "simulator/SimulatedTablet.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using lv::test::kModelKT201;
using lv::test::kVpIdKT201;
using Pen = SimulatedReports::PenSample;

// The device link reuses report buffers and parsed models once no one holds them; whoever keeps
// one must keep what it was given, however many reports follow and however they queue up.
class ReportReuseTest : public ::testing::Test, public LVObserver {
protected:
    void SetUp() override
    {
        manager = std::make_unique<MHIDManager>();
        ASSERT_TRUE(manager->startWorking());
        // The lambda captures this, so TearDown has to remove the observer before the fixture goes
        // away. Each notification's model is kept as a pointer to a const model, so the link
        // cannot alter it through this vector.
        MHIDEventBridge::addRecvTabletDataModelNotiWithObserver(this, [this](const LVNotification& notification) {
            models.push_back(notification.object.as<MHIDTabletDataModel>());
        });
        manager->setCalibrationReceiveDataBlock([this](const auto&, const QByteArray& data) { raw.push_back(data); });
        const auto entry = manager->supportDeviceWithVPID(kVpIdKT201);
        ASSERT_TRUE(entry);
        tablet = std::make_unique<SimulatedTablet>(platform.hid(), platform.scheduler().mainQueue(),
                                                   SimulatedTabletProfile::fromTemplate(*entry, 3));
        tablet->plugIn();
        platform.scheduler().runUntilIdle();
        // Plug-in traffic is dropped so that index 0 is the first pen sample this test sends.
        models.clear();
        raw.clear();
    }
    void TearDown() override { LVNC::removeObserver(this); }

    lv::platform::FakePlatform platform;
    std::unique_ptr<MHIDManager> manager;
    std::unique_ptr<SimulatedTablet> tablet;
    std::vector<std::shared_ptr<const MHIDTabletDataModel>> models;
    std::vector<QByteArray> raw;
};

TEST_F(ReportReuseTest, KeptReportsAndModelsStayAsTheyCame)
{
    // Three queued in one turn, then one a turn, twice over the buffers the link keeps.
    tablet->sendPenSample(Pen{lv::ReportCode::Touch, 0x0102, 0x0304, 0x0506, 7, 8});
    tablet->sendPenSample(Pen{lv::ReportCode::Hover, 0x1112, 0x1314, 0, 17, 18});
    tablet->sendPenSample(Pen{lv::ReportCode::Leave, 0x2122, 0x2324, 0, 27, 28});
    platform.scheduler().runUntilIdle();
    // Each of these 20 samples is delivered on its own turn, giving 3 + 20 = 23 models and 23 raw
    // reports.
    for (std::uint16_t i = 0; i < 20; ++i) {
        tablet->sendPenSample(Pen{lv::ReportCode::Touch, std::uint16_t(0x4000 + i), 0x5000, 0x0100, 0, 0});
        platform.scheduler().runUntilIdle();
    }

    ASSERT_EQ(models.size(), 23u);
    ASSERT_EQ(raw.size(), 23u);
    // Each raw report starts 02, then the code byte, then x, y and pressure low byte first, then
    // the two tilt bytes: x 0x0102 appears as 02 01, and tilts 7 and 8 appear as 07 08.
    EXPECT_EQ(raw[0], QByteArray::fromHex("02a10201040306050708"));
    EXPECT_EQ(raw[1], QByteArray::fromHex("02a01211141300001112"));
    EXPECT_EQ(raw[2], QByteArray::fromHex("02c02221242300001b1c"));
    // The last loop sample has i = 19, so x = 0x4013, which is written as 13 40.
    EXPECT_EQ(raw[22], QByteArray::fromHex("02a11340005000010000"));

    const struct {
        std::size_t index;
        std::uint8_t code;
        std::uint16_t x, y, pressure;
        std::uint8_t tiltX, tiltY;
    } expected[] = {
        {0, 0xA1, 0x0102, 0x0304, 0x0506, 7, 8},  {1, 0xA0, 0x1112, 0x1314, 0, 17, 18},
        {2, 0xC0, 0x2122, 0x2324, 0, 27, 28},     {3, 0xA1, 0x4000, 0x5000, 0x0100, 0, 0},
        {22, 0xA1, 0x4013, 0x5000, 0x0100, 0, 0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.index);
        // Early entries are read only after all later reports have arrived, so a model that had
        // been reused would show a later sample's values here.
        const MHIDTabletDataModel& model = *models[e.index];
        EXPECT_EQ(model.mCode, lv::ReportCode(e.code));
        EXPECT_EQ(model.mPoint_x, e.x);
        EXPECT_EQ(model.mPoint_y, e.y);
        EXPECT_EQ(model.mPress, e.pressure);
        EXPECT_EQ(model.mTilt_x, e.tiltX);
        EXPECT_EQ(model.mTilt_y, e.tiltY);
        EXPECT_EQ(model.modelName, kModelKT201);
    }
}

} // namespace
