/*
 * Tests check that QtToolkitTranslations switches the labels of Qt's own standard buttons between
 * languages and removes its translation when it is destroyed. Each check builds a fresh button box
 * or message box and reads a button's label, so it sees whichever translation is installed at that
 * moment. English labels are captured before any change and compared after switching back. Chinese
 * cases need Qt's qtbase Chinese file; the first test is skipped without it.
 */
#include "linux/QtToolkitTranslations.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

using lv::platform::QtToolkitTranslations;

namespace {

// A new box is built on every call, so the label follows the translation installed now rather than
// one read earlier.
QString okText()
{
    const QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Ok)->text();
}

QString messageBoxYesText()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("m"),
                    QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text();
}

// Looks only in Qt's own translations path for the qtbase Chinese file.
bool chineseTranslationInstalled()
{
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm"));
}

} // namespace

TEST(QtToolkitTranslationsTest, QtsStandardButtonsFollowEachLanguageChange)
{
    const QString english = okText();
    const QString englishYes = messageBoxYesText();
    if (!chineseTranslationInstalled())
        GTEST_SKIP() << "Qt's Chinese translation (qt6-translations-l10n) is not installed";
    QtToolkitTranslations translations;
    translations.useLanguage(QStringLiteral("zh-Hans"));
    EXPECT_TRUE(translations.translating());
    EXPECT_EQ(okText(), QStringLiteral("确定"));
    EXPECT_EQ(messageBoxYesText(), QStringLiteral("是(&Y)"));

    translations.useLanguage(QStringLiteral("en"));
    // English counts as not translating, so switching to it must drop the Chinese text and give
    // back the labels captured at the start.
    EXPECT_FALSE(translations.translating()) << "English is Qt's own";
    EXPECT_EQ(okText(), english);
    EXPECT_EQ(messageBoxYesText(), englishYes);

    translations.useLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(okText(), QStringLiteral("确定"));
}

TEST(QtToolkitTranslationsTest, ALanguageWithoutTranslationLeavesQtsEnglish)
{
    const QString english = okText();
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    {
        // The empty temporary folder holds no translation files, so asking for zh-Hans finds
        // nothing and the English labels stay.
        QtToolkitTranslations translations(empty.path());
        translations.useLanguage(QStringLiteral("zh-Hans"));
        EXPECT_FALSE(translations.translating());
        EXPECT_EQ(okText(), english);
        // An empty language name must also leave English in place.
        translations.useLanguage(QString());
        EXPECT_EQ(okText(), english);
    }
    if (!chineseTranslationInstalled())
        return;
    {
        QtToolkitTranslations translations;
        translations.useLanguage(QStringLiteral("zh-Hans"));
        ASSERT_TRUE(translations.translating());
    }
    // Checked after the scope has ended: destroying the object must take away the translation it
    // installed.
    EXPECT_EQ(okText(), english) << "the translation goes with its owner";
}
