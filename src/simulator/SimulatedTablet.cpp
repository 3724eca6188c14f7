/*
 * Plays a tablet on the fake HID backend. plugIn registers the profile's interfaces with output
 * and control handlers, which normally post each request to the main queue through the life token,
 * so no task runs after destruction. receive records each request and applies the unplug and
 * silent faults, then answerUsb or answerBle checks and answers it. Boot-loader commands go to
 * SimulatedBootLoader, and carryOut sends its answer and unplugs or plugs in again after a delay.
 * Every report leaves through send on the vendor interface, which applies the short-report fault
 * and the at-once timing.
 */
#include "simulator/SimulatedTablet.h"

#include "device/MCRC.h"
#include "platform/fake/FakeHid.h"
#include "simulator/SimulatedWire.h"
#include "simulator/SimulatorLog.h"

#include <QtGlobal>

#include <utility>

using lv::platform::HidInterfaceId;
using lv::platform::HidTransport;
using lv::platform::whileAlive;
using lv::simulated::big16;
using lv::simulated::kResultSuccess;

namespace {

// FD marker at 0, length at 6-7, the three command words at 8-13, then the payload and two CRC
// bytes.
constexpr int kUsbHeaderLength = 14;

// Reads the first four bytes, low byte first, so 01 02 03 04 gives 0x04030201; the caller checks
// the size.
std::uint32_t little32(const QByteArray& bytes)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[i]);
    return value;
}

} // namespace

SimulatedTablet::SimulatedTablet(lv::platform::FakeHid& hid, lv::platform::TaskQueue& mainQueue,
                                 SimulatedTabletProfile profile)
    : m_hid(hid), m_mainQueue(mainQueue), m_profile(std::move(profile))
{
}

// Unplugging removes the interface records and with them the handlers that hold this pointer.
SimulatedTablet::~SimulatedTablet() { unplug(); }

void SimulatedTablet::plugIn()
{
    // A second plugIn keeps the request log and the interfaces.
    if (isPlugged())
        return;
    // Each plug-in, including the one after a boot-loader restart, starts a new request log.
    m_requests.clear();
    // The handlers live in the backend's interface records, which unplugging removes.
    m_interfaces = m_profile.plugInto(m_hid, QStringLiteral("hidraw"), [this](HidInterfaceId id) {
        m_hid.setOutputHandler(id, [this](HidInterfaceId, std::uint8_t reportId, const QByteArray& data) {
            // At-once mode answers inside the write, on the writer's thread.
            if (m_answersAtOnce) {
                receive(reportId, data);
                return;
            }
            // The bytes are copied into the task, and whileAlive drops it if the tablet is gone.
            m_mainQueue.async(whileAlive(m_life.weak(this),
                                         [reportId, data](SimulatedTablet& self) { self.receive(reportId, data); }));
        });
        m_hid.setControlHandler(
            id, [this](HidInterfaceId, const lv::platform::UsbControlRequest&, std::uint8_t*, std::uint16_t) {
                // The control request is reported Success at once; the handler runs later on the
                // main queue, and the data buffer is left untouched.
                m_mainQueue.async(whileAlive(m_life.weak(this), [](SimulatedTablet& self) {
                    if (self.m_controlRequestHandler)
                        self.m_controlRequestHandler();
                }));
                return lv::platform::HidStatus::Success;
            });
    });
}

void SimulatedTablet::unplug()
{
    // Once the list is empty, isPlugged is false, so queued requests are neither recorded nor
    // answered.
    for (HidInterfaceId id : m_interfaces)
        m_hid.removeInterface(id);
    m_interfaces.clear();
    // The held answer is dropped.
    m_heldReply = nullptr;
}

std::optional<HidInterfaceId> SimulatedTablet::interfaceId(std::size_t index) const
{
    if (index >= m_interfaces.size())
        return std::nullopt;
    return m_interfaces[index];
}

void SimulatedTablet::sendPenSample(const SimulatedReports::PenSample& sample)
{
    send(SimulatedReports::penReport(penReportId(), sample));
}

void SimulatedTablet::sendKey(SimulatedReports::KeyForm form, std::uint16_t keyCode)
{
    send(SimulatedReports::keyReport(penReportId(), form, keyCode));
}

lv::platform::TimerHandle SimulatedTablet::playPenSamples(std::vector<SimulatedReports::PenSample> samples,
                                                          lv::platform::Duration interval)
{
    // Sample i is due at i * interval: three samples 10 ms apart go out at 0, 10 and 20 ms.
    // Cancelling the handle drops the samples not yet sent.
    lv::platform::TimerHandle handle = lv::platform::TimerHandle::make();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        m_mainQueue.asyncAfter(interval * std::int64_t(i),
                               handle.guard(whileAlive(m_life.weak(this), [sample = samples[i]](SimulatedTablet& self) {
                                   self.sendPenSample(sample);
                               })));
    }
    return handle;
}

