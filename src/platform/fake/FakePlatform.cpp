/*
 * Installs this object's fakes as the process-wide services on construction and puts the earlier
 * set back on destruction.
 */
#include "platform/fake/FakePlatform.h"

namespace lv::platform {

FakePlatform::FakePlatform()
{
    // The set that install() replaces is kept, so the destructor can put back an outer platform
    // and nested platforms unwind in order.
    m_previous = Services::install({
        .clock = &m_scheduler.clock(),
        .scheduler = &m_scheduler,
        .userDefaults = &m_userDefaults,
        .settingsPaths = &m_paths,
        .distributedNotifier = &m_distributedNotifier,
        .displays = &m_displays,
        .workspace = &m_workspace,
        .appChooser = &m_appChooser,
        .hid = &m_hid,
        .permissions = &m_permissions,
        .eventSink = &m_eventSink,
        .toast = &m_toast,
        .http = &m_http,
        .dialogs = &m_dialogs,
        .systemLanguages = &m_systemLanguages,
        .hostInfo = &m_hostInfo,
        .toolkitTranslations = &m_toolkitTranslations,
    });
}

FakePlatform::~FakePlatform() { Services::install(m_previous); }

} // namespace lv::platform
