// What the fuzz targets share: one application object, a quiet debug log,
// and a device executor with a verified link whose frames are collected
// instead of sent.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "DeviceRecords.h"
#include "DeviceTransport.h"
#include "HidCommunicationInfo.h"
#include "VirtualDeviceDW510Executor.h"

// The application object the executor's timers need, made once; debug
// lines are dropped (they would cost more than the code under test).
void fuzzInit();

// Reads the fuzzer's bytes front to back; past the end everything is zero.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_pos >= m_size; }
    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Up to n bytes (fewer at the end).
    QByteArray take(std::size_t n)
    {
        const std::size_t k = std::min(n, m_size - std::min(m_pos, m_size));
        QByteArray out(reinterpret_cast<const char*>(m_data + m_pos), static_cast<int>(k));
        m_pos += k;
        return out;
    }
    QByteArray rest() { return take(m_size); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// The transport as the executor sees it: always open.
class FuzzTransport : public DeviceTransport {
public:
    void changeCommunicationInfo(void* info) override { delete static_cast<HidCommunicationInfo*>(info); }
    int getConnectStatus() override { return TRANSPORT_STATUS_OPEN; }
    void closeCommunication() override {}
};

// An executor in this thread; what it sends waits in pending() for an
// answer, what it hands to the window is freed at once.
class FuzzExecutor {
public:
    FuzzExecutor();
    ~FuzzExecutor();

    VirtualDeviceDW510Executor& executor() { return *m_executor; }
    // Connect, accept, identity: the link is verified. False if it is not.
    bool link();
    // Frames sent and not answered yet, oldest first (held ones included
    // once the limiter lets them go: see flush()).
    QList<SystemRequest*>& pending() { return m_pending; }
    // Lets held frames go (the limiter's timer, at 0 ms).
    void flush();
    // Hands the oldest pending frame back with this answer and status.
    bool answerNext(const QByteArray& answer, int status = COMMUNICATION_OK);

private:
    FuzzTransport m_transport;
    std::unique_ptr<VirtualDeviceDW510Executor> m_executor;
    QList<SystemRequest*> m_pending;
};

// A request as the transport receives it, with a value-initialised record.
SystemRequest* fuzzRequest(int id, int dataType, std::uint8_t cmd);

// A regular file holding `bytes`, rewritten for each input; its path.
QString fuzzFile(const QByteArray& bytes);
