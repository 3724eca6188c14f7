#pragma once

#include "platform/UserDefaults.h"

#include <QHash>

#include <mutex>

namespace lv::platform {

// User defaults that live as long as the object; nothing touches the disk.
class MemoryUserDefaults final : public UserDefaults {
public:
    QVariant value(const QString& key) const override;
    // Takes in what was set by hand since it last looked, as a store on a file reads the file again.
    QVariant freshValue(const QString& key) override;
    // An invalid value removes the key, as the file-backed defaults do.
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    // As a user who edits the file by hand while the program runs: freshValue() sees the new value (an
    // invalid one removes the key) at once, value() only once freshValue() has read it.
    void setByHand(const QString& key, const QVariant& value);

private:
    // Takes in the values set by hand, as reading the file again does; a change reads it before it saves.
    void readByHandLocked();

    mutable std::mutex m_mutex;
    QHash<QString, QVariant> m_values;
    // Set by hand and not read since.
    QHash<QString, QVariant> m_byHand;
};

} // namespace lv::platform
