/*
 * Keeps the live values and the pending hand edits in two hashes under one mutex. Every change,
 * and freshValue(), first folds the hand edits into the live values, while value() reads only the
 * live ones.
 */
#include "platform/fake/MemoryUserDefaults.h"

namespace lv::platform {

QVariant MemoryUserDefaults::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.value(key);
}

QVariant MemoryUserDefaults::freshValue(const QString& key)
{
    std::lock_guard lock(m_mutex);
    readByHandLocked();
    return m_values.value(key);
}

void MemoryUserDefaults::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    // Hand edits are taken in first, so this write wins over an earlier hand edit of the same key.
    readByHandLocked();
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
}

void MemoryUserDefaults::remove(const QString& key)
{
    std::lock_guard lock(m_mutex);
    readByHandLocked();
    m_values.remove(key);
}

void MemoryUserDefaults::setByHand(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    m_byHand.insert(key, value);
}

void MemoryUserDefaults::readByHandLocked()
{
    for (auto edit = m_byHand.cbegin(); edit != m_byHand.cend(); ++edit) {
        if (edit.value().isValid())
            m_values.insert(edit.key(), edit.value());
        else
            m_values.remove(edit.key());
    }
    m_byHand.clear();
}

} // namespace lv::platform
