#pragma once

namespace lv::platform {
class Displays;
class Scheduler;
class Workspace;
} // namespace lv::platform

namespace lv::workarea {

// The platform services the work-area page uses for its screen thumbnail: the refresh timer and the background
// queue, the display pictures, and whether this application is in front. All outlive the page.
struct WorkAreaPlatform {
    lv::platform::Scheduler& scheduler;
    const lv::platform::Displays& displays;
    const lv::platform::Workspace& workspace;
};

} // namespace lv::workarea
