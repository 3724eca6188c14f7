/*
 * Checks how LinuxHostInfo turns the text of /proc/cpuinfo and os-release into a processor name
 * and a system version. Two static parsers are fed table-driven samples and must give the expected
 * string, with an empty string wherever nothing fits. A host object is then built over files in a
 * temporary folder, from a cpuinfo path and an ordered list of os-release paths. It must read them
 * at each call, take the first os-release that exists, and give empty answers when the files are
 * missing.
 */
#include "linux/LinuxHostInfo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using lv::platform::LinuxHostInfo;

namespace {

// Excerpts of /proc/cpuinfo as kernels of each architecture write them.
const char* const kX86Cpuinfo = "processor\t: 0\n"
                                "vendor_id\t: GenuineIntel\n"
                                "cpu family\t: 6\n"
                                "model\t\t: 142\n"
                                "model name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n"
                                "cpu MHz\t\t: 1800.000\n"
                                "\n"
                                "processor\t: 1\n"
                                "model name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n";
// Its model name field is present but empty, and the expected name comes from the Processor field
// instead, so an empty value must not be taken as the answer.
const char* const kArm32Cpuinfo = "processor\t: 0\n"
                                  "model name\t: \n"
                                  "Processor\t: ARMv7 Processor rev 4 (v7l)\n"
                                  "BogoMIPS\t: 38.40\n"
                                  "Hardware\t: BCM2835\n";
// The expected name for this excerpt is empty: none of its fields gives one.
const char* const kArm64Cpuinfo = "processor\t: 0\n"
                                  "BogoMIPS\t: 108.00\n"
                                  "Features\t: fp asimd evtstrm crc32 cpuid\n"
                                  "CPU implementer\t: 0x41\n"
                                  "CPU part\t: 0xd08\n";
const char* const kPowerCpuinfo = "processor\t: 0\n"
                                  "cpu\t\t: POWER9 (raw), altivec supported\n"
                                  "clock\t\t: 2166.000000MHz\n";
const char* const kRiscVCpuinfo = "processor\t: 0\n"
                                  "hart\t\t: 1\n"
                                  "isa\t\t: rv64imafdc\n"
                                  "mmu\t\t: sv39\n"
                                  "uarch\t\t: sifive,u74-mc\n";
// AMD pads its model names with spaces.
const char* const kPaddedCpuinfo = "model name\t: AMD Ryzen 7 5800X 8-Core Processor             \n";

// Each case pairs an excerpt with the name expected from it. The x86 excerpt lists two processors
// with the same model name, and the name must come back once, not twice.
TEST(LinuxHostInfo, NamesTheProcessorAsEachArchitectureWritesIt)
{
    const struct {
        const char* cpuinfo;
        const char* name;
    } cases[] = {
        {kX86Cpuinfo, "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"},
        {kArm32Cpuinfo, "ARMv7 Processor rev 4 (v7l)"},
        {kPowerCpuinfo, "POWER9 (raw), altivec supported"},
        {kRiscVCpuinfo, "sifive,u74-mc"},
        {kPaddedCpuinfo, "AMD Ryzen 7 5800X 8-Core Processor"},
        {kArm64Cpuinfo, ""},
        {"", ""},
        {"garbage without fields\n\n:::\n", ""},
    };
    // The excerpt is streamed after a failure so the failing case can be told apart from the
    // others.
    for (const auto& c : cases)
        EXPECT_EQ(LinuxHostInfo::processorNameFromCpuinfo(QString::fromUtf8(c.cpuinfo)), QString::fromUtf8(c.name))
            << c.cpuinfo;
}

// In the Fedora case the C escapes leave \"Edition\" in the file text, and it must come back with
// plain quotes. An empty PRETTY_NAME is passed over for NAME and VERSION_ID. A file with only ID
// gives an empty version.
TEST(LinuxHostInfo, NamesTheSystemFromOsRelease)
{
    const struct {
        const char* osRelease;
        const char* version;
    } cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        // Single quotes, escapes, comments and blank lines.
        {"# written by hand\n\nPRETTY_NAME='Fedora Linux 39 (Workstation \\\"Edition\\\")'\n",
         "Fedora Linux 39 (Workstation \"Edition\")"},
        // Unquoted values; without PRETTY_NAME, NAME and VERSION, else NAME and VERSION_ID.
        {"NAME=Alpine\nVERSION=3.19 edge\n", "Alpine 3.19 edge"},
        {"NAME=\"Arch Linux\"\nVERSION_ID=rolling\n", "Arch Linux rolling"},
        {"NAME=Gentoo\n", "Gentoo"},
        {"PRETTY_NAME=\"\"\nNAME=NixOS\nVERSION_ID=\"23.11\"\n", "NixOS 23.11"},
        {"ID=debian\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinuxHostInfo::systemVersionFromOsRelease(QString::fromUtf8(c.osRelease)),
                  QString::fromUtf8(c.version))
            << c.osRelease;
}

// Writes `text` to `path`, replacing what was there; the file is flushed and closed when `file`
// goes out of scope. ASSERT_TRUE in a void helper only returns from the helper, so the calling
// test goes on after a failed open.
void write(const QString& path, const char* text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(text);
}

// The host is made while only the second os-release exists, so its first answer comes from that
// file. Writing the first file afterwards changes the answer of the same const object, which shows
// the files are read at each call, not at construction.
TEST(LinuxHostInfo, ReadsTheFilesAndFallsBackToTheSecondOsRelease)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    write(folder.filePath("cpuinfo"), kX86Cpuinfo);
    write(folder.filePath("usr-os-release"), "NAME=Gentoo\nVERSION_ID=2.14\n");
    // The os-release paths are tried in the order given, and the first one does not exist yet.
    const LinuxHostInfo host(folder.filePath("cpuinfo"),
                             {folder.filePath("os-release"), folder.filePath("usr-os-release")});
    EXPECT_EQ(host.processorName(), "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz");
    EXPECT_EQ(host.systemVersion(), "Gentoo 2.14");

    write(folder.filePath("os-release"), "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    EXPECT_EQ(host.systemVersion(), "Debian GNU/Linux 12 (bookworm)") << "the first file that exists is read";
}

// Neither file is written, so both answers must be empty strings rather than errors.
TEST(LinuxHostInfo, MissingFilesSayNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const LinuxHostInfo host(folder.filePath("cpuinfo"), {folder.filePath("os-release")});
    EXPECT_EQ(host.processorName(), "");
    EXPECT_EQ(host.systemVersion(), "");
}

} // namespace
