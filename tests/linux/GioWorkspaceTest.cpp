/*
 * Tests GioWorkspace, which maps processes and the active window to installed desktop entries. It
 * is built from a WindowList, a ProcessTable rooted at a fake /proc tree, and the desktop id that
 * stands for the running program itself. frontmostApplication takes the active window's owner from
 * the WindowList and matches it by launch variables, window class or the program the pid runs.
 * runningApplications maps the processes in the table. activateApplication hands the pid to the
 * WindowList.
 */
#include "linux/GioWorkspace.h"

#include "linux/DesktopEntryFixtures.h"
#include "platform/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using lv::platform::GioWorkspace;
using lv::platform::ProcessTable;
using lv::platform::RunningApplication;
using lv::platform::WindowList;
using lv::platform::WindowOwner;

namespace {

// A window manager's list written out by the test.
class TableWindowList final : public WindowList {
public:
    // What activeWindow returns; the tests set it directly.
    std::optional<WindowOwner> active;
    // The pids that activation was asked for, in order.
    QList<qint64> activated;

    std::optional<WindowOwner> activeWindow() const override { return active; }
    bool activateWindowOf(qint64 pid) override
    {
        activated.append(pid);
        // Always reports success, so the test checks only that the call was passed on.
        return true;
    }
};

// A process table laid out as /proc: <pid>/exe, <pid>/cmdline, <pid>/environ.
class FakeProc {
public:
    FakeProc() { EXPECT_TRUE(m_dir.isValid()); }

    QString root() const { return m_dir.path(); }

    // Builds <root>/<pid> with exe as a symbolic link to program, cmdline as the program followed
    // by "--flag", and environ as the bytes given.
    void add(qint64 pid, const QString& program, const QByteArray& environment = {})
    {
        const QString folder = m_dir.filePath(QString::number(pid));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::link(program, folder + QStringLiteral("/exe")));
        // The length 8 is explicit so the zero bytes around "--flag" are kept; each zero byte ends
        // an argument, as in /proc.
        write(folder + QStringLiteral("/cmdline"), QFile::encodeName(program) + QByteArray("\0--flag\0", 8));
        write(folder + QStringLiteral("/environ"), environment);
    }

private:
    // An ASSERT inside a void helper returns only from the helper, not from the test.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

// The environment of a process GIO launched from `entry` as process `pid`.
QByteArray launchedFrom(const QString& entry, qint64 pid)
{
    const QByteArrayList variables{"HOME=/home/user", "GIO_LAUNCHED_DESKTOP_FILE=" + QFile::encodeName(entry),
                                   "GIO_LAUNCHED_DESKTOP_FILE_PID=" + QByteArray::number(pid), "LANG=C"};
    // Zero-separated and zero-terminated, the layout of a /proc environ file.
    return variables.join('\0') + '\0';
}

class GioWorkspaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fixtures::useFixtureDataDirs(); }

    GioWorkspaceTest()
    {
        // The workspace takes ownership of the table. The raw pointer lets the tests set the
        // active window and read activations, and it stays valid as long as workspace lives.
        auto table = std::make_unique<TableWindowList>();
        windows = table.get();
        proc.add(100, QStringLiteral("/usr/bin/cat"));
        proc.add(200, QStringLiteral("/usr/bin/false"));
        proc.add(300, QStringLiteral("/usr/bin/ls"));
        // Pid 400's launch variables name its own pid, so they apply to it. Pid 500's variables
        // name 499, so they were inherited.
        proc.add(400, QStringLiteral("/usr/bin/cat"), launchedFrom(fixtures::entryPath("example/sheet.desktop"), 400));
        // Inherited from a parent that GIO launched: says nothing about this process.
        proc.add(500, QStringLiteral("/usr/bin/ls"), launchedFrom(fixtures::entryPath("example/sheet.desktop"), 499));
        // The last argument is the id reported for this test process's own pid, as the "this
        // process" case checks.
        workspace = std::make_unique<GioWorkspace>(std::move(table), ProcessTable(proc.root()),
                                                   QStringLiteral("com.lorvan.Tablet.desktop"));
    }

    QString frontmostId(const std::optional<WindowOwner>& window)
    {
        windows->active = window;
        const std::optional<RunningApplication> app = workspace->frontmostApplication();
        return app ? app->bundleIdentifier : QStringLiteral("<none>");
    }

    FakeProc proc;
    TableWindowList* windows = nullptr;
    std::unique_ptr<GioWorkspace> workspace;
};

