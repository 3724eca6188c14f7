/*
 * Tests GioDesktopEntries, which reads desktop entry files into DesktopEntry values, lists the
 * installed ones, finds icons for files, and finds or launches installed applications by id. The
 * suite switches the data directories to the fixtures once, so every lookup sees the fixture
 * entries. The tests cover names per locale, ids derived from paths, and the refusal of unusable
 * input: the link and missing-program fixtures, folders, oversized files, pipes and malformed
 * bytes. They also check that lookup and launch take only ids found in applicationFolders.
 */
#include "linux/GioDesktopEntries.h"

#include "linux/DesktopEntryFixtures.h"
#include "platform/QtPrinters.h"
#include "support/PipeWithoutWriter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

using lv::platform::DesktopEntry;
using lv::platform::GioDesktopEntries;

namespace {

class GioDesktopEntriesTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so installed() and installedEntry see the fixture
    // folders.
    static void SetUpTestSuite() { fixtures::useFixtureDataDirs(); }

    GioDesktopEntries entries;
};

TEST_F(GioDesktopEntriesTest, ReadsNamesForTheLocaleAskedFor)
{
    struct Case {
        const char* locale;
        const char* localizedName;
    };
    // zh_CN and de by their own keys, de_AT through its language; fr has no translation.
    for (const Case& c :
         {Case{"zh_CN", "编辑器"}, Case{"de", "Bearbeiter"}, Case{"de_AT", "Bearbeiter"}, Case{"fr_FR", ""}}) {
        // Trace: de_AT has no key of its own and falls back to its language, giving "Bearbeiter".
        // fr_FR finds nothing and gets an empty localizedName, while name stays "Editor".
        const auto entry =
            entries.read(fixtures::entryPath("org.example.Editor.desktop"), QString::fromLatin1(c.locale));
        ASSERT_TRUE(entry) << c.locale;
        EXPECT_EQ(entry->localizedName, QString::fromUtf8(c.localizedName)) << c.locale;
        EXPECT_EQ(entry->name, QStringLiteral("Editor"));
        EXPECT_EQ(entry->executable, QStringLiteral("cat"));
    }
}

TEST_F(GioDesktopEntriesTest, ReadsTheEntryFields)
{
    const auto viewer = entries.read(fixtures::entryPath("org.example.Viewer.desktop"), {});
    ASSERT_TRUE(viewer);
    // An entry at the top of an applications folder takes its file name as its id.
    EXPECT_EQ(viewer->id, QStringLiteral("org.example.Viewer.desktop"));
    EXPECT_EQ(viewer->path, fixtures::entryPath("org.example.Viewer.desktop"));
    EXPECT_EQ(viewer->executable, QStringLiteral("/usr/bin/sleep"));
    EXPECT_EQ(viewer->startupWMClass, QStringLiteral("ExampleViewer"));
    // An absolute Icon is a file; a bare one is a theme name.
    EXPECT_EQ(viewer->icon.filePath, QStringLiteral("/usr/share/pixmaps/org.example.Viewer.png"));
    EXPECT_TRUE(viewer->icon.themeNames.isEmpty());

    const auto sheet = entries.read(fixtures::entryPath("example/sheet.desktop"), {});
    ASSERT_TRUE(sheet);
    // An entry in the subfolder example gets the id "example-sheet.desktop": the subfolder is
    // joined to the file name with '-'.
    EXPECT_EQ(sheet->id, QStringLiteral("example-sheet.desktop"));
    EXPECT_TRUE(sheet->icon.themeNames.contains(QStringLiteral("x-office-spreadsheet")));

    const auto nameless = entries.read(fixtures::entryPath("nameless.desktop"), QStringLiteral("de"));
    ASSERT_TRUE(nameless);
    // An entry without Name is still read; both of its names are simply empty.
    EXPECT_EQ(nameless->name, QString());
    EXPECT_EQ(nameless->localizedName, QString());
    EXPECT_EQ(nameless->executable, QStringLiteral("true"));
}

