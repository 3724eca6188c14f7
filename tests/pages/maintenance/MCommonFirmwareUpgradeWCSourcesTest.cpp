/*
 * Covers how MCommonFirmwareUpgradeWC gets an image before flashing: the online list and its
 * entries, a typed firmware name, a file picked from disk and a copy already in Documents. The
 * fixture installs a FakeHttpClient and FakeDialogs as platform services, prepares a device whose
 * chip, pen and model match goodEntry, and makes it current for a fresh controller. Tests serve
 * list and image answers, answer dialogs, then run the virtual scheduler and read the status line,
 * the requests the fake client recorded and the files left in Documents. A flash counts as started
 * once the state is EnteringBoot with the file loaded, which expectFlashStarted checks. One test
 * swaps in the real QtHttpClient against a loopback server.
 */
#include "device/MHIDManager.h"
#include "linux/QtHttpClient.h"
#include "pages/maintenance/MCommonFirmwareUpgradeWC.h"
#include "platform/QtPrinters.h"
#include "platform/fake/FakeDialogs.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FaultyDisk.h"
#include "simulator/SimulatedFirmwareImage.h"
#include "support/LoopbackServer.h"
#include "support/Models.h"
#include "support/PipeWithoutWriter.h"
#include "support/ProductDeviceRef.h"
#include "support/ProxyEnvironment.h"
#include "support/QtEventsUntil.h"
#include "support/RecordedMessages.h"
#include "support/ScopedServices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

using lv::platform::FakeDialogs;
using lv::platform::FakeHttpClient;
using lv::platform::FaultyDisk;
using lv::platform::Services;
using lv::test::kModelKT201;
using lv::test::kModelKT202;
using lv::test::kModelKT205;

namespace {

using lv::test::ProductDeviceRef;

// The built-in list address and an image address in the same server folder; list entries'
// addresses are resolved and checked against that folder.
const QUrl kList("https://update.lorvan.com/tablet/update.txt");
const QUrl kImageUrl("https://update.lorvan.com/tablet/files/KT201-CP3-P01-HV[None]-7.bin");
// The list is read up to 1 MiB.
constexpr std::int64_t kListCap = 1 << 20;
// The largest image: the 26-byte header plus 65536 packages of 1025 bytes, 67,174,426 bytes in
// all.
constexpr std::int64_t kImageCap = 26 + 65536LL * 1025;

const QString kNoFirmware = QStringLiteral("暂无可用固件");
const QString kListFailed = QStringLiteral("获取列表异常");
const QString kUseUsb = QStringLiteral("请使用USB连接再进行尝试");
const QString kDownloading = QStringLiteral("正在下载固件");
const QString kEnteringBoot = QStringLiteral("等待设备进入更新模式");
const QString kXor55 = QStringLiteral("固件XOR55错误");
const QString kUnsafeName = QStringLiteral("固件下载地址的文件名无效");
const QString kMissing = QStringLiteral("找不到所选的文件。");
const QString kNotRegular = QStringLiteral("所选的不是普通文件（而是文件夹、管道或设备），没有读取。");
const QString kTooLarge = QStringLiteral("固件文件过大");
const QString kTorlaLocalFile = QStringLiteral("此设备不支持本地固件文件更新，请使用在线更新或输入固件名称");
const QString kOutsideServer = QStringLiteral("固件下载地址不在更新服务器目录内");
const QString kDiskFull = QStringLiteral("磁盘已满，固件无法保存。");

QByteArray payload(qsizetype length)
{
    QByteArray bytes(length, '\0');
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = char(i * 13 + 5);
    return bytes;
}

// A list entry's members for the device's chip and pen, downloading kImageUrl.
QByteArray goodEntry() { return R"("cpu":3,"pen":1,"downloadURL":")" + kImageUrl.toEncoded() + "\""; }

// A valid image of three packages, and the same with one payload byte changed.
const QByteArray kImage = SimulatedFirmwareImage::make(payload(2100));
QByteArray corrupted()
{
    QByteArray image = kImage;
    // Byte 40 lies in the payload after the 26-byte header, so the header stays valid but the
    // image check fails.
    image[40] = char(image[40] + 1);
    return image;
}

// A KT201 in its application firmware on chip 3 ("CP3") with pen 1, whose product text asks for the
// chip and pen tests (F245), made current in the test's own device manager.
class SourcesTest : public ::testing::Test {
protected:
    SourcesTest()
    {
        // Only the HTTP client and dialogs are replaced; the other installed services stay, and
        // the previous set is restored in the destructor.
        Services::Set set = Services::installed();
        set.http = &http;
        set.dialogs = &dialogs;
        m_previous = Services::install(set);

        device->modelName = kModelKT201;
        device->displayName = kModelKT201;
        device->vpID = QStringLiteral("65520-513");
        device->cpu = 3;
        device->cpuType = {{QStringLiteral("3"), QStringLiteral("CP3")}};
        device->pen = 1;
        device->deviceVersion = QStringLiteral("1.5");
        device->deviceSystem = 1;
        // The product text carries the F245 the fixture's description refers to.
        device->deviceRefs = {std::make_shared<ProductDeviceRef>(QStringLiteral("KT201 (F245)"), 1048)};
        manager.setCurDevice(device);
        // The fixture's controller is built before the device is set, so the device is given to it
        // directly as well.
        controller->curDevice = device;
        controller->statusChangedBlock = [this] { ++statusChanges; };
        controller->listChangedBlock = [this] { ++listChanges; };
        run();
    }

