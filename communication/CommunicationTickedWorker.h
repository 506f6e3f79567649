// Common rhythm of the serial, Bluetooth LE and TCP transports.
//
// Everything runs on the worker's thread. A request that finds the queue
// empty is sent at once; the head is sent again on the send ticks, every
// 100 ms tick whose count is a multiple of 3, counted from its last send (so
// an answer has 200 to 300 ms before the frame goes out again); an answer
// completes the head and sends the next head at once; a head sent four times
// comes back timed out on the next send tick. Nothing is sent or timed
// out while the transport cannot send: requests wait in the queue.
#pragma once

#include <QByteArray>
#include <QTimer>

#include <atomic>
#include <cstdint>

#include "CommunicationWorker.h"

class CommunicationTickedWorker : public CommunicationWorker {
    Q_OBJECT
public:
    static constexpr int SEND_TICK_MS = 100;
    static constexpr unsigned int SEND_EVERY_TICKS = 3;
    // Close: orders on their way (the last frame, typically) are still
    // served this long before the link closes.
    static constexpr int CLOSE_WAIT_MS = 500;

    explicit CommunicationTickedWorker(QObject* parent = nullptr);
    ~CommunicationTickedWorker() override;

    // Shorten or stretch the rhythm; set before the worker is started.
    void setSendTickMs(int ms);
    int sendTickMs() const { return m_sendTickMs; }
    void setCloseWaitMs(int ms);
    int closeWaitMs() const { return m_closeWaitMs; }

    // Frames written to the medium so far (each try counts).
    int framesWritten() const { return m_framesWritten; }

    void stopTransport() override;

public slots:
    // Queues the request; sends it at once when it is the only one.
    void on_sendPacket(void* requestData) override;
    // Asks the link to close once the close wait is over; queued requests
    // stay queued. New connection info given meanwhile cancels it.
    void on_closeCommunication() override;
    void on_timeout();

protected:
    // Whether a frame can be written now.
    virtual bool canSend() const = 0;
    // Writes one frame to the medium.
    virtual void writeFrame(const std::uint8_t* frame, int length) = 0;
    // Closes the link (on_closeCommunication, after the wait).
    virtual void closeLink() = 0;
    // Ends the transport's own timers and links (stopTransport).
    virtual void stopLink() = 0;
    // Whether a request that finds the queue empty is announced ("111") and
    // tried at once; it is sent only if the transport can send.
    virtual bool announcesFirstSend() const { return true; }

    // Creates and starts the send tick. `logTicks` writes "222" on each
    // send tick.
    void startSendTimer(bool logTicks);
    // Sends the head, or hands it back timed out once it has had its tries.
    void funcSendMode();
    // One answer unit arrived: it completes the head (and the next head is
    // sent at once) or is dropped as "recv empty".
    void answerArrived(const QByteArray& bytes);
    // New connection info: a pending close no longer applies.
    void newConnectionInfo() { ++m_infoGeneration; }
    bool stopped() const { return m_stopped; }

    QTimer* sendTimer = nullptr;
    unsigned int tickCount = 0;

private:
    std::atomic_int m_sendTickMs{SEND_TICK_MS};
    std::atomic_int m_closeWaitMs{CLOSE_WAIT_MS};
    std::atomic_int m_framesWritten{0};
    bool m_logTicks = false;
    bool m_stopped = false;
    int m_infoGeneration = 0;
    int m_closeGeneration = 0;  // of the close under way
    QTimer* m_closeTimer = nullptr;
};
