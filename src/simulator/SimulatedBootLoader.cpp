/*
 * Simulates the boot-loader side of a firmware flash. receive maps the third command word to a
 * step, answers only enter-boot while the application firmware runs, and applies the configured
 * faults in a fixed order: vanish, then silent, then hold. answerStep then builds the reply and
 * changes state. The flash check resets the flash through startFlash, and receivePackage checks
 * each data packet against the index due and the earlier heads before it appends the packet to the
 * image. A Reply only describes the answer and the bus change, and the tablet carries both out.
 */
#include "simulator/SimulatedBootLoader.h"

#include "simulator/SimulatedWire.h"
#include "simulator/SimulatorLog.h"

using lv::simulated::big16;
using lv::simulated::kPackageLength;
using lv::simulated::kResultSuccess;

namespace {

// Result byte sent by refuse() for every rejected packet.
constexpr std::uint8_t kResultRefused = 1;
// Package head read by receivePackage: byte 0 the last flag, 1-2 the last package length, 3-4 the
// index, 5-6 the package size, all read with big16.
constexpr int kHeadLength = 7;

using Reply = SimulatedBootLoader::Reply;

// Reply that stays on the bus and answers with `result` and optional data.
Reply answer(std::uint8_t result, QByteArray data = {})
{
    Reply reply;
    reply.result = result;
    reply.data = std::move(data);
    return reply;
}

// Its result stays empty, so by default the tablet sends no answer and only leaves or restarts;
// receivePackage adds a result for the final packet.
Reply busChange(Reply::Bus bus, std::uint8_t restartSystem = 0)
{
    Reply reply;
    reply.bus = bus;
    reply.restartSystem = restartSystem;
    return reply;
}

} // namespace

void SimulatedBootLoader::setSilentAt(std::optional<Step> step, std::int64_t package)
{
    m_silentAt = step;
    m_silentPackage = package;
}

void SimulatedBootLoader::setVanishAt(std::optional<Step> step, std::int64_t package)
{
    m_vanishAt = step;
    m_vanishPackage = package;
}

void SimulatedBootLoader::setHoldAt(std::optional<Step> step, std::int64_t package)
{
    m_holdAt = step;
    m_holdPackage = package;
}

// An empty `at` never equals a step, so a cleared fault never fires. For data the package index
// must also match: setSilentAt(FirmwareData, 2) fires only while package 2, the third, is due. For
// other steps `atPackage` is ignored.
bool SimulatedBootLoader::isFault(const std::optional<Step>& at, std::int64_t atPackage, Step step,
                                  std::int64_t package) const
{
    return at == step && (step != Step::FirmwareData || atPackage == package);
}

SimulatedBootLoader::Reply SimulatedBootLoader::receive(std::uint16_t command, const QByteArray& payload,
                                                        bool inBootLoader)
{
    // Every listed command overwrites this value; unknown commands return before it is used.
    Step step = Step::EnterBoot;
    switch (command) {
    case kEnterBoot:
        step = Step::EnterBoot;
        break;
    case kCheckFlash:
        step = Step::CheckFlash;
        break;
    case kFirmwareInfo:
        step = Step::FirmwareInfo;
        break;
    case kFirmwareData:
        step = Step::FirmwareData;
        break;
    default:
        qCDebug(lvSimulator, "boot-loader command 0301 %04x not answered", command);
        // An empty Reply means no answer and the tablet stays on the bus.
        return {};
    }
    // Enter-boot is the only command the application firmware answers.
    if (step != Step::EnterBoot && !inBootLoader) {
        qCDebug(lvSimulator, "boot-loader command 0301 %04x in the application firmware not answered", command);
        return {};
    }
    // The index passed is the package due, not the one in the payload. Vanish is checked first, so
    // a step set to vanish and to be silent leaves the bus.
    if (isFault(m_vanishAt, m_vanishPackage, step, m_nextIndex))
        return busChange(Reply::Bus::Leave);
    if (isFault(m_silentAt, m_silentPackage, step, m_nextIndex))
        return {};
    // This is decided before answerStep because an accepted data packet advances m_nextIndex,
    // which would then point at the next package.
    const bool held = isFault(m_holdAt, m_holdPackage, step, m_nextIndex);
    Reply reply = answerStep(step, payload, inBootLoader);
    // The step still takes effect (the image grows, state resets); only delivery of the answer is
    // deferred by the tablet.
    reply.held = held;
    return reply;
}