    ~SourcesTest() override
    {
        // The controller goes before the services are restored, so its pending requests end
        // against the fakes it used.
        controller.reset();
        run();
        Services::install(m_previous);
    }

    void run() { platform.scheduler().runUntilIdle(); }
    QString documents() { return platform.paths().documentsFolder(); }
    QStringList documentFiles() { return QDir(documents()).entryList(QDir::Files | QDir::Hidden); }
    MCommonFirmwareUpgradeWC::StatusLine status() const { return controller->statusLine(); }

    void writeFile(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The list holding one entry for the device with `fields` (a JSON object's members).
    void serveList(const QByteArray& fields)
    {
        // A second model's entry comes first, so selection 0 shows that only the device's own
        // entries are listed.
        http.setAnswer(kList, {200, R"({"KT205":[{"title":"other"}],"KT201":[{"title":"1.02",)" + fields + "}]}"});
        controller->loadListFirmware();
        run();
        ASSERT_EQ(controller->curSelect, 0);
        // Forgets the list request, so later checks count only image requests.
        http.clearRequests();
    }

    // A fresh controller runs the online source on the list entry with `fields`; the server holds the
    // good image at kImageUrl.
    void upgradeFromEntry(const QByteArray& fields)
    {
        // A fresh controller per call keeps the state of an earlier case out of the next one.
        controller = MCommonFirmwareUpgradeWC::make(manager);
        serveList(fields);
        http.setAnswer(kImageUrl, {200, kImage});
        controller->onlineUpgrade();
        run();
    }

    // The good image was fetched from kImageUrl, once, and flashed.
    void expectFetchedAndFlashStarted()
    {
        ASSERT_EQ(http.requests().size(), 1u);
        EXPECT_EQ(http.requests()[0].url, kImageUrl);
        expectFlashStarted(kImage);
    }

    // Flashing has begun: the file was taken and the enter-boot request is out.
    void expectFlashStarted(const QByteArray& image)
    {
        EXPECT_EQ(status().key, kEnteringBoot);
        EXPECT_FALSE(status().controlsEnabled);
        EXPECT_EQ(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::EnteringBoot);
        EXPECT_EQ(controller->firmwareData, image);
        // kImage and its copies are 2100 payload bytes, 3 packages.
        EXPECT_EQ(controller->maxPackag, 3);
        EXPECT_EQ(controller->binIndex, 0);
    }

    lv::platform::FakePlatform platform;
    MHIDManager manager;
    FakeHttpClient http;
    FakeDialogs dialogs;
    std::shared_ptr<MHIDDevice> device = std::make_shared<MHIDDevice>();
    std::shared_ptr<MCommonFirmwareUpgradeWC> controller = MCommonFirmwareUpgradeWC::make(manager);
    int statusChanges = 0;
    int listChanges = 0;

private:
    Services::Set m_previous;
};

TEST_F(SourcesTest, ListOutcomes)
{
    const struct {
        const char* name;
        std::optional<FakeHttpClient::Answer> answer;
        std::size_t entries;
        QString statusKey;
    } cases[] = {
        {"entries", FakeHttpClient::Answer{200, R"({"KT201":[{"title":"a"},{"title":"b"}],"KT202":[{}]})"}, 2, {}},
        {"no entry for the device", FakeHttpClient::Answer{200, R"({"KT202":[{"title":"a"}]})"}, 0, kNoFirmware},
        {"not an array", FakeHttpClient::Answer{200, R"({"KT201":{"title":"a"}})"}, 0, kNoFirmware},
        {"not JSON", FakeHttpClient::Answer{200, "{\"KT201\":[{\"title\""}, 0, kNoFirmware},
        {"not UTF-8", FakeHttpClient::Answer{200, "{\"KT201\":[{\"title\":\"\xff\"}]}"}, 0, kNoFirmware},
        {"error status", FakeHttpClient::Answer{500, {}}, 0, kListFailed},
        {"no answer", std::nullopt, 0, kListFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller = MCommonFirmwareUpgradeWC::make(manager);
        controller->listChangedBlock = [this] { ++listChanges; };
        listChanges = 0;
        // A new fake client per case, so a case without an answer leaves the list request
        // unanswered.
        http = FakeHttpClient();
        if (c.answer)
            http.setAnswer(kList, *c.answer);
        // A known status beforehand shows whether the outcome replaced it: a successful list
        // clears it to an empty key.
        controller->updateShowStatusLab(QStringLiteral("before"), false);
        controller->loadListFirmware();
        run();
        ASSERT_EQ(http.requests().size(), 1u);
        EXPECT_EQ(http.requests()[0].url, kList);
        EXPECT_EQ(http.requests()[0].maxBytes, kListCap);
        EXPECT_EQ(controller->fimwares.size(), c.entries);
        EXPECT_EQ(controller->curSelect, c.entries ? 0 : -1);
        EXPECT_EQ(status().key, c.statusKey);
        EXPECT_EQ(status().isError, !c.statusKey.isEmpty());
        // Any 200 answer is listed, even one that yields no entries; errors and no answer change
        // nothing.
        EXPECT_EQ(listChanges, c.answer && c.answer->status == 200 ? 1 : 0);
    }
}

TEST_F(SourcesTest, TransportGuardAlertsAndStopsTheRefusedSources)
{
    const struct {
        lv::Transport transport;
        bool onlineAndTyped;
        bool localFile;
    } cases[] = {
        {lv::Transport::Usb, true, true},
        {lv::Transport::Ble, false, false},
        {lv::Transport::UsbBootLoader, true, false},
    };
    QObject updaterWindow;
    controller->window = &updaterWindow;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.transport));
        device->mTransport = c.transport;
        dialogs = FakeDialogs();
        controller->inputUpgrade();
        controller->firmwareUpgradeAction();
        // Each refused source adds one alert; an allowed typed name adds the alert asking for the
        // name.
        const std::size_t refusals = (c.onlineAndTyped ? 0 : 1) + (c.localFile ? 0 : 1);
        ASSERT_EQ(dialogs.alerts().size(), refusals + (c.onlineAndTyped ? 1 : 0));
        std::size_t refusalsSeen = 0;
        for (const auto& alert : dialogs.alerts()) {
            EXPECT_EQ(alert.window, &updaterWindow) << "the refusal and the question open over the updater";
            // Only the refusal alerts are checked for their single button and lack of a text
            // field.
            if (alert.message != kUseUsb)
                continue;
            ++refusalsSeen;
            EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("确定")});
            EXPECT_FALSE(alert.withTextField);
        }
        EXPECT_EQ(refusalsSeen, refusals);
        EXPECT_EQ(dialogs.openPanels().size(), c.localFile ? 1u : 0u);
    }
    // The refusal asks nothing more of the user.
    device->mTransport = lv::Transport::Ble;
    controller->curSelect = 0;
    dialogs = FakeDialogs();
    controller->onlineUpgrade();
    ASSERT_EQ(dialogs.alerts().size(), 1u);
    // Confirming the refusal must not go on to a download.
    EXPECT_TRUE(dialogs.answerAlert(0));
    run();
    EXPECT_TRUE(http.requests().empty());
    EXPECT_TRUE(status().controlsEnabled);
}

