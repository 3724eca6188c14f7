#include "pages/maintenance/MCommonFirmwareUpgradeWC.h"

#include "common/core/TextLimits.h"
#include "device/DeviceTransport.h"
#include "device/MHIDManager.h"
#include "pages/PagesLog.h"
#include "pages/maintenance/ChosenFile.h"
#include "pages/maintenance/FirmwareChecks.h"
#include "pages/maintenance/FirmwareImage.h"
#include "pages/maintenance/PenNames.h"
#include "platform/Dialogs.h"
#include "platform/FileAside.h"
#include "platform/HttpClient.h"
#include "platform/LifeToken.h"
#include "platform/RegularFile.h"
#include "platform/Services.h"
#include "platform/SettingsPaths.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using lv::platform::Dialogs;
using lv::platform::HttpClient;
using lv::platform::RegularFile;
using lv::platform::Services;
using lv::platform::whileAlive;

namespace {

// The user-defaults key of the update server's base address, and its default.
constexpr const char* kFirmwareServerKey = "LVFirmwareServer";
constexpr const char* kDefaultFirmwareServer = "https://update.lorvan.com/tablet/";
constexpr const char* kUpdateListName = "update.txt";
constexpr std::int64_t kListMaxBytes = 1 << 20;
// The largest file the 16-bit package index can number.
constexpr std::int64_t kImageMaxBytes =
    FirmwareImage::kHeaderLength + FirmwareImage::kMaxPackages * FirmwareImage::kPackageLength;

const QString kTransportRefusal = QStringLiteral("请使用USB连接再进行尝试");
const QString kOK = QStringLiteral("确定");
const QString kCancel = QStringLiteral("取消");
const QString kNoDevice = QStringLiteral("设备连接失败,请重新插拔设备");
const QString kUnsafeDownloadName = QStringLiteral("固件下载地址的文件名无效");
const QString kDownloadOutsideServer = QStringLiteral("固件下载地址不在更新服务器目录内");
const QString kDownloadFailed = QStringLiteral("下载失败");
const QString kDiskFull = QStringLiteral("磁盘已满，固件无法保存。");
const QString kUnreadableFile = QStringLiteral("无法读取固件文件");
const QString kFileTooLarge = QStringLiteral("固件文件过大");
const QString kTorlaLocalFile = QStringLiteral("此设备不支持本地固件文件更新，请使用在线更新或输入固件名称");

// The update server's address, always a folder, so names resolve inside it. Read from the file at each
// use: users set it by hand while the program runs.
QUrl firmwareServer()
{
    const QVariant setting = Services::userDefaults().freshValue(QLatin1String(kFirmwareServerKey));
    QUrl server(setting.isValid() ? setting.toString() : QString::fromLatin1(kDefaultFirmwareServer));
    if (!server.isValid() || server.isRelative()) {
        qCWarning(lvPages, "the firmware server address \"%s\" in %s is not a full address; using %s",
                  qPrintable(lv::forLog(setting.toString())), kFirmwareServerKey, kDefaultFirmwareServer);
        server = QUrl(QString::fromLatin1(kDefaultFirmwareServer));
    }
    if (!server.path().endsWith(QLatin1Char('/')))
        server.setPath(server.path() + QLatin1Char('/'));
    return server;
}

// `segment` (already percent-encoded) inside the server's folder.
QUrl serverFile(const QByteArray& segment)
{
    return firmwareServer().resolved(QUrl::fromEncoded(segment, QUrl::StrictMode));
}

// The address's last path segment when it is a plain file name that cannot leave the Documents
// folder or hide in it.
std::optional<QString> plainFileName(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    const QString name = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return std::nullopt;
    return name;
}

// True when `url` lies inside `folder` (same scheme, host, port and user, below its path) and holds no
// dot segment, not even a percent-encoded one a server might still climb out with.
bool liesInside(const QUrl& folder, const QUrl& url)
{
    if (!folder.isParentOf(url))
        return false;
    const QStringList segments = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
    return !segments.contains(QStringLiteral("..")) && !segments.contains(QStringLiteral("."));
}

// A firmware file as read: its bytes, or why there are none and the strings-table key that says so.
struct ImageFile {
    std::optional<QByteArray> bytes;
    RegularFile::Fault fault = RegularFile::Fault::Missing;
    QString refusal;
};

// The file read whole through RegularFile: a pipe, folder or device is refused without a read that
// could wait for ever, and nothing over the largest flashable size is held.
ImageFile readImageFile(const QString& path)
{
    RegularFile::Read read = RegularFile::read(path, kImageMaxBytes);
    if (read.bytes)
        return {std::move(read.bytes), {}, {}};
    qCWarning(lvPages, "firmware file not read: %s", qPrintable(read.failure.message));
    return {std::nullopt, read.failure.fault,
            lv::ChosenFile::refusal(read.failure.fault, kFileTooLarge, kUnreadableFile)};
}

// Why a copy read from the Documents folder would not be flashed as it stands with this check flag;
// none when it would be.
std::optional<QString> unusableCopy(const ImageFile& copy, bool check)
{
    if (!copy.bytes)
        return copy.refusal;
    if (std::optional<QString> refusal = FirmwareImage::refusal(*copy.bytes))
        return refusal;
    return check ? FirmwareImage::failedCheck(*copy.bytes) : std::nullopt;
}

// The transport guard: true when the current device may use the source; otherwise the refusal alert
// is shown. Downloads go to any transport that can be flashed; a local file only to a tablet on USB that
// takes the vendor's requests (a Torla boot loader does not).
bool passesTransportGuard(const MCommonFirmwareUpgradeWC& controller, const std::shared_ptr<MHIDDevice>& device,
                          bool usbOnly)
{
    if (!device) {
        qCWarning(lvPages, "no current device; the firmware source does nothing");
        return false;
    }
    const lv::FlashRoute route = device->transport().flashRoute();
    const bool refused = usbOnly ? route != lv::FlashRoute::VendorRequests : route == lv::FlashRoute::None;
    if (!refused)
        return true;
    Services::dialogs().showAlert({.message = controller.localizedString(kTransportRefusal),
                                   .buttons = {controller.localizedString(kOK)},
                                   .window = controller.window},
                                  [](int, const QString&) {});
    return false;
}

} // namespace

