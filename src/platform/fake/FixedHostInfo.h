#pragma once

#include "platform/HostInfo.h"

namespace lv::platform {

// A computer whose processor and system the test names; both unknown (empty) at first.
class FixedHostInfo final : public HostInfo {
public:
    QString processorName() const override { return m_processorName; }
    QString systemVersion() const override { return m_systemVersion; }
    void setProcessorName(const QString& name) { m_processorName = name; }
    void setSystemVersion(const QString& version) { m_systemVersion = version; }

private:
    QString m_processorName;
    QString m_systemVersion;
};

} // namespace lv::platform
