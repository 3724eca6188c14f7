#include "platform/KeptAside.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cerrno>
#include <cstring>

using lv::platform::KeptAside;

namespace {

class KeptAsideTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    static void writeBytes(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }
    static QByteArray bytesOf(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>");
    }
    QStringList copyNames() const
    {
        QStringList names;
        for (const QString& copy : KeptAside::copies(path))
            names << QFileInfo(copy).fileName();
        return names;
    }

    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral(".KT202"));
    // One millisecond that every copy below is kept in, as a fast machine would.
    const QDateTime instant = QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0, 123), QTimeZone::utc());
};

// The oldest copies are removed while copies are still kept in the same millisecond: each new copy is
// named above the ones left, so the newest five always stay.
TEST_F(KeptAsideTest, CopiesOfOneMillisecondSortInKeepingOrderAndTheNewestFiveStay)
{
    for (int i = 0; i < 9; ++i) {
        writeBytes(path, "damaged " + QByteArray::number(i));
        ASSERT_TRUE(KeptAside::keep(path, QStringLiteral("unreadable"), instant));
        ASSERT_FALSE(QFileInfo::exists(path));
    }
    const QString stamp = QStringLiteral(".KT202.corrupt-20261214T120000.123Z");
    EXPECT_EQ(copyNames(),
              (QStringList{stamp + "-004", stamp + "-005", stamp + "-006", stamp + "-007", stamp + "-008"}));
    const QStringList copies = KeptAside::copies(path);
    for (int i = 0; i < copies.size(); ++i)
        EXPECT_EQ(bytesOf(copies[i]), "damaged " + QByteArray::number(i + 4)) << "oldest first";
}

// Names written before, in the same format: a bare name counts as the first of its millisecond, and a
// later millisecond starts bare again.
TEST_F(KeptAsideTest, NumberingContinuesAboveTheHighestCopyOfThatMillisecond)
{
    const QString stamp = QStringLiteral(".KT202.corrupt-20261214T120000.123Z");
    writeBytes(folder.filePath(stamp + "-002"), "kept before");
    writeBytes(path, "damaged");
    ASSERT_TRUE(KeptAside::keep(path, QStringLiteral("unreadable"), instant));
    writeBytes(path, "damaged later");
    ASSERT_TRUE(KeptAside::keep(path, QStringLiteral("unreadable"), instant.addMSecs(1)));
    EXPECT_EQ(copyNames(),
              (QStringList{stamp + "-002", stamp + "-003", QStringLiteral(".KT202.corrupt-20261214T120000.124Z")}));
}

// Files of the user's beside a damaged file that merely start like its copies are neither counted among
// the five kept nor removed, nor do they move the numbering. The file's own name is read as it is, never
// as a pattern.
TEST_F(KeptAsideTest, OnlyNamesOfTheFormKeptAreCopies)
{
    const struct {
        QString file;
        QStringList othersAlike;
    } cases[] = {
        {QStringLiteral("userDefaults.ini"), {}},
        {QStringLiteral("KT[1].ini"), {QStringLiteral("KT1.ini.corrupt-20200101T000000.000Z")}},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(qPrintable(damaged.file));
        const QString corrupt = damaged.file + QStringLiteral(".corrupt-");
        const QString stamp = corrupt + QStringLiteral("20261214T120000.123Z");
        const QStringList users = damaged.othersAlike
                                + QStringList{corrupt + "0-my-notes.txt",
                                              corrupt + "20200101T000000.000Z (copy)",
                                              corrupt,
                                              corrupt + "2020-01-01",
                                              corrupt + "20200101T000000.000",
                                              stamp + "-0009",
                                              stamp + "-000",
                                              stamp + "-notes",
                                              "old-" + damaged.file + ".corrupt-20200101T000000.000Z"};
        for (const QString& name : users)
            writeBytes(folder.filePath(name), "the user's");
        const QStringList keptBefore{corrupt + "20200101T000000.000Z", corrupt + "20200101T000000.000Z-001",
                                     corrupt + "20200101T000000.000Z-002", corrupt + "20210101T000000.000Z",
                                     corrupt + "20220101T000000.000Z"};
        for (const QString& name : keptBefore)
            writeBytes(folder.filePath(name), "kept before");

        const QString file = folder.filePath(damaged.file);
        writeBytes(file, "damaged");
        ASSERT_TRUE(KeptAside::keep(file, QStringLiteral("unreadable"), instant));
        QStringList names;
        for (const QString& copy : KeptAside::copies(file))
            names << QFileInfo(copy).fileName();
        EXPECT_EQ(names, keptBefore.mid(1) + QStringList{stamp}) << qPrintable(names.join(QStringLiteral(", ")));
        EXPECT_EQ(bytesOf(folder.filePath(stamp)), "damaged");
        for (const QString& name : users)
            EXPECT_EQ(bytesOf(folder.filePath(name)), "the user's") << qPrintable(name);
    }
}

// A name the file system refuses is logged with the system's reason and the file stays where it was.
TEST_F(KeptAsideTest, AFailedRenameSaysWhyAndLeavesTheFile)
{
    // With the suffix the name outgrows what a folder entry may hold, whoever runs the test.
    const QString longPath = folder.filePath(QString(240, QLatin1Char('k')));
    writeBytes(longPath, "damaged");
    const lv::test::RecordedMessages warnings(QtWarningMsg);
    EXPECT_FALSE(KeptAside::keep(longPath, QStringLiteral("it holds no dictionary"), instant));
    const QStringList lines = warnings.linesWith(QStringLiteral("cannot keep the damaged"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))))
        << qPrintable(lines.first());
    EXPECT_TRUE(lines.first().contains(QStringLiteral("it holds no dictionary")));
    EXPECT_EQ(bytesOf(longPath), "damaged");
}

} // namespace
