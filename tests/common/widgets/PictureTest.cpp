#include "common/widgets/Picture.h"
#include "platform/Workspace.h"
#include "support/PipeWithoutWriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Icon files are named by desktop entries the user picks: what is no picture file of a sensible size
// gives no picture, and a pipe gives it at once, never through PipeWithoutWriter ending a wait.
TEST(PictureFile, OnlyARegularFileWithinTheLimitIsRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString png = folder.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(png));
    const QString svg = folder.filePath(QStringLiteral("square.svg"));
    {
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="6"><rect width="8" height="6"/></svg>)");
    }
    // The same picture with bytes after its end, up to the limit and one byte past it: both are pictures,
    // so only the limit can refuse the larger one.
    const auto padded = [&](const QString& name, qint64 size) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(QFile::copy(png, path));
        EXPECT_TRUE(QFile::resize(path, size));
        EXPECT_EQ(QImage(path).size(), QSize(4, 3)) << qPrintable(path);
        return path;
    };
    const QString full = padded(QStringLiteral("full.png"), lv::Picture::kMaxFileBytes);
    const QString huge = padded(QStringLiteral("huge.png"), lv::Picture::kMaxFileBytes + 1);
    const lv::test::PipeWithoutWriter pipe(folder.filePath(QStringLiteral("pipe.png")));
    ASSERT_TRUE(pipe.made());

    EXPECT_EQ(lv::Picture::fromFile(png).size(), QSizeF(4, 3));
    EXPECT_EQ(lv::Picture::fromFile(png).sourcePath(), png);
    EXPECT_EQ(lv::Picture::fromFile(svg).size(), QSizeF(8, 6));
    EXPECT_EQ(lv::Picture::fromFile(full).size(), QSizeF(4, 3));
    for (const QString& path : {huge, pipe.path(), folder.path(), folder.filePath(QStringLiteral("none.png"))}) {
        EXPECT_TRUE(lv::Picture::fromFile(path).isNull()) << qPrintable(path);
        EXPECT_TRUE(lv::Picture::fromIconSource({.themeNames = {}, .filePath = path}, 16).isNull()) << qPrintable(path);
    }
    EXPECT_FALSE(pipe.hadToStepIn()) << "the pipe was waited on until the test's guard stood in as its writer";
}

} // namespace
