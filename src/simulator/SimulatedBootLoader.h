#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The standard boot loader of a simulated tablet, and the enter-boot command of its application
// firmware. It answers the flash check with a result and a flash size, acknowledges the firmware
// information and each data packet, checks each package's head (last flag, last package length, index
// in order, size 04 01) and keeps the image. Each flash starts at the flash check, which starts the
// boot loader afresh, as a tablet restarted into it is: package 0 is due again and the image is
// empty. The tablet owns it and carries out what it decides about the bus (leaving it, restarting in
// another system).
class SimulatedBootLoader {
public:
    enum class Step { EnterBoot, CheckFlash, FirmwareInfo, FirmwareData };

    // What the tablet does with one request.
    struct Reply {
        enum class Bus { Stay, Leave, Restart };
        // The answer's result byte and the data from byte 16 on; none: no answer.
        std::optional<std::uint8_t> result;
        QByteArray data;
        Bus bus = Bus::Stay;
        // The running system after a restart: 0 the boot loader, 1 the application firmware.
        std::uint8_t restartSystem = 0;
        // The tablet keeps the answer and the bus change back until the test lets them go.
        bool held = false;
    };

    // The boot loader's commands, the second and third command words.
    static constexpr std::uint16_t kCommandGroup = 0x0301;
    static constexpr std::uint16_t kEnterBoot = 0x0102;
    static constexpr std::uint16_t kCheckFlash = 0x0103;
    static constexpr std::uint16_t kFirmwareData = 0x0104;
    static constexpr std::uint16_t kFirmwareInfo = 0x0105;

    // The flash size and result byte of the flash-check answer.
    void setFlashSize(std::uint32_t size) { m_flashSize = size; }
    void setCheckFlashResult(std::uint8_t result) { m_checkFlashResult = result; }
    // Faults at a step (for data, at the package with that index in a flash): no answer; leaving the bus for good
    // instead of answering. An enter-boot request the tablet is silent on leaves it where it is.
    void setSilentAt(std::optional<Step> step, std::int64_t package = 0);
    void setVanishAt(std::optional<Step> step, std::int64_t package = 0);
    // A slow step: the request is taken as usual, but the tablet holds its answer back until
    // SimulatedTablet::releaseHeldAnswer(), so a test sees the host waiting in the middle of a flash.
    void setHoldAt(std::optional<Step> step, std::int64_t package = 0);
    // After the enter-boot request the tablet comes back in its application firmware.
    void setReturnInApplication(bool returns) { m_returnInApplication = returns; }
    // How long the tablet is off the bus when it restarts.
    void setRestartDelay(lv::platform::Duration delay) { m_restartDelay = delay; }
    lv::platform::Duration restartDelay() const { return m_restartDelay; }

    // The payload of the latest flash received so far, package by package.
    const QByteArray& image() const { return m_image; }
    // The firmware-information parameter of the latest flash as received.
    const QByteArray& firmwareInfo() const { return m_firmwareInfo; }
    // What was wrong with the packets refused, in order, in every flash; empty while every head was right.
    const std::vector<QString>& faults() const { return m_faults; }
    // The last package of the latest flash arrived and the tablet restarted in its application firmware.
    bool isFinished() const { return m_finished; }

    // One request of the vendor's protocol whose second command word is kCommandGroup: `command` its
    // third word, `payload` its payload bytes; `inBootLoader` whether the tablet runs its boot loader.
    Reply receive(std::uint16_t command, const QByteArray& payload, bool inBootLoader);

private:
    bool isFault(const std::optional<Step>& at, std::int64_t atPackage, Step step, std::int64_t package) const;
    Reply answerStep(Step step, const QByteArray& payload, bool inBootLoader);
    // Forgets the flash before: the image, the package due, the last package length.
    void startFlash();
    Reply receivePackage(const QByteArray& payload);
    Reply refuse(const QString& fault);

    std::uint32_t m_flashSize = 256 * 1024;
    std::uint8_t m_checkFlashResult = 0;
    std::optional<Step> m_silentAt;
    std::int64_t m_silentPackage = 0;
    std::optional<Step> m_vanishAt;
    std::int64_t m_vanishPackage = 0;
    std::optional<Step> m_holdAt;
    std::int64_t m_holdPackage = 0;
    bool m_returnInApplication = false;
    lv::platform::Duration m_restartDelay = lv::platform::seconds(1.0);

    QByteArray m_image;
    QByteArray m_firmwareInfo;
    std::vector<QString> m_faults;
    std::int64_t m_nextIndex = 0;
    std::optional<std::uint16_t> m_lastPackageLength;
    bool m_finished = false;
};
