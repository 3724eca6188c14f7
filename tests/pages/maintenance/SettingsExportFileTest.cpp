/*
 * Checks SettingsExportFile. Its write puts one property list on disk, holding a device's document
 * under "pref" and the global settings under "setting". Its read loads such a file back into
 * Contents, or refuses it with a message that names the file and the reason. Contents::fitsModel
 * then decides whether a read document may go to a given model. The fixture writes raw bytes or
 * XML property lists into the fake platform's Documents folder, so read sees exactly what each
 * case sets up.
 */
#include "support/Models.h"

#include "common/core/PropertyList.h"
#include "common/core/TextLimits.h"
#include "pages/maintenance/SettingsExportFile.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefHandler.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace lv::test {
namespace {

using Contents = SettingsExportFile::Contents;

// Export files in the fake Documents folder.
class SettingsExportFileTest : public ::testing::Test {
protected:
    // The fake Documents folder may not exist yet, and the writes and reads below need it.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(platform.paths().documentsFolder())); }

    QString path(const QString& name) { return platform.paths().documentsFolder() + '/' + name; }
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Returns the full path, so a case can pass it to read and match it in the error.
        return file.fileName();
    }
    QString writeValue(const QString& name, const Value& value) { return writeBytes(name, PropertyList::toXml(value)); }

    platform::FakePlatform platform;
};

