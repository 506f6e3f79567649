// Writes that fail on purpose, also when the tests run as root: a file-size
// limit (a full disk, as a write sees it) and a folder that cannot be
// written to.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, a write that would make a file longer than `bytes` fails
// with EFBIG instead of raising SIGXFSZ. Restores the limit and the signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_valid = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        if (m_valid) {
            rlimit limited = m_old;
            limited.rlim_cur = bytes;
            m_valid = setrlimit(RLIMIT_FSIZE, &limited) == 0;
        }
    }
    ~FileSizeLimit()
    {
        if (m_valid)
            setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool isValid() const { return m_valid; }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_valid = false;
};

// Makes `folder` read-only while it lives. Root ignores permission bits, so
// for root the calling thread also gives up the capabilities that override
// them (capabilities are per thread; the executor under test runs on the
// test's thread). isValid() is false when neither is possible.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder)
        : m_path(QFile::encodeName(folder))
    {
        if (::chmod(m_path.constData(), 0555) != 0)
            return;
        m_chmodded = true;
        if (::geteuid() != 0) {
            m_valid = true;
            return;
        }
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        const unsigned overriding = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
        reduced[0].effective &= ~overriding;
        if (::syscall(SYS_capset, &m_header, reduced) != 0)
            return;
        m_dropped = true;
        m_valid = true;
    }
    ~ReadOnlyFolder()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
        if (m_chmodded)
            ::chmod(m_path.constData(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool isValid() const { return m_valid; }

private:
    QByteArray m_path;
    __user_cap_header_struct m_header {};
    __user_cap_data_struct m_saved[2] {};
    bool m_chmodded = false;
    bool m_dropped = false;
    bool m_valid = false;
};

// A named pipe at `path`. While it lives, a thread looks for a reader that
// opened it (and would block there until something writes): it notes it and
// lets the reader go on with an empty pipe, so a test fails instead of hanging.
class WatchedPipe {
public:
    explicit WatchedPipe(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        m_valid = ::mkfifo(m_path.constData(), 0644) == 0;
        if (m_valid)
            m_thread = std::thread([this] { watch(); });
    }
    ~WatchedPipe()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    WatchedPipe(const WatchedPipe&) = delete;
    WatchedPipe& operator=(const WatchedPipe&) = delete;
    bool isValid() const { return m_valid; }
    // Whether anything opened the pipe for reading.
    bool wasOpened() const { return m_opened; }

private:
    void watch()
    {
        while (!m_stop) {
            // Succeeds only while a reader has the pipe open.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QByteArray m_path;
    std::thread m_thread;
    std::atomic_bool m_stop{false};
    std::atomic_bool m_opened{false};
    bool m_valid = false;
};
