#include "platform/fake/MemoryUserDefaults.h"

namespace lv::platform {

QVariant MemoryUserDefaults::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.value(key);
}

void MemoryUserDefaults::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
}

void MemoryUserDefaults::remove(const QString& key)
{
    std::lock_guard lock(m_mutex);
    m_values.remove(key);
}

} // namespace lv::platform