void SimulatedTablet::receive(std::uint8_t reportId, const QByteArray& data)
{
    // Requests still queued when the tablet was unplugged are ignored.
    if (!isPlugged())
        return;
    // Recorded before the faults, so a test also sees requests that go unanswered or unplug the
    // tablet.
    m_requests.emplace_back(reportId, data);
    // With unplugOnRequest(2), the next request lowers the count to 1 and is answered; the one
    // after reaches 0 and unplugs instead. A count of 0 disables it.
    if (m_unplugCountdown > 0 && --m_unplugCountdown == 0) {
        unplug();
        return;
    }
    if (m_silent)
        return;
    if (m_profile.transport == HidTransport::Bluetooth)
        answerBle(data);
    else
        answerUsb(data);
}

void SimulatedTablet::answerUsb(const QByteArray& request)
{
    // Old-style connect: no FD marker, and the first four bytes, read little-endian, equal the
    // profile's connectCMD.
    if (m_profile.connectCMD && request.size() >= 4 && std::uint8_t(request[0]) != 0xFD
        && little32(request) == *m_profile.connectCMD) {
        acknowledgeConnect(SimulatedReports::oldConnectAcknowledgement(m_profile.connectRecCMD));
        return;
    }
    if (request.size() < kUsbHeaderLength + 2 || std::uint8_t(request[0]) != 0xFD) {
        qCDebug(lvSimulator, "request that is no packet ignored");
        return;
    }
    // Answers take the vendor interface's report length; usbAnswer raises a shorter one to 19.
    const int answerLength = m_profile.interfaces[m_profile.vendorInterface].reportLength;
    // The length field counts the six command bytes as well as the payload, so a length of 6 means
    // no payload and the CRC at bytes 14-15.
    const int payload = int(big16(request, 6)) - 6;
    // A length that does not fit the request is answered like a bad CRC.
    if (payload < 0 || request.size() < kUsbHeaderLength + payload + 2) {
        send(SimulatedReports::usbAnswer(request, SimulatedReports::kResultBadCrc, {}, answerLength));
        return;
    }
    const int crcAt = kUsbHeaderLength + payload;
    // The CRC covers bytes 1 up to crcAt - 1, leaving out the FD marker: with a 2-byte payload,
    // bytes 1-15 are checked against bytes 16-17.
    const std::uint16_t crc = MCRC::getCRCWithData(request.constData() + 1, std::uint32_t(crcAt - 1));
    if (crc != big16(request, crcAt)) {
        send(SimulatedReports::usbAnswer(request, SimulatedReports::kResultBadCrc, {}, answerLength));
        return;
    }
    const std::uint16_t a = big16(request, 8);
    const std::uint16_t b = big16(request, 10);
    const std::uint16_t c = big16(request, 12);
    // Status and cpu/pen requests are answered under either command group 0101 or 0102.
    const bool identify = a == 0x0000 && (b == 0x0101 || b == 0x0102);
    if (a == 0x0000 && b == 0x0101 && c == 0x0105) {
        acknowledgeConnect(SimulatedReports::usbAnswer(request, kResultSuccess, {}, answerLength));
    } else if (a == 0x0000 && b == SimulatedBootLoader::kCommandGroup) {
        answerBootLoader(request, c, payload, answerLength);
    } else if (a == 0x0000 && b == 0x0101 && c == 0x010B) {
        send(SimulatedReports::usbAnswer(request, m_profile.resetResult, {}, answerLength));
    } else if (identify && c == 0x0202) {
        // Bytes 16-18 and 83-84 of the answer.
        QByteArray data(69, '\0');
        // data[0] lands at answer byte 16 and data[67] at byte 83.
        data[0] = char(m_profile.runningSystem);
        data[1] = char(m_profile.firmwareMajor);
        data[2] = char(m_profile.firmwareMinor);
        data[67] = char(m_profile.hardwareMajor);
        data[68] = char(m_profile.hardwareMinor);
        send(SimulatedReports::usbAnswer(request, kResultSuccess, data, answerLength));
    } else if (identify && c == 0x0204) {
        QByteArray data(2, '\0');
        data[0] = char(m_profile.cpu);
        data[1] = char(m_profile.pen);
        send(SimulatedReports::usbAnswer(request, kResultSuccess, data, answerLength));
    } else {
        qCDebug(lvSimulator, "command %04x %04x %04x not answered", a, b, c);
    }
}

