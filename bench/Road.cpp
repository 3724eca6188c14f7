#include "Road.h"

#include "common/core/Bundle.h"
#include "engine/MEventHandler.h"
#include "platform/Services.h"
#include "prefs/MPrefHandler.h"
#include "prefs/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace lv::bench {

using lv::platform::Services;

namespace {

// The tablet the bench drives: on USB, with tilt.
const QString kBenchModel = QStringLiteral("KT202");

// The KT202's settings file as the user left it: the bundle default with the bench's curve and area.
void writeSettingsFile()
{
    const std::optional<lv::Value> defaults = lv::Bundle::main().plist(QStringLiteral("MPref_") + kBenchModel);
    const auto document = defaults ? lv::objectWithValue<MPrefHandler>(*defaults) : nullptr;
    if (!document)
        fail("no KT202 default settings in the bundle");
    setUpDocument(*document);
    if (!lv::SettingsFile::write(MPrefManager::prefPathWithKey(kBenchModel), document->toDictionary()))
        fail("the KT202 settings file cannot be written");
}

} // namespace

Road::Road(MainQueueKind queueKind, SettingsSource settings)
{
    // The build's own copy of the bundle beside the program (found without an application object, which
    // a benchmark may not have), unless the environment names another.
    if (!qEnvironmentVariableIsSet(lv::Bundle::kDataDirEnvironment))
        lv::Bundle::setMain(QDir::cleanPath(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath()
                                            + QStringLiteral("/../share/" LORVAN_APP_NAME)));
    m_platform.displays().setDisplays(
        {lv::platform::FakeDisplays::display(1, QStringLiteral("DP-1"), {0, 0, 1920, 1080}, true)});
    if (settings == SettingsSource::FileOnDisk)
        writeSettingsFile();
    m_manager = std::make_unique<MHIDManager>();
    m_store = std::make_unique<MPrefManager>(MEventHandler::factory(*m_manager, m_global));
    if (!std::dynamic_pointer_cast<MEventHandler>(m_store->eventHandler()))
        fail("the store made no engine");
    if (settings == SettingsSource::FileOnDisk) {
        m_core = std::make_unique<DriverCore>(*m_manager, *m_store);
        if (!m_core->start())
            fail("the device manager does not start");
    } else {
        // The store's document of the model, made before the tablet arrives and never replaced.
        if (!m_manager->startWorking())
            fail("the device manager does not start");
        m_manager->setNeedDevicesChanged(true);
        setUpDocument(*m_store->getPrefHandlerWithModelName(kBenchModel));
    }

    const auto entry = m_manager->supportDeviceWithVPID(QStringLiteral("65520-514"));
    if (!entry)
        fail("no KT202 in the device list");
    m_tablet = std::make_unique<SimulatedTablet>(m_platform.hid(), m_platform.scheduler().mainQueue(),
                                                 SimulatedTabletProfile::fromTemplate(*entry, 3));
    m_tablet->plugIn();
    m_platform.scheduler().advance(DriverCore::kDevicesChangedDelay);
    m_platform.scheduler().runUntilIdle();
    const auto id = m_tablet->interfaceId(m_tablet->profile().vendorInterface);
    const auto device = m_manager->connectedDeviceWithVPID(QStringLiteral("65520-514"));
    if (!id || !device)
        fail("the KT202 was not identified");
    if (settings == SettingsSource::FileOnDisk && m_store->curDevice() != device)
        fail("the KT202 did not become the store's current device");
    m_interface = *id;
    m_reports = strokeReports(m_tablet->profile().usbPenReportId);

    // Pen, mouse and keyboard frames all go down the one pipe.
    const int fd = m_pipe.writeEnd();
    m_sink = std::make_unique<lv::platform::UinputEventSink>(fd, fd, fd, QRectF(0, 0, 1920, 1080),
                                                             m_platform.scheduler().clock());
    lv::platform::Services::Set services = Services::installed();
    services.eventSink = m_sink.get();
    // The tablet was identified in virtual time; from here on its reports take the real turns.
    if (queueKind == MainQueueKind::Qt) {
        if (!QCoreApplication::instance())
            fail("the Qt main queue needs an application object");
        m_qtScheduler = std::make_unique<lv::platform::QtScheduler>();
        services.scheduler = m_qtScheduler.get();
    }
    Services::install(services);
}

void Road::handOver(const QByteArray& report) { m_manager->handler().hidInputReport(m_interface, report); }

void Road::feed(std::size_t index)
{
    handOver(m_reports[index]);
    if (m_qtScheduler)
        QCoreApplication::processEvents();
    else
        m_platform.scheduler().runUntilIdle();
}

std::vector<std::vector<lv::platform::SyntheticEvent>> Road::recordStroke()
{
    lv::platform::Services::Set services = Services::installed();
    services.eventSink = &m_platform.eventSink();
    Services::install(services);
    std::vector<std::vector<lv::platform::SyntheticEvent>> posted;
    for (std::size_t i = 0; i < m_reports.size(); ++i) {
        m_platform.eventSink().clear();
        feed(i);
        posted.push_back(m_platform.eventSink().events());
    }
    services.eventSink = m_sink.get();
    Services::install(services);
    return posted;
}

} // namespace lv::bench