TEST_F(SourcesTest, OnlineEntryIsCheckedThenDownloadedWithItsCheckFlag)
{
    const QByteArray entry = goodEntry();
    const struct {
        const char* name;
        QByteArray fields;
        QByteArray image;
        QString finalKey;
    } cases[] = {
        {"checked and good", entry, kImage, kEnteringBoot},
        {"checked and corrupt", entry, corrupted(), kXor55},
        {"corrupt but not checked", entry + R"(,"dontCheck":true)", corrupted(), kEnteringBoot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy of an earlier case would be used without a request, so it is removed first.
        QFile::remove(QDir(documents()).filePath(kImageUrl.fileName()));
        controller = MCommonFirmwareUpgradeWC::make(manager);
        serveList(c.fields);
        http.setAnswer(kImageUrl, {200, c.image});
        // Set to a stale value to show onlineUpgrade restarts the packages at 0 before any answer.
        controller->binIndex = 5;
        controller->onlineUpgrade();
        EXPECT_EQ(controller->binIndex, 0);
        ASSERT_EQ(http.requests().size(), 1u);
        EXPECT_EQ(http.requests()[0].url, kImageUrl);
        EXPECT_EQ(http.requests()[0].maxBytes, kImageCap);
        EXPECT_EQ(http.requests()[0].destination, QDir(documents()).filePath("KT201-CP3-P01-HV[None]-7.bin"));
        // Queued before run(), so it checks the status while the download is still pending.
        platform.scheduler().mainQueue().async([this] {
            EXPECT_EQ(status().key, kDownloading);
            EXPECT_FALSE(status().controlsEnabled);
        });
        run();
        if (c.finalKey == kEnteringBoot) {
            expectFlashStarted(c.image);
        } else {
            EXPECT_EQ(status().key, c.finalKey);
            EXPECT_TRUE(status().isError);
            EXPECT_TRUE(status().controlsEnabled);
        }
    }
}

TEST_F(SourcesTest, FailedEntryCheckShowsItsMessageWithoutARequest)
{
    // Chip 4 differs from the device's 3, so the entry fails its check before any request.
    serveList(R"("cpu":4,"pen":1,"downloadURL":")" + kImageUrl.toEncoded() + "\"");
    controller->onlineUpgrade();
    run();
    EXPECT_TRUE(http.requests().empty());
    EXPECT_EQ(status().key, QStringLiteral("CPU类型错误！"));
    EXPECT_TRUE(status().isError);
    EXPECT_TRUE(status().controlsEnabled);

    // No entry selected: nothing at all.
    controller->curSelect = -1;
    controller->updateShowStatusLab(QStringLiteral("before"), false);
    controller->onlineUpgrade();
    run();
    EXPECT_TRUE(http.requests().empty());
    EXPECT_EQ(status().key, QStringLiteral("before"));
}