TEST_F(GioDesktopEntriesTest, GivesNoneForWhatIsNoApplicationEntry)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile large(dir.filePath(QStringLiteral("large.desktop")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.write("[Desktop Entry]\nType=Application\nName=Large\nExec=true\n");
    // Trace: a valid header followed by maxFileSize '#' bytes, so the file is larger than
    // maxFileSize by the length of the header.
    large.write(QByteArray(GioDesktopEntries::maxFileSize, '#'));
    large.close();
    // Chosen in the application chooser, a pipe is refused without waiting for a writer.
    const lv::test::PipeWithoutWriter pipe(dir.filePath(QStringLiteral("pipe.desktop")));
    ASSERT_TRUE(pipe.made());

    // In order: the example-link and missing-program fixtures, a folder, a file that does not
    // exist, the oversized file, the pipe, and an empty path. Each must give no entry.
    for (const QString& path :
         {fixtures::entryPath("example-link.desktop"), fixtures::entryPath("missing-program.desktop"),
          fixtures::entryPath("example"), fixtures::entryPath("no-such-entry.desktop"), large.fileName(), pipe.path(),
          QString()}) {
        EXPECT_FALSE(entries.read(path, {})) << qPrintable(path);
    }
    EXPECT_FALSE(pipe.hadToStepIn()) << "the pipe was waited on until the test's guard stood in as its writer";
}

TEST_F(GioDesktopEntriesTest, ParsesHostileBytesWithoutHarm)
{
    const QString path = QStringLiteral("/nowhere/odd.desktop");
    // The middle input's length, 17, is given explicitly so that the embedded zero byte is kept
    // instead of ending the literal. The last input has an Exec with an unterminated quote. All
    // three give no entry.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\xff\xfe\x00[Desktop Entry", 17),
                                    QByteArray("[Desktop Entry]\nType=Application\nName=A\nExec=\"unterminated\n")}) {
        EXPECT_FALSE(GioDesktopEntries::parse(bytes, path, QStringLiteral("de")));
    }
    // A name that is not UTF-8 is no name.
    const auto badName =
        GioDesktopEntries::parse("[Desktop Entry]\nType=Application\nName=\xc3\x28\nExec=true\n", path, {});
    ASSERT_TRUE(badName);
    // The entry itself still parses; only the name is dropped.
    EXPECT_EQ(badName->name, QString());

    const auto entry = GioDesktopEntries::parse("[Desktop Entry]\nType=Application\nName=A\nName[de]=B\nExec=true %u\n",
                                                path, QStringLiteral("de"));
    ASSERT_TRUE(entry);
    // The id is the file name even for a path outside any applications folder. An Exec carrying
    // the %u field code is accepted.
    EXPECT_EQ(entry->id, QStringLiteral("odd.desktop"));
    EXPECT_EQ(entry->localizedName, QStringLiteral("B"));
}

TEST_F(GioDesktopEntriesTest, ListsTheInstalledApplicationEntries)
{
    QStringList ids;
    for (const DesktopEntry& entry : entries.installed())
        ids.append(entry.id);
    // Sorted before comparing, so the order in which entries are listed does not matter. The link
    // and missing-program fixtures are expected to be absent.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"example-sheet.desktop", "nameless.desktop", "org.example.Editor.desktop",
                                "org.example.Viewer.desktop"}));
}

TEST_F(GioDesktopEntriesTest, IconsOfEntriesAndOtherFiles)
{
    EXPECT_TRUE(entries.iconForFile(fixtures::entryPath("org.example.Editor.desktop"))
                    .themeNames.contains(QStringLiteral("accessories-text-editor")));
    // A folder has its content type's icon (named as the machine's MIME database has it).
    EXPECT_FALSE(entries.iconForFile(fixtures::entryPath("example")).themeNames.isEmpty());
    // A path that does not exist gives a null icon, not an empty one.
    EXPECT_TRUE(entries.iconForFile(fixtures::entryPath("no-such-file")).isNull());
}

} // namespace

namespace {

TEST_F(GioDesktopEntriesTest, InstalledApplicationsAreFoundAndLaunchedByTheirIdOnly)
{
    const auto editor = entries.installedEntry(QStringLiteral("org.example.Editor.desktop"), QStringLiteral("de"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->path, fixtures::entryPath("org.example.Editor.desktop"));
    EXPECT_EQ(editor->localizedName, QStringLiteral("Bearbeiter"));
    const auto sheet = entries.installedEntry(QStringLiteral("example-sheet.desktop"), {});
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->path, fixtures::entryPath("example/sheet.desktop"));

    // A real entry file beside a downloaded settings file, outside the applications folders.
    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    QFile downloaded(downloads.filePath(QStringLiteral("lorvan-downloaded.desktop")));
    ASSERT_TRUE(downloaded.open(QIODevice::WriteOnly));
    downloaded.write("[Desktop Entry]\nType=Application\nName=Downloaded\nExec=true\n");
    downloaded.close();
    // Reading succeeds, so the refusals below come from where the file lies, not from its content.
    ASSERT_TRUE(entries.read(downloaded.fileName(), {})) << "GIO could read it";

    // In order: a bare file name outside the applications folders, an absolute path, a relative
    // path that climbs out with "..", the link and missing-program fixtures, and an id without
    // ".desktop". Each is refused both for lookup and for launch.
    for (const QString& id :
         {QStringLiteral("lorvan-downloaded.desktop"), downloaded.fileName(),
          QStringLiteral("../applications/nameless.desktop"), QStringLiteral("example-link.desktop"),
          QStringLiteral("missing-program.desktop"), QStringLiteral("org.example.Editor")}) {
        EXPECT_FALSE(entries.installedEntry(id, {})) << qPrintable(id);
        EXPECT_FALSE(entries.launchInstalled(id)) << qPrintable(id);
    }
    // Its program is `true`.
    EXPECT_TRUE(entries.launchInstalled(QStringLiteral("nameless.desktop")));

    const QStringList folders = GioDesktopEntries::applicationFolders();
    // cleanPath normalises the fixture directory, so the comparison does not fail on slashes or
    // dots.
    EXPECT_TRUE(folders.contains(QDir::cleanPath(fixtures::dataDir()) + QStringLiteral("/applications")))
        << qPrintable(folders.join(", "));
    EXPECT_FALSE(folders.contains(downloads.path()));
}

} // namespace