SimulatedBootLoader::Reply SimulatedBootLoader::answerStep(Step step, const QByteArray& payload, bool inBootLoader)
{
    switch (step) {
    case Step::EnterBoot:
        if (inBootLoader)
            return answer(kResultSuccess);
        // Restarts with no answer, into the boot loader (0) or, when set to return in the
        // application, into the application firmware (1).
        return busChange(Reply::Bus::Restart, m_returnInApplication ? 1 : 0);
    case Step::CheckFlash: {
        // Every flash check, even a repeated one, discards the previous flash's image, info and
        // package count.
        startFlash();
        QByteArray size(4, '\0');
        // The flash size goes out as four bytes, high byte first: 256 * 1024 = 0x00040000 becomes
        // 00 04 00 00.
        for (int i = 0; i < 4; ++i)
            size[i] = char((m_flashSize >> (8 * (3 - i))) & 0xFF);
        // The state is reset even when the configured result is not success.
        return answer(m_checkFlashResult, size);
    }
    case Step::FirmwareInfo:
        // Replaces any info received earlier in this flash.
        m_firmwareInfo = payload;
        return answer(kResultSuccess);
    case Step::FirmwareData:
        return receivePackage(payload);
    }
    // Only reached if a Step value outside the four cases arrives.
    return {};
}

void SimulatedBootLoader::startFlash()
{
    m_image.clear();
    m_firmwareInfo.clear();
    m_nextIndex = 0;
    m_lastPackageLength.reset();
    m_finished = false;
}

SimulatedBootLoader::Reply SimulatedBootLoader::receivePackage(const QByteArray& payload)
{
    if (payload.size() < kHeadLength)
        return refuse(QStringLiteral("packet of %1 bytes has no whole head").arg(payload.size()));
    // Any nonzero flag counts as last, but values above 1 are refused just below.
    const bool last = payload[0] != 0;
    const std::uint16_t lastLength = big16(payload, 1);
    const std::uint16_t index = big16(payload, 3);
    const QByteArray package = payload.mid(kHeadLength);
    // The checks run in order and only the first failure is recorded. A refusal changes no state,
    // so the same package can be sent again.
    if (std::uint8_t(payload[0]) > 1)
        return refuse(QStringLiteral("last flag %1").arg(std::uint8_t(payload[0])));
    // After packages 0 and 1 are accepted, 2 is due; resending 1 is refused.
    if (index != m_nextIndex)
        return refuse(QStringLiteral("package %1 where %2 was due").arg(index).arg(m_nextIndex));
    // The size field must equal kPackageLength in every head, the last one included.
    if (big16(payload, 5) != kPackageLength)
        return refuse(QStringLiteral("package size %1 in the head").arg(big16(payload, 5)));
    // The first accepted package fixes the last length; every later head in the flash must repeat
    // it.
    if (m_lastPackageLength && *m_lastPackageLength != lastLength)
        return refuse(QStringLiteral("last package length %1 after %2").arg(lastLength).arg(*m_lastPackageLength));
    if (!last && package.size() != kPackageLength)
        return refuse(QStringLiteral("package %1 of %2 bytes").arg(index).arg(package.size()));
    // The last package may be shorter than kPackageLength, but its size must match the length its
    // head declares.
    if (last && package.size() != lastLength)
        return refuse(QStringLiteral("last package of %1 bytes, the head says %2").arg(package.size()).arg(lastLength));
    // State changes only after every check has passed.
    m_lastPackageLength = lastLength;
    m_image.append(package);
    ++m_nextIndex;
    if (!last)
        return answer(kResultSuccess);
    // The last package gets a success answer followed by a restart into the application firmware
    // (1).
    m_finished = true;
    Reply restart = busChange(Reply::Bus::Restart, 1);
    restart.result = kResultSuccess;
    return restart;
}

SimulatedBootLoader::Reply SimulatedBootLoader::refuse(const QString& fault)
{
    qCDebug(lvSimulator, "boot loader refused: %s", qUtf8Printable(fault));
    m_faults.push_back(fault);
    return answer(kResultRefused);
}
