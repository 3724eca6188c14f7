#include "linux/ApplicationMatcher.h"
#include "linux/GioDesktopEntries.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using lv::platform::ApplicationMatcher;
using lv::platform::DesktopEntry;
using lv::platform::GioDesktopEntries;
using lv::platform::ProcessInfo;
using lv::platform::WindowOwner;

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every refused file is logged; at fuzzing speed that is only noise.
    qInstallMessageHandler(quiet);
    return 0;
}

// Whatever a desktop entry file holds is read without a fault, and what is read can be matched
// against processes and windows without one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = QStringLiteral("/fuzz/applications/input.desktop");
    for (const QString& locale : {QString(), QStringLiteral("zh_CN"), QStringLiteral("de_DE@euro")}) {
        const std::optional<DesktopEntry> entry = GioDesktopEntries::parse(bytes, path, locale);
        if (!entry)
            continue;
        if (entry->path != path || entry->id != QStringLiteral("input.desktop"))
            std::abort();
        const ApplicationMatcher matcher({*entry});
        const ProcessInfo process{.pid = 7,
                                  .ownerId = 0,
                                  .executablePath = entry->executable,
                                  .argv0 = entry->name,
                                  .launchedDesktopFile = {},
                                  .launchedDesktopFilePid = 0};
        const WindowOwner window{.pid = 7, .instanceName = entry->name, .className = entry->startupWMClass};
        matcher.match(&process, &window);
        matcher.match(&process, nullptr);
    }
    return 0;
}
