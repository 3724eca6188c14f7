#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lv::test {

// A named pipe that nobody writes to: a plain open or read of it waits for a writer for ever. So that
// code which still does so fails its test instead of hanging it, a guard thread keeps standing in as a
// writer that writes nothing and leaves at once: a blocked open returns, and the read that follows ends
// with no bytes. Code that refuses the pipe without waiting never meets the guard.
class PipeWithoutWriter {
public:
    explicit PipeWithoutWriter(QString path) : m_path(std::move(path))
    {
        m_made = ::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
        if (m_made)
            m_guard = std::thread([this] { guard(); });
    }
    ~PipeWithoutWriter()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_guard.joinable())
            m_guard.join();
    }
    PipeWithoutWriter(const PipeWithoutWriter&) = delete;
    PipeWithoutWriter& operator=(const PipeWithoutWriter&) = delete;

    bool made() const { return m_made; }
    const QString& path() const { return m_path; }

private:
    void guard()
    {
        const QByteArray name = QFile::encodeName(m_path);
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stopping; })) {
            // Opens only while a reader has the pipe open or waits in its open; fails at once otherwise.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    }

    QString m_path;
    bool m_made = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_guard;
};

} // namespace lv::test
