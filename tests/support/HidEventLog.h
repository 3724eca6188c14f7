#pragma once

#include "platform/Hid.h"

#include <QString>
#include <QStringList>

namespace lv::test {

// A HID backend's notices in the order they came, as text: "arrived ID PATH", "report ID HEX",
// "removed ID".
class HidEventLog : public lv::platform::HidObserver {
public:
    void hidInterfaceArrived(lv::platform::HidInterfaceId id, const lv::platform::HidInterfaceInfo& info) override
    {
        events.push_back(QStringLiteral("arrived %1 %2").arg(id).arg(info.path));
    }
    void hidInterfaceRemoved(lv::platform::HidInterfaceId id) override
    {
        events.push_back(QStringLiteral("removed %1").arg(id));
    }
    void hidInputReport(lv::platform::HidInterfaceId id, const QByteArray& report) override
    {
        events.push_back(QStringLiteral("report %1 %2").arg(id).arg(QString::fromLatin1(report.toHex())));
    }
    QStringList events;
};

} // namespace lv::test