std::shared_ptr<MHIDDevice> MCommonFirmwareUpgradeWC::currentDevice() const { return m_devices.curDevice(); }

void MCommonFirmwareUpgradeWC::showStatusText(const QString& text)
{
    onMainQueue([text](MCommonFirmwareUpgradeWC& self) {
        {
            const std::lock_guard lock(self.m_statusMutex);
            self.m_statusLine.key = text;
            self.m_statusLine.text = self.localizedString(text);
        }
        if (self.statusChangedBlock)
            self.statusChangedBlock();
    });
}

void MCommonFirmwareUpgradeWC::loadListFirmware()
{
    const QUrl url = serverFile(kUpdateListName);
    const auto loaded = [](MCommonFirmwareUpgradeWC& self, const HttpClient::GetResult& result) {
        self.m_listRequest = {};
        if (!result.error.isEmpty()) {
            qCWarning(lvPages, "the firmware update list did not load: %s", qPrintable(result.error));
            self.updateShowStatusLab(QStringLiteral("获取列表异常"), true);
            return;
        }
        const std::shared_ptr<MHIDDevice> device = self.currentDevice();
        self.fimwares = device ? FirmwareChecks::parseUpdateList(result.body, device->displayName)
                               : std::vector<std::shared_ptr<MCommonFirmwareInfoModel>>();
        if (self.fimwares.empty()) {
            self.updateShowStatusLab(QStringLiteral("暂无可用固件"), true);
        } else {
            self.curSelect = 0;
            self.showStatusText(QString());
        }
        self.onMainQueue([](MCommonFirmwareUpgradeWC& later) {
            if (later.listChangedBlock)
                later.listChangedBlock();
        });
    };
    m_listRequest = Services::http().get(url, kListMaxBytes, whileAlive(weak_from_this(), loaded));
}

