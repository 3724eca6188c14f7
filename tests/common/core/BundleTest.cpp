/*
 * Tests Bundle: how the data folder is located, and how plists, nibs, strings tables, image paths
 * and named colours are read from it. Each fixture builds a bundle file by file in a temporary
 * directory. It saves the data-folder environment variable in SetUp and restores it in TearDown,
 * because locate reads it. Missing, corrupt or unsafely named resources must come back empty
 * rather than fail. The last test checks the bundle located for the test run.
 */
#include "common/core/Bundle.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

const char* const kDataDir = lv::Bundle::kDataDirEnvironment;

// Wraps a body in the XML plist header and root element, so each test writes only the part it
// cares about.
QByteArray plistOf(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
         + body + "\n</plist>\n";
}

// A bundle folder in a temporary directory, filled file by file; the environment variable is put
// back as it was afterwards.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The variable's absence is recorded separately from an empty value, so TearDown can unset
        // it rather than set it to empty.
        m_savedDataDir = qEnvironmentVariableIsSet(kDataDir) ? std::optional(qgetenv(kDataDir)) : std::nullopt;
    }

    void TearDown() override
    {
        if (m_savedDataDir)
            qputenv(kDataDir, *m_savedDataDir);
        else
            qunsetenv(kDataDir);
    }

    QString root() const { return m_dir.path(); }

    // Creates any missing parent folders first. An ASSERT here ends only this helper, not the
    // test.
    void write(const QString& relativePath, const QByteArray& bytes)
    {
        const QString path = root() + u'/' + relativePath;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QString makeFolder(const QString& name)
    {
        const QString path = root() + u'/' + name;
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    QTemporaryDir m_dir;
    std::optional<QByteArray> m_savedDataDir;
};

// The fallback locate is expected to return: a share folder one level above the executable's
// folder, path cleaned.
QString besideExecutable()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/lorvan-tablet"));
}

// The lookup order: a given folder that exists, cleaned so "given/./" matches "given"; then the
// environment variable's folder if it exists; then the folder beside the executable. A missing
// given folder falls through to the next choice.
TEST_F(BundleTest, LocatesInTheStatedOrder)
{
    const QString given = makeFolder("given");
    const QString fromEnvironment = makeFolder("environment");
    const QString missing = root() + QStringLiteral("/missing");
    // The build copies the bundle beside the test binaries, as an installation would.
    ASSERT_TRUE(QFileInfo(besideExecutable()).isDir());

    qputenv(kDataDir, fromEnvironment.toUtf8());
    EXPECT_EQ(lv::Bundle::locate(given), given);
    EXPECT_EQ(lv::Bundle::locate(given + QStringLiteral("/./")), given);
    EXPECT_EQ(lv::Bundle::locate(missing), fromEnvironment);
    EXPECT_EQ(lv::Bundle::locate(), fromEnvironment);

    qputenv(kDataDir, missing.toUtf8());
    // An environment variable that names a missing folder is skipped like a missing given folder.
    EXPECT_EQ(lv::Bundle::locate(missing), besideExecutable());
    EXPECT_EQ(lv::Bundle::locate(given), given);

    qunsetenv(kDataDir);
    EXPECT_EQ(lv::Bundle::locate(), besideExecutable());
}

TEST_F(BundleTest, SetMainReplacesTheMainBundle)
{
    const QString before = lv::Bundle::main().root();
    // The main bundle is shared state, so the test puts the previous root back before it ends.
    lv::Bundle::setMain(root());
    EXPECT_EQ(lv::Bundle::main().root(), root());
    lv::Bundle::setMain(before);
    EXPECT_EQ(lv::Bundle::main().root(), before);
}

