#pragma once

#include "platform/UserDefaults.h"

#include <QHash>

#include <mutex>

namespace lv::platform {

// User defaults that live as long as the object; nothing touches the disk.
class MemoryUserDefaults final : public UserDefaults {
public:
    QVariant value(const QString& key) const override;
    // An invalid value removes the key, as the file-backed defaults do.
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    mutable std::mutex m_mutex;
    QHash<QString, QVariant> m_values;
};

} // namespace lv::platform
