#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace lv::test {

// Records the log lines of one type written while it lives, from any thread, instead of printing
// them; lines of other types go to the handler before it. One at a time. Recording debug lines turns
// on the debug lines of the program's own categories ("lorvan.*"), which are off unless asked for.
class RecordedMessages {
public:
    struct Line {
        QString category;
        QString text;
    };

    explicit RecordedMessages(QtMsgType type) : m_type(type)
    {
        s_current = this;
        m_previous = qInstallMessageHandler(record);
        if (m_type == QtDebugMsg) {
            // The filter in place is known only once another replaces it; the default one stands in meanwhile.
            s_previousFilter = QLoggingCategory::installFilter(nullptr);
            QLoggingCategory::installFilter(enableOwnDebugLines);
        }
    }
    ~RecordedMessages()
    {
        if (m_type == QtDebugMsg)
            QLoggingCategory::installFilter(s_previousFilter);
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    QStringList lines() const
    {
        QStringList texts;
        for (const Line& line : recorded())
            texts << line.text;
        return texts;
    }
    // The lines holding `text`.
    QStringList linesWith(const QString& text) const { return lines().filter(text); }
    // The lines written in the category of that name ("lorvan.device").
    QStringList linesIn(const QString& category) const
    {
        QStringList texts;
        for (const Line& line : recorded()) {
            if (line.category == category)
                texts << line.text;
        }
        return texts;
    }
    std::vector<Line> recorded() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }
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
        self->m_lines.push_back({QString::fromUtf8(context.category ? context.category : ""), message});
    }

    static void enableOwnDebugLines(QLoggingCategory* category)
    {
        if (s_previousFilter)
            s_previousFilter(category);
        if (std::strncmp(category->categoryName(), "lorvan.", 7) == 0)
            category->setEnabled(QtDebugMsg, true);
    }

    static inline std::atomic<RecordedMessages*> s_current = nullptr;
    static inline QLoggingCategory::CategoryFilter s_previousFilter = nullptr;
    const QtMsgType m_type;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

} // namespace lv::test
