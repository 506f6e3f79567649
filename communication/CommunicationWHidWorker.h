// The USB HID transport.
//
// Finds the n-th HID interface with the wanted vendor and product id that
// opens for read and write, writes each frame as one 257-byte output report
// and polls for the answer with 257-byte input reports. Two loops carry the
// traffic, a send loop and a receive loop, on two threads of the worker's own
// pool; they hand the turn to each other through two semaphores of the
// worker, so that exactly one answer window follows each send. The worker's
// own thread only queues requests, opens and closes the device and starts the
// loops. Requests queued while no device is open use up their tries unsent and
// come back timed out.
#pragma once

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <memory>

#include "CommunicationWorker.h"
#include "HidPlatform.h"

class CommunicationWHidWorker : public CommunicationWorker {
    Q_OBJECT
public:
    static constexpr int REPORT_SIZE = HID_REPORT_SIZE;                // report id + 256 bytes
    static constexpr int REPORT_HEADER_SIZE = HID_REPORT_HEADER_SIZE;  // report id + 16-bit answer length
    static constexpr int INPUT_BUFFER_SIZE = REPORT_HEADER_SIZE + FRAME_BUFFER_SIZE;

    enum LinkStatus : int {
        HID_STATUS_IDLE = 0,
        HID_STATUS_OPEN = 1,
        HID_STATUS_NOT_FOUND = 3,
    };

    // The rhythm of the loops, in milliseconds.
    struct Timing {
        int pollMs = 10;          // send loop pass; receive loop pass; poll inside a window
        int answerWindowMs = 100; // how long an answer is waited for after each send
        int recvPauseMs = 5;      // receive loop pause after each pass
        int closeWaitMs = 500;    // close: events are served this long before the device closes
    };

    explicit CommunicationWHidWorker(QObject* parent = nullptr);
    // Ends both loops (whatever they wait on) and waits until they have
    // returned, then closes the device.
    ~CommunicationWHidWorker() override;

    // Shortens or stretches the rhythm; takes effect at the loops' next pass.
    void setTiming(const Timing& timing);
    Timing timing() const;

    bool isConnected() override;
    int getConnectStatus() override;
    void stopTransport() override;

    // Ends one loop and waits for it (nothing in the program calls them; the
    // destructor and stopTransport end both).
    void stopRecvThread();
    void stopSendThread();

    bool loopsRunning() const;

public slots:
    void on_startThread() override;
    void on_sendPacket(void* requestData) override;
    // Takes ownership of a HidCommunicationInfo and frees it once copied.
    void on_changeCommunicationInfo(void* info) override;
    void on_closeCommunication() override;

private:
    void findDevice();
    void closeDevice();
    std::shared_ptr<HidDevice> currentDevice() const;

    static void threadFuncSend(CommunicationWHidWorker* worker);
    static void threadFuncRecv(CommunicationWHidWorker* worker);
    // The head's try while no device is open: counted, not sent, followed
    // by one answer window; after the last try the head times out.
    void tryWhileClosed();
    // Waits for the receive loop to finish the answer window of the send
    // just made, or takes the turn back when no window can run any more.
    void waitForAnswerWindow();
    // One answer window on the device open at its start.
    void runAnswerWindow(std::uint8_t* buffer);
    // Sleeps ms, in short slices while `run` stays set.
    static void sleepWhile(const std::atomic_bool& run, int ms);

    std::atomic_bool recvRun{false};
    std::atomic_bool sendRun{false};
    std::atomic_bool recvEnded{true};
    std::atomic_bool sendEnded{true};
    int m_index = 0;
    QFuture<void> recvFuture;
    QFuture<void> sendFuture;
    std::uint16_t vendorId = HID_VENDOR_ID;
    std::uint16_t productId = HID_PRODUCT_ID;

    mutable QMutex m_deviceMutex;            // guards m_hCom
    std::shared_ptr<HidDevice> m_hCom;       // null while nothing is open
    std::atomic_bool deviceOpen{false};
    std::atomic_int linkStatus{HID_STATUS_IDLE};

    QSemaphore t_sendSem;  // released after each output report; taken by each answer window
    QSemaphore t_recvSem;  // released at the end of each answer window

    std::atomic_int m_pollMs;
    std::atomic_int m_answerWindowMs;
    std::atomic_int m_recvPauseMs;
    std::atomic_int m_closeWaitMs;

    std::atomic_int m_infoGeneration{0};  // counts connection infos received
    bool m_started = false;
    std::atomic_bool m_stopped{false};
    QThreadPool m_loopPool;               // the two loops, and nothing else
};
