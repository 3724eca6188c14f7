#pragma once

#include "platform/AppChooser.h"
#include "platform/Scheduler.h"

namespace lv::platform {

// Stands in for the chooser where no window can be shown: every chooser ends cancelled on the next
// turn of the main queue, with a log line.
class DecliningAppChooser final : public AppChooser {
public:
    explicit DecliningAppChooser(TaskQueue& mainQueue);

    std::shared_ptr<AppChooserPanel> begin(QObject* window, const QString& filterName, Completion completion) override;

private:
    TaskQueue& m_mainQueue;
};

} // namespace lv::platform