TEST_F(SourcesTest, FileAlreadyInDocumentsIsUsedWithoutARequest)
{
    // A good copy under the download's file name needs no request.
    writeFile(QDir(documents()).filePath("KT201-CP3-P01-HV[None]-7.bin"), kImage);
    serveList(goodEntry());
    controller->onlineUpgrade();
    run();
    EXPECT_TRUE(http.requests().empty());
    expectFlashStarted(kImage);
}

// An error status, and a success with an empty body, are failed downloads.
TEST_F(SourcesTest, ErrorStatusLeavesNoFileAndShowsDownloadFailedWithTheDescription)
{
    const struct {
        FakeHttpClient::Answer answer;
        QString words;
    } cases[] = {
        {{404, "not here"}, QStringLiteral("404")},
        {{200, {}}, QStringLiteral("has an empty body")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.words));
        serveList(goodEntry());
        http.setAnswer(kImageUrl, c.answer);
        controller->onlineUpgrade();
        run();
        ASSERT_EQ(http.requests().size(), 1u);
        EXPECT_TRUE(documentFiles().isEmpty());
        // The message starts with the failure prefix and names the cause and the server host.
        EXPECT_TRUE(status().key.startsWith(QStringLiteral("下载失败"))) << qPrintable(status().key);
        EXPECT_TRUE(status().key.contains(c.words)) << qPrintable(status().key);
        EXPECT_FALSE(status().key.contains(kDiskFull)) << "only a full disk is said to be full";
        EXPECT_TRUE(status().key.contains(QStringLiteral("update.lorvan.com"))) << qPrintable(status().key);
        EXPECT_TRUE(status().isError);
        EXPECT_TRUE(status().controlsEnabled);
    }
}

// A server that answers a part of the image (206) through the real client: even an entry whose image
// checks are off never gets to the tablet, and nothing of the part is kept.
TEST_F(SourcesTest, APartOfTheImageIsNeverFlashedEvenFromAnUncheckedEntry)
{
    // The real client asks the machine's proxy settings: none, so the server on this machine is reached.
    const lv::test::ProxyEnvironment noProxy;
    lv::test::LoopbackServer server;
    const QByteArray list =
        R"({"KT201":[{"title":"1.02","cpu":3,"pen":1,"downloadURL":"files/KT201-7.bin","dontCheck":true}]})";
    server.answer("/tablet/update.txt", lv::test::LoopbackServer::response("200 OK", list, list.size()));
    const QByteArray part = kImage.left(1050);
    server.answer("/tablet/files/KT201-7.bin",
                  "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-1049/2126\r\nContent-Length: 1050\r\n\r\n"
                      + part);
    platform.userDefaults().setValue(QStringLiteral("LVFirmwareServer"), server.url("/tablet/").toString());
    lv::platform::QtHttpClient real;
    Services::Set set = Services::installed();
    set.http = &real;
    const lv::test::ScopedServices installed(set);

    controller->loadListFirmware();
    // The real client answers on its own thread, so the scheduler is run until the list lands or
    // fails.
    EXPECT_TRUE(lv::test::waitFor([this] {
        run();
        return controller->curSelect == 0 || status().isError;
    }));
    EXPECT_EQ(controller->curSelect, 0) << qPrintable(status().key);
    controller->onlineUpgrade();
    run();
    EXPECT_EQ(status().key, kDownloading);
    EXPECT_TRUE(lv::test::waitFor([this] {
        run();
        return status().key != kDownloading;
    }));

    EXPECT_EQ(server.requestedPaths(), (QStringList{"/tablet/update.txt", "/tablet/files/KT201-7.bin"}));
    EXPECT_TRUE(status().key.startsWith(QStringLiteral("下载失败"))) << qPrintable(status().key);
    EXPECT_TRUE(status().key.contains(QStringLiteral("answered HTTP 206 (Partial Content)")))
        << qPrintable(status().key);
    EXPECT_TRUE(status().isError);
    EXPECT_TRUE(status().controlsEnabled);
    EXPECT_EQ(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::Idle);
    // The part never became the firmware data, even with the entry's checks off.
    EXPECT_TRUE(controller->firmwareData.isEmpty());
    EXPECT_TRUE(documentFiles().isEmpty()) << qPrintable(documentFiles().join(", "));
}