// Plists are read from plist/ and nibs from nibs/. Strings come from
// <language>.lproj/<table>.strings, and the table defaults to Language when no name is given.
// Images prefer png, then svg, then jpg: "both" gives png, "vector" gives svg over jpg, and
// "photo" gives jpg.
TEST_F(BundleTest, ReadsResourcesByName)
{
    write("plist/MContentTab.plist", plistOf("<array><string>one</string></array>"));
    write("nibs/MBoard.plist", plistOf("<dict><key>w</key><integer>-3</integer></dict>"));
    write("fr.lproj/Language.strings", "\"确定\" = \"Valider\";");
    write("fr.lproj/Other.strings", "\"a\" = \"b\";");
    write("images/both.png", "png");
    write("images/both.svg", "svg");
    write("images/vector.svg", "svg");
    write("images/vector.jpg", "jpg");
    write("images/photo.jpg", "jpg");
    const lv::Bundle bundle(root());

    EXPECT_EQ(bundle.plist("MContentTab"), lv::Value(lv::Array{lv::Value("one")}));
    EXPECT_EQ(bundle.nib("MBoard"), lv::Value(lv::Dictionary{{"w", lv::Value(-3)}}));

    const std::optional<lv::StringsTable> language = bundle.strings("fr");
    ASSERT_TRUE(language);
    EXPECT_EQ(language->value("确定"), "Valider");
    const std::optional<lv::StringsTable> other = bundle.strings("fr", "Other");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->value("a"), "b");

    EXPECT_EQ(bundle.imagePath("both"), root() + "/images/both.png");
    EXPECT_EQ(bundle.imagePath("vector"), root() + "/images/vector.svg");
    EXPECT_EQ(bundle.imagePath("photo"), root() + "/images/photo.jpg");
}

TEST_F(BundleTest, MissingResourcesGiveNone)
{
    makeFolder("plist");
    makeFolder("images");
    makeFolder("en.lproj");
    // A bundle whose folders exist but are empty, and one with an empty root, must both report
    // every resource as absent.
    for (const lv::Bundle& bundle : {lv::Bundle(root()), lv::Bundle(QString())}) {
        SCOPED_TRACE(bundle.root().toStdString());
        EXPECT_FALSE(bundle.plist("MHIDSupportDevices"));
        EXPECT_FALSE(bundle.nib("MBoard"));
        EXPECT_FALSE(bundle.strings("en"));
        EXPECT_FALSE(bundle.strings("ja"));
        EXPECT_TRUE(bundle.imagePath("logo").isEmpty());
        EXPECT_FALSE(bundle.namedColor("HighlightColor"));
    }
}

// Names with path separators, parent references, an embedded NUL or no characters at all are
// refused. Dots inside a name, as in "icon.small", are allowed.
TEST_F(BundleTest, UnsafeNamesAreRefused)
{
    // Each of these would find a file if it were spliced into the path unchecked.
    write("x.plist", plistOf("<true/>"));
    write("plist/a/b.plist", plistOf("<true/>"));
    write("plist/a\\b.plist", plistOf("<true/>"));
    write("nibs/a/b.plist", plistOf("<true/>"));
    write("x.png", "png");
    write("images/a/b.png", "png");
    write("en.lproj/a/b.strings", "\"a\" = \"b\";");
    write("a/b.lproj/Language.strings", "\"a\" = \"b\";");
    const lv::Bundle bundle(root());

    // The length of 3 keeps the embedded NUL in the name rather than ending the string at it.
    const QString names[] = {"../x", "a/b", "a\\b", "", QString::fromUtf16(u"a\0b", 3), "..", "a/../x"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(lv::Bundle::isSafeName(name));
        EXPECT_FALSE(bundle.plist(name));
        EXPECT_FALSE(bundle.nib(name));
        EXPECT_FALSE(bundle.strings(name));
        EXPECT_FALSE(bundle.strings("en", name));
        EXPECT_TRUE(bundle.imagePath(name).isEmpty());
    }
    EXPECT_TRUE(lv::Bundle::isSafeName("MPref_T503"));
    EXPECT_TRUE(lv::Bundle::isSafeName("zh-Hans"));
    EXPECT_TRUE(lv::Bundle::isSafeName("icon.small"));
}