TEST_F(GioWorkspaceTest, FrontmostWindowIsMappedToItsEntry)
{
    struct Case {
        const char* what;
        WindowOwner window;
        const char* id;
    };
    // Traces. Pid 400 runs cat, but its own launch variables win over the class "Editor" and give
    // the sheet entry. Pid 500's variables are ignored, so its class ExampleViewer gives Viewer.
    // Pid 300 runs ls, which no entry names, so only the classes can match: "Editor" matches the
    // last part of org.example.Editor, while "Unknown" matches nothing.
    const Case cases[] = {
        {"StartupWMClass beats the program", {100, "viewer", "ExampleViewer"}, "org.example.Viewer.desktop"},
        {"class equals the id", {300, "org.example.Editor", "org.example.Editor"}, "org.example.Editor.desktop"},
        {"class equals the id's last part", {300, "editor", "Editor"}, "org.example.Editor.desktop"},
        {"the program's file", {200, "unknown", "Unknown"}, "example-sheet.desktop"},
        {"the program's name", {100, "", ""}, "org.example.Editor.desktop"},
        {"launched from an entry", {400, "editor", "Editor"}, "example-sheet.desktop"},
        {"inherited launch variables", {500, "viewer", "ExampleViewer"}, "org.example.Viewer.desktop"},
        {"no entry", {300, "unknown", "Unknown"}, "<none>"},
        {"class only, no pid", {0, "ExampleViewer", "ExampleViewer"}, "org.example.Viewer.desktop"},
        {"this process", {::getpid(), "lorvan-tablet", "lorvan-tablet"}, "com.lorvan.Tablet.desktop"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frontmostId(c.window), QString::fromLatin1(c.id)) << c.what;
    EXPECT_EQ(frontmostId(std::nullopt), QStringLiteral("<none>")) << "no active window";

    // Pid 200 runs /usr/bin/false. It is matched by its program file to the sheet entry, and the
    // result carries the pid, the entry's path and the exe link's target.
    windows->active = WindowOwner{200, "x", "x"};
    const std::optional<RunningApplication> app = workspace->frontmostApplication();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->pid, 200);
    EXPECT_EQ(app->entryPath, fixtures::entryPath("example/sheet.desktop"));
    EXPECT_EQ(app->executablePath, QStringLiteral("/usr/bin/false"));
}

TEST_F(GioWorkspaceTest, RunningApplicationsAreTheMappedProcessesInPidOrder)
{
    QStringList seen;
    for (const RunningApplication& app : workspace->runningApplications())
        seen.append(QString::number(app.pid) + QLatin1Char(' ') + app.bundleIdentifier);
    // 300 and 500 run a program no entry names.
    EXPECT_EQ(seen, (QStringList{"100 org.example.Editor.desktop", "200 example-sheet.desktop",
                                 "400 example-sheet.desktop"}));
}

TEST_F(GioWorkspaceTest, ActivationGoesToTheWindowList)
{
    EXPECT_TRUE(workspace->activateApplication(200));
    EXPECT_EQ(windows->activated, QList<qint64>{200});
}

// No WindowList and a process root that does not exist: the workspace must cope with both and
// report nothing.
TEST(GioWorkspaceWithoutWindows, KnowsNoFrontmostApplicationAndActivatesNothing)
{
    // Called directly, because this test has no fixture whose SetUpTestSuite would do it.
    fixtures::useFixtureDataDirs();
    GioWorkspace workspace(nullptr, ProcessTable(QStringLiteral("/nonexistent")), QStringLiteral("own.desktop"));
    EXPECT_FALSE(workspace.frontmostApplication());
    EXPECT_FALSE(workspace.activateApplication(1));
    EXPECT_TRUE(workspace.runningApplications().empty());
}

} // namespace