TEST_F(SourcesTest, DownloadThatCannotBeSavedSaysWhyAndTheNextAttemptFetchesAgain)
{
    const QString destination = QDir(documents()).filePath("KT201-CP3-P01-HV[None]-7.bin");
    serveList(goodEntry());
    http.setAnswer(kImageUrl, {200, kImage});
    // The fake disk fails at the sync step, as a full disk would.
    http.setDisk(std::make_shared<FaultyDisk>(FaultyDisk::Step::Sync));
    controller->onlineUpgrade();
    run();
    // The message names the full disk, the destination and the system's error text.
    EXPECT_TRUE(status().key.startsWith(QStringLiteral("下载失败") + kDiskFull)) << qPrintable(status().key);
    EXPECT_TRUE(status().key.contains(destination)) << qPrintable(status().key);
    EXPECT_TRUE(status().key.contains(QStringLiteral("No space left on device"))) << qPrintable(status().key);
    EXPECT_TRUE(status().isError);
    EXPECT_TRUE(status().controlsEnabled);
    EXPECT_TRUE(documentFiles().isEmpty()) << qPrintable(documentFiles().join(", "));

    // With a working disk the same entry downloads again, so the failed attempt left nothing that
    // counted as a copy.
    http.setDisk(lv::platform::FileAside::realDisk());
    controller->onlineUpgrade();
    run();
    EXPECT_EQ(http.requests().size(), 2u);
    expectFlashStarted(kImage);
}

// A download killed before its rename left its part in Documents; the next download of that image
// removes it. A part of a download under way in another copy of the program (changed just now), the
// part of another image and the user's own files, some named like parts, stay: the folder is the user's.
TEST_F(SourcesTest, PartsLeftByAKilledDownloadGoBeforeTheNextOne)
{
    // Same image name and a random suffix: the part a killed download leaves.
    const QString killed = QDir(documents()).filePath("KT201-CP3-P01-HV[None]-7.bin.part-0badc0de");
    const QString underWay = QDir(documents()).filePath("KT201-CP3-P01-HV[None]-7.bin.part-00c0ffee");
    const QStringList kept{"KT201-CP3-P01-HV[None]-5.bin.part-0badc0de", "letter.part-1", "photo.jpg.part-0000beef",
                           "thesis.docx.part-deadbeef"};
    for (const QString& path : QStringList{killed, underWay})
        writeFile(path, "part of something");
    for (const QString& name : kept)
        writeFile(QDir(documents()).filePath(name), "the user's");
    // Dated two minutes back; the part under way keeps its fresh date and is therefore kept.
    for (const QString& path : QStringList{killed} + kept) {
        const timespec longAgo{.tv_sec = std::time(nullptr) - 120, .tv_nsec = 0};
        const timespec times[2] = {longAgo, longAgo};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(QDir(documents()).filePath(path)).constData(), times, 0), 0);
    }
    upgradeFromEntry(goodEntry());
    expectFetchedAndFlashStarted();
    // Only the killed part of this image is gone; the other parts and the user's files stay, and
    // the new image is saved.
    EXPECT_EQ(documentFiles(),
              (QStringList{"KT201-CP3-P01-HV[None]-5.bin.part-0badc0de", "KT201-CP3-P01-HV[None]-7.bin",
                           "KT201-CP3-P01-HV[None]-7.bin.part-00c0ffee", "letter.part-1", "photo.jpg.part-0000beef",
                           "thesis.docx.part-deadbeef"}));
}

TEST_F(SourcesTest, CopyInDocumentsThatWouldNotBeFlashedIsFetchedAgain)
{
    const QString destination = QDir(documents()).filePath("KT201-CP3-P01-HV[None]-7.bin");
    const struct {
        const char* label;
        QByteArray copy;
    } cases[] = {
        {"empty", QByteArray()},
        {"header only", kImage.left(26)},
        {"corrupt", corrupted()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(destination, c.copy);
        upgradeFromEntry(goodEntry());
        expectFetchedAndFlashStarted();
    }
}

TEST_F(SourcesTest, CopyThatFailsOnlyTheSkippedChecksIsUsedWithoutARequest)
{
    writeFile(QDir(documents()).filePath("KT201-CP3-P01-HV[None]-7.bin"), corrupted());
    // With the entry's checks off the corrupt copy is acceptable, so no request is made.
    serveList(goodEntry() + R"(,"dontCheck":true)");
    controller->onlineUpgrade();
    run();
    EXPECT_TRUE(http.requests().empty());
    expectFlashStarted(corrupted());
}

TEST_F(SourcesTest, ListAddressesOutsideTheServerFolderAreRefused)
{
    // Each address leaves the server folder by a parent step, an encoded step, another host,
    // scheme, port, user or a folder whose name only starts the same.
    const char* const addresses[] = {
        "../x.bin",
        "/other/x.bin",
        "files/%2E%2E/%2E%2E/x.bin",
        "files/..%2F..%2Fx.bin",
        "https://elsewhere.example.com/tablet/x.bin",
        "http://update.lorvan.com/tablet/x.bin",
        "https://update.lorvan.com:8443/tablet/x.bin",
        "https://someone@update.lorvan.com/tablet/x.bin",
        "https://update.lorvan.com/tabletx/x.bin",
    };
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        upgradeFromEntry(R"("cpu":3,"pen":1,"downloadURL":")" + QByteArray(address) + "\"");
        EXPECT_EQ(status().key, kOutsideServer);
        EXPECT_TRUE(status().isError);
        EXPECT_TRUE(status().controlsEnabled);
        EXPECT_TRUE(http.requests().empty());
    }
    EXPECT_TRUE(documentFiles().isEmpty());

    // A relative address inside the folder is fetched from there.
    upgradeFromEntry(R"("cpu":3,"pen":1,"downloadURL":"files/../files/KT201-CP3-P01-HV[None]-7.bin")");
    expectFetchedAndFlashStarted();
}

