/*
 * Tests a bounded file reader. It returns either the whole contents or a failure that gives a
 * fault kind and a message naming the path. A temporary folder holds what each test needs. The
 * cases cover a missing path, a pipe, a folder, a file over the limit, and a good file that can't
 * be opened while descriptors run out.
 */
#include "platform/RegularFile.h"
#include "support/NoFreeDescriptors.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using lv::platform::RegularFile;

class RegularFileTest : public ::testing::Test {
protected:
    // Stops a test before any path is made in a folder that could not be created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString fileWith(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // An expectation rather than an assertion, since the helper returns a value; a failed open
        // is reported and the path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(RegularFileTest, AFileWithinTheLimitIsReadWhole)
{
    // Ten bytes against a limit of 10: a file exactly at the limit is read whole.
    const RegularFile::Read read = RegularFile::read(fileWith("a", "0123456789"), 10);
    ASSERT_TRUE(read.bytes);
    EXPECT_EQ(*read.bytes, "0123456789");
}

// Each reason nothing is read, from the real thing at the path.
TEST_F(RegularFileTest, EachFaultIsToldApart)
{
    const QString missing = dir.filePath("missing");
    const QString fifo = dir.filePath("fifo");
    // A pipe with no writer: a plain open would wait for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Eleven bytes against the limit of 10, one over, so the message is expected to give both
    // sizes.
    const QString large = fileWith("large", QByteArray(11, 'x'));

    const struct {
        QString path;
        RegularFile::Fault fault;
        const char* said;
    } cases[] = {
        {missing, RegularFile::Fault::Missing, "No such file"},
        {fifo, RegularFile::Fault::NotRegular, "not a regular file"},
        {folder, RegularFile::Fault::NotRegular, "not a regular file"},
        {large, RegularFile::Fault::TooLarge, "is 11 bytes, more than the 10 bytes"},
    };
    for (const auto& each : cases) {
        const RegularFile::Read read = RegularFile::read(each.path, 10);
        // Each expectation is labelled with the case's expected text so a failure shows which case
        // it was.
        EXPECT_FALSE(read.bytes) << each.said;
        EXPECT_EQ(read.failure.fault, each.fault) << each.said;
        EXPECT_TRUE(read.failure.message.contains(each.path) && read.failure.message.contains(each.said))
            << qPrintable(read.failure.message);
    }
}

TEST_F(RegularFileTest, AGoodFileThatCannotBeOpenedNowIsUnreadableNotMissing)
{
    const QString path = fileWith("good", "fine");
    RegularFile::Read read;
    {
        // Scoped so the descriptors are freed again before the second read further down; only the
        // read inside meets the shortage.
        const lv::test::NoFreeDescriptors exhausted;
        ASSERT_TRUE(exhausted.exhausted());
        read = RegularFile::read(path, 10);
    }
    EXPECT_FALSE(read.bytes);
    EXPECT_EQ(read.failure.fault, RegularFile::Fault::Unreadable);
    EXPECT_TRUE(read.failure.message.contains(path) && read.failure.message.contains("Too many open files"))
        << qPrintable(read.failure.message);
    // The same path reads once descriptors are free, which shows Unreadable is a passing fault and
    // not a fault of the file.
    EXPECT_TRUE(RegularFile::read(path, 10).bytes) << "the fault passes, the file is as it was";
}

} // namespace
