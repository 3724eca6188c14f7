#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace lv::test {

// A named pipe that nobody writes to: opening it for reading without O_NONBLOCK waits for a writer for
// ever (a read after a non-blocking open ends at once, as no writer is there). So that code which still
// waits fails its test instead of hanging it, a guard thread watches for a thread of this process that
// sleeps in such an open, and then steps in as a writer that writes nothing and leaves at once: the open
// returns and the read that follows ends with no bytes. hadToStepIn() tells the test it happened, so a
// refusal reached only through the guard does not pass for one made without waiting. Code that refuses
// the pipe without waiting, even after opening it without blocking, never meets the guard.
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
    // Whether a reader waited in its open of the pipe until the guard stood in as its writer.
    bool hadToStepIn() const { return m_steppedIn; }

private:
    // Linux shows a thread that waits in the open of a pipe for its other end as sleeping in this kernel
    // function. Only a waiting open sleeps there, never one that returns at once.
    static bool aThreadWaitsForAWriter()
    {
        namespace fs = std::filesystem;
        std::error_code error;
        for (fs::directory_iterator thread("/proc/self/task", error); !error && thread != fs::directory_iterator();
             thread.increment(error)) {
            std::string sleepingIn;
            std::ifstream(thread->path() / "wchan") >> sleepingIn;
            if (sleepingIn == "wait_for_partner")
                return true;
        }
        return false;
    }

    void guard()
    {
        const QByteArray name = QFile::encodeName(m_path);
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stopping; })) {
            if (!aThreadWaitsForAWriter())
                continue;
            // Opens only while a reader has this pipe open or waits in its open; the waiting thread may
            // be at another pipe, so only an open that succeeds here is this pipe's reader set free.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_steppedIn = true;
                ::close(fd);
            }
        }
    }

    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_steppedIn{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_guard;
};

} // namespace lv::test