TEST_F(SourcesTest, DownloadNamesThatAreNotPlainFileNamesAreRefused)
{
    // Each address ends in a name that is no plain file name for Documents: encoded separators,
    // parent steps, a hidden file, an empty name, a backslash or a null byte.
    const char* const addresses[] = {
        "https://update.lorvan.com/tablet/..%2F..%2F.config%2Fautostart.bin",
        "https://update.lorvan.com/tablet/files/..",
        "https://update.lorvan.com/tablet/files/%2E%2E",
        "https://update.lorvan.com/tablet/.hidden.bin",
        "https://update.lorvan.com/tablet/files/",
        "https://update.lorvan.com",
        "https://update.lorvan.com/tablet/a%5Cb.bin",
        "https://update.lorvan.com/tablet/a%00b.bin",
    };
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        controller = MCommonFirmwareUpgradeWC::make(manager);
        controller->downloadFirmwareWithURL(QUrl::fromEncoded(address), true);
        run();
        EXPECT_EQ(status().key, kUnsafeName);
        EXPECT_TRUE(status().isError);
        EXPECT_TRUE(status().controlsEnabled);
    }
    EXPECT_TRUE(http.requests().empty());
    EXPECT_TRUE(documentFiles().isEmpty());
}

TEST_F(SourcesTest, TypedNameFlow)
{
    const QString name = QStringLiteral("KT201-CP3-P01-HV[None]-v2 beta");
    const QUrl expected =
        QUrl::fromEncoded("https://update.lorvan.com/tablet/KT201-CP3-P01-HV%5BNone%5D-v2%20beta.bin");

    controller->inputUpgrade();
    ASSERT_EQ(dialogs.alerts().size(), 1u);
    EXPECT_EQ(dialogs.alerts()[0].message, QStringLiteral("请输入固件名称"));
    EXPECT_EQ(dialogs.alerts()[0].buttons, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    EXPECT_TRUE(dialogs.alerts()[0].withTextField);
    // Cancel, even with a good name typed.
    dialogs.answerAlert(1, name);
    run();
    EXPECT_TRUE(http.requests().empty());

    // A bad name: its message, the colour and the controls as they were.
    controller->updateShowStatusLab(QStringLiteral("before"), false);
    run();
    controller->inputUpgrade();
    dialogs.answerAlert(0, QStringLiteral("KT202-CP3-P01-HV[None]-1"));
    run();
    EXPECT_TRUE(http.requests().empty());
    EXPECT_EQ(status().key, QStringLiteral("设备与固件不匹配，请检咨询客服提供的固件是否有误"));
    EXPECT_FALSE(status().isError);
    EXPECT_FALSE(status().controlsEnabled);

    controller->binIndex = 9;
    controller->inputUpgrade();
    // The request goes out as soon as the name is confirmed, before the scheduler runs.
    dialogs.answerAlert(0, name);
    EXPECT_EQ(controller->binIndex, 0);
    ASSERT_EQ(http.requests().size(), 1u);
    // The name is resolved against the server folder with .bin added, its brackets and space
    // percent-encoded.
    EXPECT_EQ(http.requests()[0].url, expected);
    EXPECT_EQ(http.requests()[0].maxBytes, kImageCap);
    EXPECT_EQ(http.requests()[0].destination, QDir(documents()).filePath(name + ".bin"));
}

TEST_F(SourcesTest, TypedNameResolvesAgainstTheServerSettingAndSkipsChecksOnTorla)
{
    // The server setting replaces the built-in folder for typed names and for the list.
    platform.userDefaults().setValue(QStringLiteral("LVFirmwareServer"), QStringLiteral("http://127.0.0.1:8080/fw"));
    // A Torla display name turns the image checks off.
    device->displayName = QStringLiteral("Torla Display 15.6");
    const QUrl address("http://127.0.0.1:8080/fw/KT201-CP3-P01-HV%5BNone%5D-1.bin");
    http.setAnswer(address, {200, corrupted()});
    controller->inputUpgrade();
    dialogs.answerAlert(0, QStringLiteral("KT201-CP3-P01-HV[None]-1"));
    run();
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(http.requests()[0].url, address);
    // Flag NO: the corrupt file goes on to flashing.
    EXPECT_EQ(controller->firmwareData, corrupted());
    EXPECT_NE(status().key, kXor55);

    http.clearRequests();
    controller->loadListFirmware();
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(http.requests()[0].url, QUrl("http://127.0.0.1:8080/fw/update.txt"));
}

// Users set the server by hand in the defaults file while the page is open; the next request goes there.
TEST_F(SourcesTest, AServerSetByHandWhileThePageIsOpenIsTheOneRequested)
{
    controller->loadListFirmware();
    run();
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(http.requests()[0].url, kList);
    http.clearRequests();

    // Changed in the defaults file, not through the controller, while it is open.
    platform.userDefaults().setByHand(QStringLiteral("LVFirmwareServer"), QStringLiteral("http://127.0.0.1:8080/fw"));
    controller->loadListFirmware();
    run();
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(http.requests()[0].url, QUrl("http://127.0.0.1:8080/fw/update.txt"));
}

// A server address set by hand that is no full address takes the built-in server; the log line that says
// so shows the start of a long one, not all of it.
TEST_F(SourcesTest, AnUnusableServerSetByHandIsCutInTheLog)
{
    // 200000 characters, no usable address, so the built-in server is used.
    const QString unusable = QString(200000, QLatin1Char('x'));
    platform.userDefaults().setByHand(QStringLiteral("LVFirmwareServer"), unusable);
    const lv::test::RecordedMessages warnings(QtWarningMsg);
    controller->loadListFirmware();
    run();
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(http.requests()[0].url, kList);
    const QStringList said = warnings.linesWith(QStringLiteral("LVFirmwareServer"));
    ASSERT_EQ(said.size(), 1) << warnings.lines().join('\n').left(2000).toStdString();
    EXPECT_LT(said[0].size(), 1000);
    // The shortened line still gives the value's full length.
    EXPECT_TRUE(said[0].contains(QStringLiteral("200000"))) << "the cut value says how long it was";
}

TEST_F(SourcesTest, LocalFileFlow)
{
    const QString folder = platform.paths().configHome();
    const QString good = folder + "/picked/KT201-CP3-P01-HV[1.0^2.0]-v2.bin";
    writeFile(good, corrupted());

    controller->firmwareUpgradeAction();
    ASSERT_EQ(dialogs.openPanels().size(), 1u);
    EXPECT_EQ(dialogs.openPanels()[0].extensions, QStringList{"bin"});
    // Cancelling the panel changes nothing.
    dialogs.answerOpenPanel(std::nullopt);
    run();
    EXPECT_TRUE(status().controlsEnabled);
    EXPECT_TRUE(controller->firmwareData.isEmpty());

    // The file name names another model, so the pick is refused by its name.
    const QString otherModel = folder + "/picked/KT202-CP3-P01-HV[None]-v2.bin";
    writeFile(otherModel, kImage);
    controller->firmwareUpgradeAction();
    dialogs.answerOpenPanel(otherModel);
    run();
    EXPECT_EQ(status().key, QStringLiteral("设备类型错误！"));
    EXPECT_TRUE(status().isError);
    EXPECT_TRUE(status().controlsEnabled);
    EXPECT_TRUE(controller->firmwareData.isEmpty());

    // Flag NO: a picked file is tested by its name only.
    controller->binIndex = 4;
    controller->firmwareUpgradeAction();
    dialogs.answerOpenPanel(good);
    run();
    expectFlashStarted(corrupted());
    EXPECT_TRUE(http.requests().empty());
}

// Every pick that cannot be flashed is answered at once with its own message, and the updater goes on:
// the next good pick is flashed. A pipe is never waited on (PipeWithoutWriter says when it had to end a wait).
TEST_F(SourcesTest, LocalFilesThatCannotBeFlashedAreRefusedAndTheUpdaterStaysUsable)
{
    // Each case gets its own subfolder, so a pipe or folder of one case does not meet the next.
    const QString folder = platform.paths().configHome() + "/picked/";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = QStringLiteral("KT201-CP3-P01-HV[None]-v2.bin");
    enum class Kind { Missing, Pipe, Folder, Oversized, Contents };
    const struct {
        const char* label;
        Kind kind;
        QByteArray contents;
        bool torla;
        QString key;
    } cases[] = {
        {"missing", Kind::Missing, {}, false, kMissing},
        {"a pipe", Kind::Pipe, {}, false, kNotRegular},
        {"a folder", Kind::Folder, {}, false, kNotRegular},
        {"one byte over the largest image", Kind::Oversized, {}, false, kTooLarge},
        {"header only", Kind::Contents, kImage.left(26), false, QStringLiteral("固件文件为空")},
        {"empty", Kind::Contents, QByteArray(), false, QStringLiteral("固件文件为空")},
        {"on the Torla line", Kind::Contents, kImage, true, kTorlaLocalFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = folder + c.label + "/" + name;
        ASSERT_TRUE(QDir().mkpath(folder + c.label));
        std::optional<lv::test::PipeWithoutWriter> pipe;
        switch (c.kind) {
        case Kind::Missing:
            break;
        case Kind::Pipe:
            pipe.emplace(path);
            ASSERT_TRUE(pipe->made());
            break;
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        case Kind::Oversized: {
            // Sparse: refused by its size, never read.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // resize makes a sparse file of kImageCap + 1 bytes, one over the largest image,
            // refused by its size.
            ASSERT_TRUE(file.resize(kImageCap + 1));
            break;
        }
        case Kind::Contents:
            writeFile(path, c.contents);
            break;
        }
        // Only the Torla case runs under a Torla display name; a Torla device refuses local files.
        device->displayName = c.torla ? QStringLiteral("Torla Display 15.6") : kModelKT201;
        controller = MCommonFirmwareUpgradeWC::make(manager);
        controller->firmwareUpgradeAction();
        ASSERT_TRUE(dialogs.answerOpenPanel(path));
        run();
        EXPECT_EQ(status().key, c.key);
        EXPECT_TRUE(status().isError);
        EXPECT_TRUE(status().controlsEnabled);
        EXPECT_EQ(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::Idle);
        EXPECT_TRUE(controller->firmwareData.isEmpty());
        EXPECT_FALSE(pipe && pipe->hadToStepIn())
            << "the pipe was waited on until the test's guard stood in as its writer";

        // The good pick after each refusal shows the updater still flashes.
        device->displayName = kModelKT201;
        writeFile(folder + name, kImage);
        controller->firmwareUpgradeAction();
        ASSERT_TRUE(dialogs.answerOpenPanel(folder + name));
        run();
        expectFlashStarted(kImage);
    }
    // Every panel opened was answered.
    EXPECT_EQ(dialogs.showingPanelCount(), 0u);
    EXPECT_TRUE(http.requests().empty());
}

// A copy in the Documents folder that is no regular file is neither read, nor removed, nor replaced.
TEST_F(SourcesTest, ADownloadedCopyThatIsNoRegularFileIsLeftAloneAndSaysSo)
{
    ASSERT_TRUE(QDir().mkpath(documents()));
    const QString destination = QDir(documents()).filePath("KT201-CP3-P01-HV[None]-7.bin");
    {
        // A named pipe stands where the downloaded copy would be.
        const lv::test::PipeWithoutWriter pipe(destination);
        ASSERT_TRUE(pipe.made());
        upgradeFromEntry(goodEntry());
        EXPECT_EQ(status().key, kNotRegular);
        EXPECT_TRUE(status().isError);
        EXPECT_TRUE(status().controlsEnabled);
        EXPECT_TRUE(http.requests().empty());
        EXPECT_FALSE(pipe.hadToStepIn()) << "the pipe was waited on until the test's guard stood in as its writer";
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(destination).constData(), &info), 0);
        // The pipe is still there and still a pipe.
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    }
    ASSERT_TRUE(QFile::remove(destination));
    // A folder in the copy's place, with something inside.
    ASSERT_TRUE(QDir().mkpath(destination + "/inside"));
    upgradeFromEntry(goodEntry());
    EXPECT_EQ(status().key, kNotRegular);
    EXPECT_TRUE(http.requests().empty());
    EXPECT_TRUE(QFileInfo::exists(destination + "/inside"));
}

