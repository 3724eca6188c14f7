#pragma once

#include "device/MHIDDevice.h"
#include "pages/maintenance/MCommonFirmwareInfoModel.h"
#include "platform/HttpClient.h"
#include "platform/Scheduler.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class MHIDManager;

// The firmware updater's controller: the three firmware sources, their checks and the reading of the
// image file (MCommonFirmwareUpgradeWCSources.cpp) and the flashing sequences
// (MCommonFirmwareUpgradeWCFlash.cpp). It owns no widget: the updater window binds
// to the blocks and read-outs below, so every step runs headless. Made and used on the main thread;
// the status line, the controls and the flashing state may be touched from worker queues. Its queued
// work, completions and device hooks hold it weakly (lv::platform::whileAlive) and end with it; its
// requests to the update server are cancelled with it, so a download under way when the window closes
// stops there and leaves nothing in the Documents folder. It always ends on the main thread: the Torla
// sender's worker lets its hold go on the main queue.
class MCommonFirmwareUpgradeWC : public std::enable_shared_from_this<MCommonFirmwareUpgradeWC> {
public:
    // Where a flash stands: idle, or waiting for the answer to the step it sent last.
    enum class UpgradeStatus : std::int64_t {
        Idle = 0,
        EnteringBoot = 1,
        CheckingFlash = 2,
        SendingInfo = 3,
        SendingData = 4,
    };

    // What the status line and the five controls show.
    struct StatusLine {
        // The text as given (a strings-table key or a text shown unchanged) and as shown.
        QString key;
        QString text;
        bool isError = false;
        bool controlsEnabled = true;
    };

    // The status text of an update the tablet confirmed (the Torla line's end report; the standard line
    // restarts without a word).
    static const QString kUpdateSucceeded;

    // The device manager must outlive the controller.
    static std::shared_ptr<MCommonFirmwareUpgradeWC> make(MHIDManager& devices);
    ~MCommonFirmwareUpgradeWC();
    MCommonFirmwareUpgradeWC(const MCommonFirmwareUpgradeWC&) = delete;
    MCommonFirmwareUpgradeWC& operator=(const MCommonFirmwareUpgradeWC&) = delete;

    // Window set-up: state idle, the device the window is for, the list request, the reply hook and
    // the device observation.
    void windowDidLoad();
    // The device manager's reply hook (holding this controller weakly) and the observation of its
    // current device.
    void installDeviceHooks();

    // The status line: an error enables the controls (and so ends any flash), a progress text disables
    // them. Any thread; the change reaches the line on the main queue in call order.
    void updateShowStatusLab(const QString& text, bool isError);
    // Any thread; enabling also returns the flashing state to idle.
    void enableUI(bool flag);
    StatusLine statusLine() const;

    // Firmware sources.
    void loadListFirmware();
    void onlineUpgrade();
    void inputUpgrade();
    void firmwareUpgradeAction();
    // The failed test's message, none when every test passes.
    std::optional<QString> checkFirmwareInfo(const MCommonFirmwareInfoModel& info) const;
    std::optional<QString> checkFirmwareName(const QString& name) const;
    std::optional<QString> checkFirmwareInfoWithName(const QString& fileBaseName) const;
    void downloadFirmwareWithURL(const QUrl& url, bool check);

    // The image file.
    void readFirmwareData(const QString& path, bool check);
    // The file length, header included, fits in a flash of this size.
    bool checkFlashSize(std::int64_t flashSize) const;

    // Flashing sequences.
    void enterBoot();
    void torlaEnterBoot();
    void checkFlash();
    void sendFirmwareInfo();
    void sendFirmwareData();
    void sendTorlaFirmwareData();
    // The reply hook's work: a boot-loader report of the current device.
    void receiveUpgradeData(const QByteArray& report);
    // The device-change rules, run when the device manager's current device changes.
    void curDeviceChanged();

    // The device manager's current device when the window loaded.
    std::shared_ptr<MHIDDevice> curDevice;
    // The list entries; empty until the list has loaded.
    std::vector<std::shared_ptr<MCommonFirmwareInfoModel>> fimwares;
    // The selected entry, -1 for none.
    std::int64_t curSelect = -1;
    std::atomic<UpgradeStatus> upgradeStatus{UpgradeStatus::Idle};
    // The whole firmware file, header included; empty when none was read.
    QByteArray firmwareData;
    std::int64_t binIndex = 0;
    std::int64_t maxPackag = 0;
    std::int64_t ulLastPackageLen = 0;

