/*
 * Checks that the main bundle's zh-Hans and en tables cover every text the firmware updater shows
 * by key. The keys are the simplified Chinese texts themselves, so the Chinese table must map each
 * key to itself. The English table must hold each key with a different value. A second test
 * requires both tables to hold exactly the same keys, so a key added to only one table fails.
 */
#include "common/core/Bundle.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Every text the firmware updater shows by key.
const char* const kFirmwareMessages[] = {
    "暂无可用固件",
    "获取列表异常",
    "请使用USB连接再进行尝试",
    "确定",
    "取消",
    "正在下载固件",
    "请输入固件名称",
    "CPU类型错误！",
    "笔类型错误！",
    "当前硬件版本不支持！",
    "未读到设备的硬件版本，无法确认固件是否适用！",
    "固件名错误，请检查售后客服提供的固件名是否有误",
    "设备与固件不匹配，请检咨询客服提供的固件是否有误",
    "固件不匹配，请检查售后客服提供的固件名是否有误",
    "文件错误！",
    "设备类型错误！",
    "下载失败",
    "固件XOR55错误",
    "固件XORAA错误",
    "固件CRC错误",
    "固件文件为空",
    "固件文件过大",
    "等待设备进入更新模式",
    "检查设备flash",
    "发送固件信息",
    "发送固件数据中",
    "请求flash空间不足！",
    "更新成功, 请重新插拔设备！",
    "更新失败，请重新插拔设备！再此尝试",
    "设备连接失败,请重新插拔设备",
    "请求flash大小错误！",
    "固件下载地址不在更新服务器目录内",
    // A chosen file that was not read.
    "找不到所选的文件。",
    "所选的不是普通文件（而是文件夹、管道或设备），没有读取。",
    "无法读取所选的文件。",
    // The updater window.
    "固件更新",
    "产品",
    "设备",
    "硬件版本",
    "固件版本",
    "固件类型",
    "笔类型",
    "芯片类型",
    "系统版本",
    "倾斜",
    "压感",
    "在线更新",
    "输入固件名称更新",
    "本地固件更新",
    "下载固件",
    "继续更新",
    "关闭窗口",
    "固件正在更新。现在关闭窗口会中断更新，数位板会停留在更新模式，重新更新后才能使用。要关闭窗口吗？",
    "数位板处于更新模式，更新固件后才能正常使用。要关闭更新窗口吗？",
    "固件更新完成，数位板正在重新启动。",
};

} // namespace

TEST(FirmwareMessages, EveryMessageIsTranslated)
{
    // `strings` gives no table when the language cannot be loaded; the asserts stop the test
    // before either optional is dereferenced.
    const std::optional<lv::StringsTable> chinese = lv::Bundle::main().strings(QStringLiteral("zh-Hans"));
    const std::optional<lv::StringsTable> english = lv::Bundle::main().strings(QStringLiteral("en"));
    ASSERT_TRUE(chinese);
    ASSERT_TRUE(english);
    for (const char* message : kFirmwareMessages) {
        const QString key = QString::fromUtf8(message);
        EXPECT_EQ(chinese->value(key), key) << message;
        // The presence check and the inequality check report a missing key separately from one
        // whose English value was left as the key.
        EXPECT_TRUE(english->contains(key)) << message;
        EXPECT_NE(english->value(key), key) << message;
    }
}

TEST(FirmwareMessages, BothTablesHoldTheSameKeys)
{
    const std::optional<lv::StringsTable> chinese = lv::Bundle::main().strings(QStringLiteral("zh-Hans"));
    const std::optional<lv::StringsTable> english = lv::Bundle::main().strings(QStringLiteral("en"));
    ASSERT_TRUE(chinese);
    ASSERT_TRUE(english);
    const QStringList chineseKeys = chinese->keys();
    const QStringList englishKeys = english->keys();
    // Keys go into sets so that order and repeats do not affect the comparison in either
    // direction.
    const std::set<QString> a(chineseKeys.begin(), chineseKeys.end());
    const std::set<QString> b(englishKeys.begin(), englishKeys.end());
    for (const QString& key : a)
        EXPECT_TRUE(b.contains(key)) << "missing in en: " << key.toStdString();
    for (const QString& key : b)
        EXPECT_TRUE(a.contains(key)) << "missing in zh-Hans: " << key.toStdString();
}
