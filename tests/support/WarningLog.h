#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the warnings logged while it lives (one at a time), so a test can check what was said and
// how often.
class WarningLog {
public:
    WarningLog() : m_previous(qInstallMessageHandler(&WarningLog::record)) { lines().clear(); }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    const QStringList& warnings() const { return lines(); }
    // The warnings that contain `text`.
    QStringList containing(const QString& text) const { return lines().filter(text); }

private:
    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg)
            lines() << message;
    }

    QtMessageHandler m_previous;
};