void MCommonFirmwareUpgradeWC::onlineUpgrade()
{
    if (!passesTransportGuard(*this, currentDevice(), false) || curSelect < 0)
        return;
    if (std::uint64_t(curSelect) >= fimwares.size()) {
        qCWarning(lvPages, "the selected firmware entry %lld is not in the list of %zu",
                  static_cast<long long>(curSelect), fimwares.size());
        return;
    }
    const std::shared_ptr<MCommonFirmwareInfoModel> entry = fimwares[std::size_t(curSelect)];
    binIndex = 0;
    enableUI(false);
    if (const std::optional<QString> error = checkFirmwareInfo(*entry)) {
        updateShowStatusLab(*error, true);
        return;
    }
    // A relative address in the list is taken inside the server's folder, and no address leaves it.
    const QUrl server = firmwareServer();
    const QUrl address = server.resolved(QUrl(entry->downloadURL));
    if (!liesInside(server, address)) {
        qCWarning(lvPages,
                  "the list entry's firmware address %s is outside the update server's folder %s; "
                  "not downloaded",
                  qPrintable(lv::forLog(address.toDisplayString())), qPrintable(lv::forLog(server.toDisplayString())));
        updateShowStatusLab(kDownloadOutsideServer, true);
        return;
    }
    updateShowStatusLab(QStringLiteral("正在下载固件"), false);
    downloadFirmwareWithURL(address, !entry->dontCheck);
}

void MCommonFirmwareUpgradeWC::inputUpgrade()
{
    if (!passesTransportGuard(*this, currentDevice(), false))
        return;
    const Dialogs::Alert alert{.message = localizedString(QStringLiteral("请输入固件名称")),
                               .buttons = {localizedString(kOK), localizedString(kCancel)},
                               .withTextField = true,
                               .window = window};
    const auto answered = [](MCommonFirmwareUpgradeWC& self, int button, const QString& text) {
        if (button != 0)
            return;
        if (const std::optional<QString> message = self.checkFirmwareName(text)) {
            self.showStatusText(*message);
            return;
        }
        const std::shared_ptr<MHIDDevice> device = self.currentDevice();
        if (!device) {
            self.updateShowStatusLab(kNoDevice, true);
            return;
        }
        self.binIndex = 0;
        const QUrl url = serverFile(QUrl::toPercentEncoding(text) + ".bin");
        self.downloadFirmwareWithURL(url, !FirmwareChecks::isTorla(*device));
    };
    Services::dialogs().showAlert(alert, whileAlive(weak_from_this(), answered));
}

void MCommonFirmwareUpgradeWC::firmwareUpgradeAction()
{
    if (!passesTransportGuard(*this, currentDevice(), true))
        return;
    const auto chosen = [](MCommonFirmwareUpgradeWC& self, const std::optional<QString>& path) {
        if (!path)
            return;
        self.enableUI(false);
        const QString baseName = QFileInfo(*path).completeBaseName();
        if (const std::optional<QString> error = self.checkFirmwareInfoWithName(baseName)) {
            self.updateShowStatusLab(*error, true);
            return;
        }
        const std::shared_ptr<MHIDDevice> device = self.currentDevice();
        if (!device) {
            self.updateShowStatusLab(kNoDevice, true);
            return;
        }
        // The Torla line is never flashed from a picked file: say so instead of leaving the controls off.
        if (FirmwareChecks::isTorla(*device)) {
            self.updateShowStatusLab(kTorlaLocalFile, true);
            return;
        }
        self.binIndex = 0;
        self.readFirmwareData(*path, false);
    };
    Services::dialogs().showOpenPanel({.extensions = {QStringLiteral("bin")}, .window = window},
                                      whileAlive(weak_from_this(), chosen));
}

std::optional<QString> MCommonFirmwareUpgradeWC::checkFirmwareInfo(const MCommonFirmwareInfoModel& info) const
{
    const std::shared_ptr<MHIDDevice> device = currentDevice();
    if (!device)
        return kNoDevice;
    return FirmwareChecks::checkFirmwareInfo(info, *device, lv::penNamesOf(*device));
}

std::optional<QString> MCommonFirmwareUpgradeWC::checkFirmwareName(const QString& name) const
{
    const std::shared_ptr<MHIDDevice> device = currentDevice();
    if (!device)
        return kNoDevice;
    return FirmwareChecks::checkFirmwareName(name, *device);
}

std::optional<QString> MCommonFirmwareUpgradeWC::checkFirmwareInfoWithName(const QString& fileBaseName) const
{
    const std::shared_ptr<MHIDDevice> device = currentDevice();
    if (!device)
        return kNoDevice;
    return FirmwareChecks::checkFirmwareInfoWithName(fileBaseName, *device, lv::penNamesOf(*device));
}

