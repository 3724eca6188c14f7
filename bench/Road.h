// The whole road of the road benchmarks: a KT202 on the fake HID backend, identified by the device
// manager, feeding the engine made by the store, posting to a uinput event sink that writes to a pipe.
#pragma once

#include "RoadParts.h"

#include "app/DriverCore.h"
#include "device/MHIDManager.h"
#include "linux/QtScheduler.h"
#include "linux/UinputEventSink.h"
#include "platform/EventSink.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefManager.h"
#include "simulator/SimulatedTablet.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace lv::bench {

// Where the road's main-queue turns run: in the test platform's virtual time, drained after each
// report, or on the application's own main queue, whose turns the Qt event loop runs when the
// report's hand-over wakes it.
enum class MainQueueKind { Virtual, Qt };

// Where the KT202's settings come from: a document the store made and cached from the bundle default
// before the tablet arrived, or the user's settings file on disk, found through the application's own
// wiring when the tablet becomes the current device.
enum class SettingsSource { CachedDocument, FileOnDisk };

// The whole road in one process: a KT202 on the fake HID backend, identified by the device manager,
// feeding the engine made by the store, posting to the bench's sink on one 1920 x 1080 display.
class Road {
public:
    explicit Road(MainQueueKind queueKind = MainQueueKind::Virtual,
                  SettingsSource settings = SettingsSource::CachedDocument);

    const std::vector<QByteArray>& reports() const { return m_reports; }
    std::size_t reportCount() const { return m_reports.size(); }

    // One report as the backend hands it over on the main thread, and everything it leads to.
    void feed(std::size_t index);
    // A report handed over as the backend hands it over on the main thread; the turns it leads to are
    // the caller's to run.
    void handOver(const QByteArray& report);

    void drain() { m_pipe.drain(); }
    std::size_t eventsWritten() const { return m_pipe.eventsRead(); }

    // Plays the stroke once into the test platform's recording sink: the events each report posts.
    std::vector<std::vector<lv::platform::SyntheticEvent>> recordStroke();

    lv::platform::TaskQueue& mainQueue() { return m_platform.scheduler().mainQueue(); }
    void runUntilIdle() { m_platform.scheduler().runUntilIdle(); }
    lv::platform::EventSink& sink() { return *m_sink; }

private:
    lv::platform::FakePlatform m_platform;
    MPrefGlobalSetting m_global;
    std::unique_ptr<MHIDManager> m_manager;
    std::unique_ptr<MPrefManager> m_store;
    std::unique_ptr<DriverCore> m_core;
    std::unique_ptr<SimulatedTablet> m_tablet;
    lv::platform::HidInterfaceId m_interface = 0;
    std::vector<QByteArray> m_reports;
    FramePipe m_pipe;
    std::unique_ptr<lv::platform::UinputEventSink> m_sink;
    std::unique_ptr<lv::platform::QtScheduler> m_qtScheduler;
};

} // namespace lv::bench
