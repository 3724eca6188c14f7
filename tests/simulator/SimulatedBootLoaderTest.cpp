/*
 * Drives a simulated boot loader directly, request by request, and checks its answers, the
 * firmware image it assembles and the faults it records. Each data payload is a head followed by
 * package bytes, and the tests change one head field at a time. Setters for flash size, check
 * result, silence, vanishing and holding script how the loader answers. A loader is finished once
 * its last package is taken, answering with a bus restart, and a new flash check starts it over.
 */
#include "simulator/SimulatedBootLoader.h"

#include "support/HexBytes.h"

#include <gtest/gtest.h>

namespace {

using Bus = SimulatedBootLoader::Reply::Bus;
using Step = SimulatedBootLoader::Step;

// A data payload: the 7-byte head written out by hand, then `length` bytes of `fill`.
QByteArray packet(const char* head, int length, char fill = 0x5A) { return hexBytes(head) + QByteArray(length, fill); }

} // namespace

TEST(SimulatedBootLoader, KeepsPackagesWhoseHeadsAreRightAndRefusesTheOthers)
{
    // Each case keeps the same accepted first package and changes only the second payload, which
    // is named by what differs from an accepted last package.
    const struct {
        const char* name;
        QByteArray second;
        bool accepted;
    } cases[] = {
        {"next index, last", packet("01 00 05 00 01 04 01", 5), true},
        {"index skipped", packet("01 00 05 00 02 04 01", 5), false},
        {"package size not 04 01", packet("01 00 05 00 01 04 00", 5), false},
        {"last package length changed", packet("01 00 06 00 01 04 01", 6), false},
        {"last package longer than the head says", packet("01 00 05 00 01 04 01", 6), false},
        {"short middle package", packet("00 00 05 00 01 04 01", 1024), false},
        {"no whole head", hexBytes("00 00 05 00 01 04"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh loader per case, so a refused package cannot leave faults or image bytes behind
        // for the next case.
        SimulatedBootLoader loader;
        const auto first =
            loader.receive(SimulatedBootLoader::kFirmwareData, packet("00 00 05 00 00 04 01", 1025, 1), true);
        ASSERT_EQ(first.result, std::optional<std::uint8_t>(0));
        EXPECT_EQ(first.bus, Bus::Stay);

        const auto second = loader.receive(SimulatedBootLoader::kFirmwareData, c.second, true);
        // Acceptance shows in five ways at once: a zero result, no faults, a finished loader, a
        // bus restart, and five 0x5A bytes after the first package's 1025 bytes of 1. A refused
        // package keeps the bus and leaves only those 1025 bytes.
        EXPECT_EQ(second.result == std::optional<std::uint8_t>(0), c.accepted);
        EXPECT_EQ(loader.faults().empty(), c.accepted);
        EXPECT_EQ(loader.isFinished(), c.accepted);
        EXPECT_EQ(second.bus, c.accepted ? Bus::Restart : Bus::Stay);
        EXPECT_EQ(loader.image(), QByteArray(1025, 1) + (c.accepted ? QByteArray(5, 0x5A) : QByteArray()));
    }
}

TEST(SimulatedBootLoader, AnswersTheFlashCheckAndLeavesForItsBootLoader)
{
    SimulatedBootLoader loader;
    loader.setFlashSize(0x00012345);
    loader.setCheckFlashResult(7);
    // The flash size comes back in the data big-endian, so 0x00012345 is 00 01 23 45, alongside
    // the result 7 set above.
    const auto check = loader.receive(SimulatedBootLoader::kCheckFlash, {}, true);
    EXPECT_EQ(check.result, std::optional<std::uint8_t>(7));
    EXPECT_EQ(check.data, hexBytes("00 01 23 45"));
    // The same request with the last argument false gets no result at all.
    EXPECT_FALSE(loader.receive(SimulatedBootLoader::kCheckFlash, {}, false).result);

    const auto enter = loader.receive(SimulatedBootLoader::kEnterBoot, hexBytes("00"), false);
    EXPECT_FALSE(enter.result);
    EXPECT_EQ(enter.bus, Bus::Restart);
    // restartSystem is 0 until setReturnInApplication(true), and 1 afterwards.
    EXPECT_EQ(enter.restartSystem, 0);
    loader.setReturnInApplication(true);
    EXPECT_EQ(loader.receive(SimulatedBootLoader::kEnterBoot, hexBytes("00"), false).restartSystem, 1);

    loader.setSilentAt(Step::FirmwareInfo);
    EXPECT_FALSE(loader.receive(SimulatedBootLoader::kFirmwareInfo, hexBytes("01 02"), true).result);
    loader.setSilentAt(std::nullopt);
    // Vanishing at package 0 makes the loader leave the bus on the first data request without
    // storing its bytes, which is why the image stays empty.
    loader.setVanishAt(Step::FirmwareData, 0);
    EXPECT_EQ(loader.receive(SimulatedBootLoader::kFirmwareData, packet("01 00 01 00 00 04 01", 1), true).bus,
              Bus::Leave);
    EXPECT_TRUE(loader.image().isEmpty());
}

TEST(SimulatedBootLoader, AHeldStepTakesItsRequestAndMarksOnlyItsAnswer)
{
    SimulatedBootLoader loader;
    // Index 1 is the second package, so the first answer is not held.
    loader.setHoldAt(Step::FirmwareData, 1);
    const auto first =
        loader.receive(SimulatedBootLoader::kFirmwareData, packet("00 00 05 00 00 04 01", 1025, 1), true);
    EXPECT_FALSE(first.held);
    const auto second = loader.receive(SimulatedBootLoader::kFirmwareData, packet("01 00 05 00 01 04 01", 5), true);
    EXPECT_TRUE(second.held);
    // The held answer still carries the result and the restart, and the image is complete. Holding
    // therefore marks the answer without dropping the request.
    EXPECT_EQ(second.result, std::optional<std::uint8_t>(0));
    EXPECT_EQ(second.bus, Bus::Restart);
    EXPECT_EQ(loader.image(), QByteArray(1025, 1) + QByteArray(5, 0x5A));

    loader.setHoldAt(Step::CheckFlash);
    EXPECT_TRUE(loader.receive(SimulatedBootLoader::kCheckFlash, {}, true).held);
    // A hold set with no index marks the check flash answer but not the firmware info request that
    // follows it.
    EXPECT_FALSE(loader.receive(SimulatedBootLoader::kFirmwareInfo, hexBytes("01 02"), true).held);
}

TEST(SimulatedBootLoader, EachFlashStartsAfreshAtItsFlashCheck)
{
    SimulatedBootLoader loader;
    // A first flash of two packages, the last of 5 bytes.
    ASSERT_EQ(loader.receive(SimulatedBootLoader::kCheckFlash, {}, true).result, std::optional<std::uint8_t>(0));
    ASSERT_EQ(loader.receive(SimulatedBootLoader::kFirmwareInfo, hexBytes("01 02"), true).result,
              std::optional<std::uint8_t>(0));
    ASSERT_EQ(loader.receive(SimulatedBootLoader::kFirmwareData, packet("00 00 05 00 00 04 01", 1025, 1), true).result,
              std::optional<std::uint8_t>(0));
    ASSERT_EQ(loader.receive(SimulatedBootLoader::kFirmwareData, packet("01 00 05 00 01 04 01", 5), true).bus,
              Bus::Restart);
    ASSERT_TRUE(loader.isFinished());

    // The second, of one package of 3 bytes: package 0 is due again, under its own last package length.
    loader.setHoldAt(Step::FirmwareData, 0);
    EXPECT_EQ(loader.receive(SimulatedBootLoader::kCheckFlash, {}, true).result, std::optional<std::uint8_t>(0));
    EXPECT_FALSE(loader.isFinished());
    EXPECT_TRUE(loader.image().isEmpty());
    EXPECT_EQ(loader.receive(SimulatedBootLoader::kFirmwareInfo, hexBytes("03 04"), true).result,
              std::optional<std::uint8_t>(0));
    // The second flash's only package carries 3 bytes of 2, which become the whole image once
    // accepted.
    const auto only = loader.receive(SimulatedBootLoader::kFirmwareData, packet("01 00 03 00 00 04 01", 3, 2), true);
    EXPECT_EQ(only.result, std::optional<std::uint8_t>(0));
    EXPECT_EQ(only.bus, Bus::Restart);
    EXPECT_TRUE(only.held) << "a fault's package counts from the flash's start";
    EXPECT_TRUE(loader.faults().empty());
    EXPECT_TRUE(loader.isFinished());
    EXPECT_EQ(loader.image(), QByteArray(3, 2));
    // The firmware info is the one sent in this flash, not the first flash's 01 02.
    EXPECT_EQ(loader.firmwareInfo(), hexBytes("03 04"));
}
