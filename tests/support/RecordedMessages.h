#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <mutex>

namespace lv::test {

// Records the log lines of one type written while it lives, from any thread, instead of printing
// them; lines of other types go to the handler before it. One at a time.
class RecordedMessages {
public:
    explicit RecordedMessages(QtMsgType type) : m_type(type)
    {
        s_current = this;
        m_previous = qInstallMessageHandler(record);
    }
    ~RecordedMessages()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    QStringList lines() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }
    // The lines holding `text`.
    QStringList linesWith(const QString& text) const { return lines().filter(text); }
    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        RecordedMessages* self = s_current;
        if (!self)
            return;
        if (type != self->m_type) {
            if (self->m_previous)
                self->m_previous(type, context, message);
            return;
        }
        const std::lock_guard lock(self->m_mutex);
        self->m_lines << message;
    }

    static inline std::atomic<RecordedMessages*> s_current = nullptr;
    const QtMsgType m_type;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

} // namespace lv::test