// The controller's requests go with it: the download is cancelled and leaves nothing in Documents.
TEST_F(SourcesTest, AnswersAfterTheControllerIsGoneDoNothing)
{
    // A name question, an open panel, a download and a list request are all left pending.
    controller->inputUpgrade();
    controller->firmwareUpgradeAction();
    http.setAnswer(kImageUrl, {200, kImage});
    controller->downloadFirmwareWithURL(kImageUrl, true);
    http.setAnswer(kList, {200, R"({"KT201":[{"title":"a"}]})"});
    controller->loadListFirmware();
    const std::weak_ptr<MCommonFirmwareUpgradeWC> weak = controller;
    controller.reset();
    // Pending requests and dialogs hold no strong reference to the controller.
    EXPECT_TRUE(weak.expired());
    // Answers arriving after the controller is gone start nothing.
    dialogs.answerAlert(0, QStringLiteral("KT201-CP3-P01-HV[None]-1"));
    dialogs.answerOpenPanel(QStringLiteral("/nonexistent/KT201-CP3-P01-HV[None]-1.bin"));
    run();
    // Only the two requests made while it lived, both cancelled.
    ASSERT_EQ(http.requests().size(), 2u);
    EXPECT_TRUE(http.requests()[0].cancelled);
    EXPECT_TRUE(http.requests()[1].cancelled);
    EXPECT_TRUE(documentFiles().isEmpty()) << qPrintable(documentFiles().join(", "));
}

} // namespace
