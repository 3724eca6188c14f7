#pragma once

#include "platform/Hid.h"
#include "platform/LifeToken.h"
#include "platform/Scheduler.h"
#include "simulator/SimulatedTabletProfile.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lv::platform {
class FakeHid;
}

class SimulatedTablet;

// The boot loader of a pen display of the Torla line: a device of its own that appears when the USB
// control request reaches the application device (which leaves the bus), and speaks 64-byte raw
// reports: 01 02 <file length, little-endian 32-bit> is answered 02 01; the 01 03 pieces of 62 bytes
// are collected; once the whole length has arrived it answers 02 02 <result>. Each flash request starts
// afresh, as the boot loader does after a restart: the pieces before it are forgotten. Everything
// happens on the main queue.
class SimulatedTorlaBootLoader {
public:
    enum class Step { Request, Piece, End };
    static constexpr int kReportLength = 64;
    static constexpr int kPieceLength = 62;

    // `application` is the Torla tablet whose control request starts this boot loader; `profile` the
    // boot-loader device's (TD156_BOOT of the device list).
    SimulatedTorlaBootLoader(lv::platform::FakeHid& hid, lv::platform::TaskQueue& mainQueue,
                             SimulatedTablet& application, SimulatedTabletProfile profile);
    ~SimulatedTorlaBootLoader();
    SimulatedTorlaBootLoader(const SimulatedTorlaBootLoader&) = delete;
    SimulatedTorlaBootLoader& operator=(const SimulatedTorlaBootLoader&) = delete;

    // How long after the control request the boot loader shows up.
    void setAppearDelay(lv::platform::Duration delay) { m_appearDelay = delay; }
    // Faults: the flash request answered with something other than 02 01; the end answer's result;
    // no answer at a step; leaving the bus on the request, or on the piece of a flash with this index.
    void setRefusesRequest(bool refuses) { m_refusesRequest = refuses; }
    void setEndResult(std::uint8_t result) { m_endResult = result; }
    void setSilentAt(std::optional<Step> step) { m_silentAt = step; }
    void setVanishAt(std::optional<Step> step, std::int64_t piece = 0);

    // Shows the boot loader on the bus at once, as a device left in it would.
    void plugIn();
    void unplug();
    bool isPlugged() const { return !m_interfaces.empty(); }

    // The file length of the latest flash request, none before one arrived.
    std::optional<std::uint32_t> requestedLength() const { return m_requestedLength; }
    // The pieces of the latest flash as received (64 bytes each, 01 03 first) and the virtual time each
    // arrived at.
    const std::vector<QByteArray>& pieces() const { return m_pieces; }
    const std::vector<lv::platform::Duration>& pieceTimes() const { return m_pieceTimes; }
    // The latest flash's file as collected, cut to the requested length once it is whole.
    const QByteArray& image() const { return m_image; }

private:
    void receive(const QByteArray& report);
    void send(QByteArray report);

    lv::platform::FakeHid& m_hid;
    lv::platform::TaskQueue& m_mainQueue;
    SimulatedTabletProfile m_profile;
    std::vector<lv::platform::HidInterfaceId> m_interfaces;
    lv::platform::Duration m_appearDelay = lv::platform::seconds(1.0);
    bool m_refusesRequest = false;
    std::uint8_t m_endResult = 0;
    std::optional<Step> m_silentAt;
    std::optional<Step> m_vanishAt;
    std::int64_t m_vanishPiece = 0;
    std::optional<std::uint32_t> m_requestedLength;
    std::vector<QByteArray> m_pieces;
    std::vector<lv::platform::Duration> m_pieceTimes;
    QByteArray m_image;
    lv::platform::LifeToken m_life;
};