    // Main queue. The status line or the controls changed.
    std::function<void()> statusChangedBlock;
    // Main queue. The list arrived: reload it and select `curSelect` (no row when -1).
    std::function<void()> listChangedBlock;
    // Main queue. The window must close (the device went away, or restarted after a flash).
    std::function<void()> closeWindowBlock;
    // The texts of the interface language; until one is set, keys are shown as they stand.
    std::function<QString(const QString&)> localizedString = [](const QString& key) { return key; };
    // The window the controller's alerts open over; none while it has no window. Main thread.
    QPointer<QObject> window;

private:
    explicit MCommonFirmwareUpgradeWC(MHIDManager& devices);
    // Runs `task` on the main queue while this controller exists.
    void onMainQueue(std::function<void(MCommonFirmwareUpgradeWC&)> task);

    MHIDManager& m_devices;
    // The list request and the image download under way; each is let go, and so cancelled, when a new
    // one replaces it or the controller goes. Main thread.
    lv::platform::HttpClient::Request m_listRequest;
    lv::platform::HttpClient::Request m_download;
    mutable std::mutex m_statusMutex;
    StatusLine m_statusLine;
    int m_curDeviceObserver = -1;

    // Firmware sources and the image file (MCommonFirmwareUpgradeWCSources.cpp).
    // The device manager's current device, read afresh.
    std::shared_ptr<MHIDDevice> currentDevice() const;
    // The status line's text alone; its colour and the controls stay as they are. Main queue, in call
    // order with the other status changes.
    void showStatusText(const QString& text);
    // The image file's bytes as read: refused, checked when `check` is set, then flashed.
    void takeFirmwareData(QByteArray data, bool check);

    // Flashing sequences (MCommonFirmwareUpgradeWCFlash.cpp).
    // The device manager's current device and its first interface, read afresh; none when either is
    // missing.
    struct FlashTarget {
        std::shared_ptr<MHIDDevice> device;
        std::shared_ptr<MHIDDeviceRef> deviceRef;
    };
    std::optional<FlashTarget> flashTarget() const;
    // The same; when there is none the flash ends as a lost device.
    std::optional<FlashTarget> flashTargetOrEnd();
    // Sends one output report (report id 0) to the target's first interface; a failed send ends the
    // flash with a message unless `mayFail`.
    bool sendToDevice(const FlashTarget& target, const QByteArray* bytes, std::int64_t reportLength, const char* step,
                      bool mayFail = false);
    // Ends the flash at once with an error message: state idle, every timer of the flash stopped.
    void failFlash(const QString& message);
    // The step's time-out: the flash ends with `message` unless the next step replaces it first.
    void armStepTimeout(lv::platform::Duration after, const QString& message);
    // After the last package: a device still there, unchanged, when this runs out never restarted.
    void armRestartTimeout();
    void waitForBootLoader();
    void pollBootLoader(int poll, const lv::platform::TimerHandle& wait);
    void receiveStandardData(const QByteArray& report);
    void receiveTorlaData(const QByteArray& report, const MHIDDevice& device);
    void sendTorlaPiece(const QByteArray& file, const std::weak_ptr<MHIDDevice>& device, std::int64_t piece,
                        const lv::platform::TimerHandle& sender);
    void closeWindow();
    // Reports too short to be an answer are counted over a flash and written in one line as it ends: a device may
    // send them all through its boot loader (pen reports, say). Main thread.
    void countIgnoredAnswer(qsizetype length);
    void logIgnoredAnswers();

    lv::platform::TimerHandle m_stepTimeout;
    lv::platform::TimerHandle m_bootLoaderWait;
    lv::platform::TimerHandle m_torlaSender;
    lv::platform::TimerHandle m_restartWait;
    // The device the flash-check request went to: any other current device in states 2 to 4 means it
    // was lost.
    std::weak_ptr<MHIDDevice> m_flashDevice;
    // The reports too short to be an answer since the last line about them, and their shortest and longest length.
    std::int64_t m_ignoredAnswers = 0;
    qsizetype m_ignoredShortest = 0;
    qsizetype m_ignoredLongest = 0;
};
