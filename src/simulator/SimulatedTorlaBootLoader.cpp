/*
 * Plays a firmware boot loader on the fake HID backend. It waits off the bus until the application
 * tablet's control request arrives, then takes that tablet's place after a delay. Output reports
 * on its vendor interface are posted to the main queue and handled by receive, which accepts a
 * flash request, collects pieces into the image and sends answers through send. Fault settings
 * decide, step by step, whether it refuses, stays silent or leaves the bus. Every queued callback
 * is tied to m_life, so none runs after destruction.
 */
#include "simulator/SimulatedTorlaBootLoader.h"

#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/fake/FakeHid.h"
#include "simulator/SimulatedTablet.h"
#include "simulator/SimulatorLog.h"

using lv::platform::HidInterfaceId;
using lv::platform::whileAlive;

SimulatedTorlaBootLoader::SimulatedTorlaBootLoader(lv::platform::FakeHid& hid, lv::platform::TaskQueue& mainQueue,
                                                   SimulatedTablet& application, SimulatedTabletProfile profile)
    : m_hid(hid), m_mainQueue(mainQueue), m_profile(std::move(profile))
{
    SimulatedTablet* app = &application;
    // A control request while the boot loader is already on the bus is ignored. Otherwise the
    // application leaves at once and the boot loader appears m_appearDelay later.
    application.setControlRequestHandler(whileAlive(m_life.weak(this), [app](SimulatedTorlaBootLoader& self) {
        if (self.isPlugged())
            return;
        app->unplug();
        self.m_mainQueue.asyncAfter(
            self.m_appearDelay,
            whileAlive(self.m_life.weak(&self), [](SimulatedTorlaBootLoader& later) { later.plugIn(); }));
    }));
}

// Removes its interfaces from the backend, so no output handler is left pointing at a destroyed
// object.
SimulatedTorlaBootLoader::~SimulatedTorlaBootLoader() { unplug(); }

void SimulatedTorlaBootLoader::setVanishAt(std::optional<Step> step, std::int64_t piece)
{
    m_vanishAt = step;
    m_vanishPiece = piece;
}

void SimulatedTorlaBootLoader::plugIn()
{
    if (isPlugged())
        return;
    // The handler lives in the backend's interface record, which unplugging removes.
    m_interfaces = m_profile.plugInto(m_hid, QStringLiteral("hidraw-boot"), [this](HidInterfaceId id) {
        m_hid.setOutputHandler(id, [this](HidInterfaceId, std::uint8_t, const QByteArray& data) {
            // The report is captured by value, so the queued task holds its own copy.
            m_mainQueue.async(
                whileAlive(m_life.weak(this), [data](SimulatedTorlaBootLoader& self) { self.receive(data); }));
        });
    });
}

void SimulatedTorlaBootLoader::unplug()
{
    for (HidInterfaceId id : m_interfaces)
        m_hid.removeInterface(id);
    m_interfaces.clear();
}

void SimulatedTorlaBootLoader::receive(const QByteArray& report)
{
    // Reports queued before an unplug are dropped once the unplug has run.
    if (!isPlugged())
        return;
    if (report.size() < kReportLength || report[0] != 0x01) {
        qCDebug(lvSimulator, "Torla boot-loader report of %lld bytes ignored", static_cast<long long>(report.size()));
        return;
    }
    if (report[1] == 0x02) {
        // Vanishing on the request leaves the previous flash's length, pieces and image as they
        // were.
        if (m_vanishAt == Step::Request) {
            unplug();
            return;
        }
        std::uint32_t length = 0;
        // Bytes 2 to 5 are little-endian: 00 04 00 00 gives 0x400, that is 1024 bytes.
        for (int i = 3; i >= 0; --i)
            length = (length << 8) | std::uint8_t(report[2 + i]);
        m_requestedLength = length;
        m_image.clear();
        m_pieces.clear();
        m_pieceTimes.clear();
        if (m_silentAt == Step::Request)
            return;
        send(m_refusesRequest ? QByteArrayLiteral("\x02\x00") : QByteArrayLiteral("\x02\x01"));
        return;
    }
    // Pieces are ignored until a flash request has set a length.
    if (report[1] != 0x03 || !m_requestedLength) {
        qCDebug(lvSimulator, "Torla boot-loader report %02x %02x out of turn ignored", std::uint8_t(report[0]),
                std::uint8_t(report[1]));
        return;
    }
    // The piece whose index, counted from 0 within this flash, equals m_vanishPiece is never
    // stored. With 3, the boot loader leaves on the fourth piece.
    if (m_vanishAt == Step::Piece && std::int64_t(m_pieces.size()) == m_vanishPiece) {
        unplug();
        return;
    }
    m_pieces.push_back(report.left(kReportLength));
    m_pieceTimes.push_back(lv::platform::Services::clock().now());
    // Each piece adds the 62 bytes after its two header bytes. For 1024 bytes, 17 pieces give
    // 1054, and the excess is cut off below.
    m_image.append(report.mid(2, kPieceLength));
    if (m_image.size() < qsizetype(*m_requestedLength))
        return;
    m_image.truncate(qsizetype(*m_requestedLength));
    if (m_silentAt == Step::End)
        return;
    QByteArray end("\x02\x02", 2);
    end.append(char(m_endResult));
    send(end);
}

void SimulatedTorlaBootLoader::send(QByteArray report)
{
    if (m_interfaces.empty())
        return;
    // Answers are padded with zeros to 64 bytes. m_interfaces is in profile order, so the vendor
    // index picks the matching id.
    report.append(kReportLength - report.size(), '\0');
    m_hid.injectInputReport(m_interfaces[m_profile.vendorInterface], report);
}