TEST_F(BundleTest, CorruptFilesGiveNone)
{
    // A truncated XML plist, a truncated binary plist and a colours file that is not a plist at
    // all.
    write("plist/Broken.plist", "<?xml version=\"1.0\"?><plist><dict><key>a</key>");
    write("nibs/Broken.plist", QByteArray("bplist00\xD1\x01\x02\x00", 12));
    write("colors/NamedColors.plist", "not a property list");
    const lv::Bundle bundle(root());
    EXPECT_FALSE(bundle.plist("Broken"));
    EXPECT_FALSE(bundle.nib("Broken"));
    EXPECT_FALSE(bundle.namedColor("HighlightColor"));
}

TEST_F(BundleTest, StringsTableWithABrokenLineKeepsTheRest)
{
    // The middle line has no "=", so it is dropped. The table keeps the two well-formed entries,
    // and "c" is still read after the broken line.
    write("en.lproj/Language.strings", "\"a\" = \"1\";\n\"b\" \"2\";\n\"c\" = \"3\";\n");
    const std::optional<lv::StringsTable> table = lv::Bundle(root()).strings("en");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 2);
    EXPECT_EQ(table->value("c"), "3");
}

// Only "#" followed by exactly 6 or 8 hex digits is accepted, with no sign, space or missing hash.
// Six digits give full alpha: #0A141E gives 10, 20, 30, 255. Eight digits add an alpha pair: 80
// gives 128.
TEST_F(BundleTest, NamedColorsAreReadStrictly)
{
    write("colors/NamedColors.plist", plistOf("<dict>"
                                              "<key>Opaque</key><string>#0A141E</string>"
                                              "<key>Spaced</key><string>#0A 141E</string>"
                                              "<key>WithAlpha</key><string>#0a141e80</string>"
                                              "<key>Short</key><string>#12345</string>"
                                              "<key>Long</key><string>#1234567</string>"
                                              "<key>NotHex</key><string>#GG0000</string>"
                                              "<key>Signed</key><string>#+A141E</string>"
                                              "<key>NoHash</key><string>0A141E</string>"
                                              "<key>Word</key><string>red</string>"
                                              "<key>Number</key><integer>255</integer>"
                                              "</dict>"));
    const lv::Bundle bundle(root());

    const struct {
        const char* name;
        std::optional<lv::NamedColor> expected;
    } cases[] = {
        {"Opaque", lv::NamedColor{10, 20, 30, 255}},
        {"WithAlpha", lv::NamedColor{10, 20, 30, 128}},
        {"Spaced", std::nullopt},
        {"Short", std::nullopt},
        {"Long", std::nullopt},
        {"NotHex", std::nullopt},
        {"Signed", std::nullopt},
        {"NoHash", std::nullopt},
        {"Word", std::nullopt},
        {"Number", std::nullopt},
        {"Absent", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bundle.namedColor(c.name), c.expected);
    }
}

TEST(ShippedBundle, HasTheNamedColoursAndBothStringsTables)
{
    // This test needs the test run to point the environment variable at the shipped bundle.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty(lv::Bundle::kDataDirEnvironment));
    const lv::Bundle bundle(lv::Bundle::locate());

    for (const char* name :
         {"HighlightColor", "HighlightColor2", "HighlightColor3", "HighlightColor4", "HighlightColor5", "BgColor2"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(bundle.namedColor(name));
    }

    const std::optional<lv::StringsTable> english = bundle.strings("en");
    const std::optional<lv::StringsTable> chinese = bundle.strings("zh-Hans");
    ASSERT_TRUE(english);
    ASSERT_TRUE(chinese);
    EXPECT_EQ(english->value("确定"), "OK");
    EXPECT_GT(chinese->size(), 0);
    for (const QString& key : chinese->keys()) {
        SCOPED_TRACE(key.toStdString());
        // Chinese keys are their own Chinese text; the engine's named keys and the about page's addresses are not.
        if (!key.startsWith("MKeyEvent_") && !key.endsWith("URL")) {
            EXPECT_EQ(chinese->value(key), key);
        }
        EXPECT_TRUE(english->contains(key));
    }
    // Every Chinese key is in the English table, and both tables have the same size, so the two
    // tables have exactly the same keys.
    EXPECT_EQ(english->size(), chinese->size());
}

} // namespace