void SimulatedTablet::answerBootLoader(const QByteArray& request, std::uint16_t command, int payloadLength,
                                       int answerLength)
{
    // The payload starts after the 14-byte header; the tablet runs its boot loader while
    // runningSystem is 0.
    const SimulatedBootLoader::Reply reply =
        m_bootLoader.receive(command, request.mid(kUsbHeaderLength, payloadLength), m_profile.runningSystem == 0);
    if (reply.held) {
        // Boot-loader state has already moved on; only the answer and bus change wait. The closure
        // copies the request and reply, and a newer hold replaces an older one.
        m_heldReply = [this, request, reply, answerLength] { carryOut(request, reply, answerLength); };
        return;
    }
    carryOut(request, reply, answerLength);
}

void SimulatedTablet::releaseHeldAnswer()
{
    // The closure is taken out before it runs, because carryOut may unplug, and unplug clears
    // m_heldReply; that would otherwise destroy the function while it is running.
    if (const std::function<void()> held = std::exchange(m_heldReply, nullptr))
        held();
}

void SimulatedTablet::carryOut(const QByteArray& request, const SimulatedBootLoader::Reply& reply, int answerLength)
{
    // The answer is handed to the backend before any bus change.
    if (reply.result)
        send(SimulatedReports::usbAnswer(request, *reply.result, reply.data, answerLength));
    if (reply.bus == SimulatedBootLoader::Reply::Bus::Stay)
        return;
    unplug();
    if (reply.bus == SimulatedBootLoader::Reply::Bus::Leave)
        return;
    // The new system takes effect at once; the interfaces come back after the restart delay, under
    // new ids, unless the tablet is destroyed first.
    m_profile.runningSystem = reply.restartSystem;
    m_mainQueue.asyncAfter(m_bootLoader.restartDelay(),
                           whileAlive(m_life.weak(this), [](SimulatedTablet& self) { self.plugIn(); }));
}

void SimulatedTablet::answerBle(const QByteArray& request)
{
    // Frame: command at 1, payload length at 3-4, payload from 5, then one check byte; six bytes
    // is the shortest frame, one without payload.
    if (request.size() < 6) {
        qCDebug(lvSimulator, "Bluetooth LE request of %lld bytes ignored", static_cast<long long>(request.size()));
        return;
    }
    const std::uint8_t command = std::uint8_t(request[1]);
    const int payload = big16(request, 3);
    std::uint8_t check = 0;
    // XOR of bytes 1 through 4 + payload; with no payload, bytes 1-4 are checked against byte 5.
    for (int i = 1; i < 5 + payload && i < request.size(); ++i)
        check ^= std::uint8_t(request[i]);
    // A truncated frame or a wrong check byte gets the bad-CRC result.
    if (request.size() < 6 + payload || check != std::uint8_t(request[5 + payload])) {
        send(SimulatedReports::bleAnswer(command, SimulatedReports::kResultBadCrc, {}));
        return;
    }
    if (command == 0x01) {
        acknowledgeConnect(SimulatedReports::bleAnswer(command, kResultSuccess, {}));
    } else if (command == 0x03) {
        sendBaseInformation();
    } else {
        qCDebug(lvSimulator, "Bluetooth LE command %u not answered", command);
    }
}

void SimulatedTablet::sendBaseInformation()
{
    // Bytes 8-12 and 33-34 of the answer.
    QByteArray data(27, '\0');
    // data[0] lands at answer byte 8 and data[25] at byte 33.
    data[0] = char(m_profile.battery);
    data[1] = char(m_profile.firmwareMajor);
    data[2] = char(m_profile.firmwareMinor);
    data[3] = char(m_profile.hardwareMajor);
    data[4] = char(m_profile.hardwareMinor);
    data[25] = char(m_profile.cpu);
    data[26] = char(m_profile.pen);
    send(SimulatedReports::bleAnswer(0x03, kResultSuccess, data));
}

void SimulatedTablet::reportBattery(std::uint8_t level)
{
    // The level is kept in the profile, so later base-information answers carry it too.
    m_profile.battery = level;
    sendBaseInformation();
}

void SimulatedTablet::acknowledgeConnect(const QByteArray& acknowledgement)
{
    send(acknowledgement);
    // Called after the acknowledgement is handed to the backend, so reports the handler sends
    // follow it.
    if (m_connectedHandler)
        m_connectedHandler();
}

void SimulatedTablet::send(const QByteArray& report)
{
    // Nothing is sent while unplugged, since the list is then empty.
    if (m_profile.vendorInterface >= m_interfaces.size())
        return;
    const HidInterfaceId id = m_interfaces[m_profile.vendorInterface];
    // The short-report fault cuts every report, pen and key reports included.
    const QByteArray sent = m_shortReports ? report.left(*m_shortReports) : report;
    if (m_answersAtOnce)
        m_hid.injectInputReportNow(id, sent);
    else
        m_hid.injectInputReport(id, sent);
}

std::uint8_t SimulatedTablet::penReportId() const
{
    // Bluetooth LE pen and key reports always use id 4; USB ones use the profile's id.
    return m_profile.transport == HidTransport::Bluetooth ? 4 : m_profile.usbPenReportId;
}