void MCommonFirmwareUpgradeWC::downloadFirmwareWithURL(const QUrl& url, bool check)
{
    const std::optional<QString> name = plainFileName(url);
    if (!name) {
        qCWarning(lvPages, "%s does not end in a plain file name; not downloaded",
                  qPrintable(lv::forLog(url.toDisplayString())));
        updateShowStatusLab(kUnsafeDownloadName, true);
        return;
    }
    const QString folder = Services::settingsPaths().documentsFolder();
    const QString destination = QDir(folder).filePath(*name);
    if (QFileInfo::exists(destination)) {
        // A copy is used again only as it would be flashed; an empty, cut or corrupt one is fetched anew.
        ImageFile copy = readImageFile(destination);
        const std::optional<QString> unusable = unusableCopy(copy, check);
        if (!unusable) {
            takeFirmwareData(std::move(*copy.bytes), check);
            return;
        }
        // What is not a file of ours to replace (a folder, a pipe, one the system will not give) stays as
        // it is, and the download with it: it could not be put in its place.
        if (!copy.bytes
            && (copy.fault == RegularFile::Fault::NotRegular || copy.fault == RegularFile::Fault::Unreadable)) {
            updateShowStatusLab(*unusable, true);
            return;
        }
        qCWarning(lvPages, "the downloaded firmware %s is not used (%s); fetching it again", qPrintable(destination),
                  qPrintable(*unusable));
        // One that went away since it was seen needs no removing.
        const bool gone = !copy.bytes && copy.fault == RegularFile::Fault::Missing;
        QFile stale(destination);
        if (!gone && !stale.remove()) {
            updateShowStatusLab(
                localizedString(kDownloadFailed)
                    + QStringLiteral("Could not remove the unusable copy %1: %2").arg(destination, stale.errorString()),
                true);
            return;
        }
    }
    // A fresh account may have no Documents folder yet.
    if (!QDir().mkpath(folder))
        qCWarning(lvPages, "could not make the Documents folder %s", qPrintable(folder));
    // A download of this image cut short (the program killed, the machine off) left its part beside it, up
    // to an image's size; it goes before the next one. The folder is the user's: nothing else there goes.
    lv::platform::FileAside::removeStale(folder, {*name});
    const auto downloaded = [destination, check](MCommonFirmwareUpgradeWC& self,
                                                 const HttpClient::DownloadResult& result) {
        self.m_download = {};
        if (!result.error.isEmpty()) {
            // The system's words stay for the details; a full disk is also said in the user's language.
            const QString headline = self.localizedString(kDownloadFailed)
                                   + (result.diskFull ? self.localizedString(kDiskFull) + QLatin1Char(' ') : QString());
            self.updateShowStatusLab(headline + result.error, true);
            return;
        }
        self.readFirmwareData(destination, check);
    };
    m_download = Services::http().download(url, destination, kImageMaxBytes, whileAlive(weak_from_this(), downloaded));
}

void MCommonFirmwareUpgradeWC::readFirmwareData(const QString& path, bool check)
{
    ImageFile file = readImageFile(path);
    if (!file.bytes) {
        updateShowStatusLab(file.refusal, true);
        return;
    }
    takeFirmwareData(std::move(*file.bytes), check);
}

void MCommonFirmwareUpgradeWC::takeFirmwareData(QByteArray data, bool check)
{
    firmwareData = std::move(data);
    if (const std::optional<QString> refusal = FirmwareImage::refusal(firmwareData)) {
        qCWarning(lvPages, "a firmware file of %lld bytes cannot be flashed",
                  static_cast<long long>(firmwareData.size()));
        firmwareData.clear();
        ulLastPackageLen = 0;
        maxPackag = 0;
        updateShowStatusLab(*refusal, true);
        return;
    }
    ulLastPackageLen = FirmwareImage::lastPackageLength(firmwareData);
    maxPackag = FirmwareImage::packageCount(firmwareData);
    if (check) {
        if (const std::optional<QString> failed = FirmwareImage::failedCheck(firmwareData)) {
            updateShowStatusLab(*failed, true);
            return;
        }
    }
    enterBoot();
}