TEST_F(SettingsExportFileTest, TheFileHoldsTheDocumentAndTheGlobalSettingsAsTheirOwnFilesDo)
{
    MPrefHandler document;
    document.modelName = kModelKT202;
    // A key of a newer version that the document's own file held.
    document.fileDictionary = Dictionary{{"laterKey", QStringLiteral("kept")}};
    MPrefGlobalSetting global;
    global.skinIndex = 2;
    global.kjjEnable = true;
    global.pressureEnable = true;
    // The document goes out with the unknown key from its fileDictionary beside modelName. The
    // setting goes out with skinIndex and all four switches, those left unset written as false.
    // Keys come out sorted.
    ASSERT_TRUE(SettingsExportFile::write(path("KT202.lorvan"), document, global));

    QFile written(path("KT202.lorvan"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                               "<plist version=\"1.0\">\n"
                                               "<dict>\n"
                                               "\t<key>pref</key>\n"
                                               "\t<dict>\n"
                                               "\t\t<key>laterKey</key>\n"
                                               "\t\t<string>kept</string>\n"
                                               "\t\t<key>modelName</key>\n"
                                               "\t\t<string>KT202</string>\n"
                                               "\t</dict>\n"
                                               "\t<key>setting</key>\n"
                                               "\t<dict>\n"
                                               "\t\t<key>kjjEnable</key>\n"
                                               "\t\t<true/>\n"
                                               "\t\t<key>pressureEnable</key>\n"
                                               "\t\t<true/>\n"
                                               "\t\t<key>skinIndex</key>\n"
                                               "\t\t<integer>2</integer>\n"
                                               "\t\t<key>tipsEnable</key>\n"
                                               "\t\t<false/>\n"
                                               "\t\t<key>wheelEnable</key>\n"
                                               "\t\t<false/>\n"
                                               "\t</dict>\n"
                                               "</dict>\n"
                                               "</plist>\n");
}

TEST_F(SettingsExportFileTest, AFailedWriteLeavesWhatWasThere)
{
    const QString file = writeBytes("KT202.lorvan", "earlier");
    MPrefHandler document;
    MPrefGlobalSetting global;
    // The target folder does not exist, so write returns false. The same-named file already in
    // Documents keeps its bytes.
    EXPECT_FALSE(SettingsExportFile::write(path("missing folder/KT202.lorvan"), document, global));
    QFile earlier(file);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");
}

TEST_F(SettingsExportFileTest, WhatHoldsNoSettingsIsRefusedWithTheReason)
{
    // An empty reason matches any message, so for the empty and cut binary files only the file's
    // path in the error is checked. The long-text cases show that the message gives the dotted
    // place of the text, array indexes included.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"text", "not a property list at all", "XML property list"},
        {"empty", "", ""},
        {"cut binary", QByteArray("bplist00\xD1\x01\x02\x00", 12), ""},
        {"array", PropertyList::toXml(Array{Dictionary{{"pref", Dictionary{}}}}), "holds no dictionary"},
        {"other keys", PropertyList::toXml(Dictionary{{"Pref", Dictionary{}}, {"settings", Dictionary{}}}), "neither"},
        {"entries of other kinds", PropertyList::toXml(Dictionary{{"pref", "KT202"}, {"setting", Array{}}}),
         "\"pref\" is no dictionary"},
        {"a document of text beside good settings",
         PropertyList::toXml(Dictionary{{"pref", "KT202"}, {"setting", Dictionary{{"kjjEnable", true}}}}),
         "\"pref\" is no dictionary"},
        {"settings of another kind beside a good document",
         PropertyList::toXml(Dictionary{{"pref", Dictionary{{"tabletInfo_pref", Dictionary{}}}}, {"setting", Array{}}}),
         "\"setting\" is no dictionary"},
        {"a name far longer than any",
         PropertyList::toXml(Dictionary{
             {"pref",
              Dictionary{{"pen_kjj_pref",
                          Dictionary{{"mKJJs", Array{Dictionary{
                                                   {"mAppInfo",
                                                    Dictionary{{"appName", QString(4097, QLatin1Char('a'))}}}}}}}}}}}),
         "longer than 4096 characters, longer than any name or address, at pref.pen_kjj_pref.mKJJs.0.mAppInfo.appName"},
        {"a key far longer than any",
         PropertyList::toXml(Dictionary{{"setting", Dictionary{{QString(5000, QLatin1Char('k')), true}}}}),
         "at setting.kkkk"},
        {"a model that is no text",
         PropertyList::toXml(Dictionary{{"pref", Dictionary{{"modelName", 202}, {"tabletInfo_pref", Dictionary{}}}},
                                        {"setting", Dictionary{}}}),
         "names its model with something other than text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<Contents> read = SettingsExportFile::read(writeBytes(QString::fromUtf8(c.name), c.bytes));
        ASSERT_FALSE(read);
        // Each refusal names both the reason and the file it read.
        EXPECT_TRUE(read.error().contains(QString::fromUtf8(c.reason))) << read.error().toStdString();
        EXPECT_TRUE(read.error().contains(path(QString::fromUtf8(c.name)))) << "the file is named";
    }
    // A missing file is refused too; its message is not checked here.
    EXPECT_FALSE(SettingsExportFile::read(path("absent.lorvan")));
}

TEST_F(SettingsExportFileTest, TextsAsLongAsAPathMayBeAreRead)
{
    // Exactly TextLimits::kMaxImportedText characters are accepted, so that limit is inclusive.
    const QString longest(TextLimits::kMaxImportedText, QLatin1Char('p'));
    const Result<Contents> read =
        SettingsExportFile::read(writeValue("long.lorvan", Dictionary{{"pref", Dictionary{{"screenName", longest}}}}));
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read->pref->at("screenName").toString(), longest);
}

TEST(SettingsExportFileContents, ADocumentFitsTheModelItNamesOrAnyWhenItNamesNone)
{
    // The model name is compared as exact text, so "kt202" in lower case does not fit. A document
    // with no model name, with a model name that is not text, or no document at all fits any
    // model.
    const struct {
        const char* name;
        std::optional<Dictionary> pref;
        bool fitsKT202;
    } cases[] = {
        {"its own model", Dictionary{{"modelName", kModelKT202}}, true},
        {"another model", Dictionary{{"modelName", kModelKT205}}, false},
        {"a model of another case", Dictionary{{"modelName", QStringLiteral("kt202")}}, false},
        {"no model", Dictionary{{"screenName", QStringLiteral("HDMI-1")}}, true},
        {"a model that is no text", Dictionary{{"modelName", 202}}, true},
        {"no document", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the pref half is given; the setting half plays no part in the fit.
        EXPECT_EQ((Contents{c.pref, std::nullopt}.fitsModel(kModelKT202)), c.fitsKT202);
    }
    // prefModelName hands back the pref's model name as text.
    EXPECT_EQ((Contents{Dictionary{{"modelName", kModelKT205}}, std::nullopt}.prefModelName()), kModelKT205);
}

} // namespace
} // namespace lv::test
