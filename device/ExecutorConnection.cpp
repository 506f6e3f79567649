// Connect, heart-beat and identity check of the device executor.
#include <cstring>

#include <QDebug>
#include <QTimer>

#include "HidCommunicationInfo.h"
#include "VirtualDeviceDW510Executor.h"

namespace {

struct KnownIdentity {
    const char* prefix;  // 12 bytes compared
    int model;
    const char* acceptedLine;
    int versionLength;
};

constexpr int IDENTITY_PREFIX_SIZE = 12;

// The USB transport says "not found" when no matching device could be opened
// (or it gave the device up): that is no device for the user as well.
bool isNoDeviceStatus(int status)
{
    return status == TRANSPORT_STATUS_NO_DEVICE || status == TRANSPORT_STATUS_NOT_FOUND;
}

const KnownIdentity kKnownIdentities[] = {
    {"R950-A-VT40-", DEVICE_MODEL_VT40, "版本号VT40检验通过,成功建立连接", 28},
    {"R950-A-VT40B", DEVICE_MODEL_VT40B, "版本号VT40B检验通过,成功建立连接", 29},
    {"R950-A-VT40C", DEVICE_MODEL_VT40C, "版本号VT40C检验通过,成功建立连接", 29},
};

}  // namespace

bool VirtualDeviceDW510Executor::isHeartBeatRunning() const
{
    return heartTimer && heartTimer->isActive();
}

void VirtualDeviceDW510Executor::stopHeartBeat()
{
    if (heartTimer)
        heartTimer->stop();
}

void VirtualDeviceDW510Executor::connectToDevice(int index)
{
    qDebug() << "connectToDevice";
    auto* info = new HidCommunicationInfo{HID_VENDOR_ID, HID_PRODUCT_ID, index};
    transport()->changeCommunicationInfo(info);

    // Whatever the earlier link still has on its way decides nothing now.
    ++m_linkSerial;
    delete heartTimer;
    heartTimer = new QTimer(this);
    heartTimer->setInterval(m_heartInterval.load());
    connect(heartTimer, &QTimer::timeout, this, &VirtualDeviceDW510Executor::on_heartTimeOut);
    verified = false;
    endTransfersOfLostLink();
    heartTimer->start();
}

void VirtualDeviceDW510Executor::disconnectFromDevice()
{
    qDebug() << "disconnectFromDevice";
    RequestData* rd = newRequest(DATA_TYPE_U8, System_Connect_Status, CMD_WRITE);
    rd->data[0] = DISCONNECT_COMMAND;
    stopHeartBeat();
    endTransfersOfLostLink();
    limitRequest(rd);
    transport()->closeCommunication();
}

void VirtualDeviceDW510Executor::on_heartTimeOut()
{
    if (stopping())
        return;
    // A changed interval takes effect from this tick on.
    if (heartTimer && heartTimer->interval() != m_heartInterval.load())
        heartTimer->setInterval(m_heartInterval.load());
    const int status = transport()->getConnectStatus();
    if (status == TRANSPORT_STATUS_OPEN) {
        if (verified) {
            limitRequest(newRequest(DATA_TYPE_NONE, System_Status, CMD_READ));
        } else {
            qDebug() << "发送链接指令";
            RequestData* rd = newRequest(DATA_TYPE_U8, System_Connect_Status, CMD_WRITE);
            rd->data[0] = CONNECT_COMMAND;
            limitRequest(rd);
        }
    } else if (isNoDeviceStatus(status)) {
        reportNoDevice();
    } else {
        qDebug() << "初始化 略过";
        verified = false;
        endTransfersOfLostLink();
    }
}

void VirtualDeviceDW510Executor::noteLinkRequest(const RequestData* data)
{
    if (data->id == System_Connect_Status || data->id == System_Version || data->id == System_Status)
        m_linkRequests.insert(data, m_linkSerial);
}

// A request that waited in the limiter goes out on the link of now.
void VirtualDeviceDW510Executor::stampLinkRequest(const RequestData* data)
{
    const auto it = m_linkRequests.find(data);
    if (it != m_linkRequests.end())
        it.value() = m_linkSerial;
}

bool VirtualDeviceDW510Executor::isStaleLinkRequest(const RequestData* data)
{
    const auto it = m_linkRequests.constFind(data);
    if (it == m_linkRequests.constEnd())
        return false;
    const bool stale = it.value() != m_linkSerial;
    m_linkRequests.erase(it);
    if (stale)
        qDebug() << "link request" << data->id << "of an earlier connect came back, ignored";
    return stale;
}

bool VirtualDeviceDW510Executor::handleConnectAnswer(SystemRequest* request, const std::uint8_t* answer)
{
    if (answer[0] != ANSWER_HEAD || answer[1] != ANSWER_ACCEPTED)
        return false;  // the next tick sends the command again
    if (verified)
        return false;
    // Only the acceptance of a connect command, while linking, asks for the
    // identity: a late answer after a disconnect or a failed connect does not.
    if (request->requestData->data[0] != CONNECT_COMMAND || !isHeartBeatRunning())
        return false;
    limitRequest(newRequest(DATA_TYPE_NONE, System_Version, CMD_READ));
    return false;
}

bool VirtualDeviceDW510Executor::handleVersionAnswer(SystemRequest* request, const std::uint8_t* answer)
{
    delete request->requestData;
    request->requestData = nullptr;

    const char* text = reinterpret_cast<const char*>(answer + 7);
    if (!isHeartBeatRunning()) {
        qDebug() << "版本号" << "answer while not connecting, ignored";
        return true;
    }
    // The connect command repeats at every tick until the identity is
    // accepted, so a second identity read can be on its way: its answer
    // must not start a second read-out over what the user edits meanwhile.
    if (verified) {
        qDebug() << "版本号" << "answer after the link was verified, ignored";
        return true;
    }

    for (const KnownIdentity& known : kKnownIdentities) {
        if (std::memcmp(text, known.prefix, IDENTITY_PREFIX_SIZE) != 0)
            continue;
        deviceModel = known.model;
        verified = true;
        m_linkIdentity = QByteArray(text, IDENTITY_TEXT_SIZE);
        qDebug() << known.acceptedLine;
        sendResultInt(FUNC_CONNECT, CONNECT_RESULT_OK);
        sendResultInt(FUNC_DEVICE_MODEL, deviceModel);
        SystemData* version = newSystemData(FUNC_VERSION, 0);
        std::memcpy(version->data, text, static_cast<size_t>(known.versionLength));
        version->len = known.versionLength;
        sendResult(version);
        payOwedUnmute();
        m_linkReadOutUnreported = true;
        readAllModules();
        return true;
    }

    verified = false;
    qDebug() << "版本号" << QString::fromLatin1(text, static_cast<int>(strnlen(text, IDENTITY_TEXT_SIZE)));
    sendResultInt(FUNC_CONNECT, CONNECT_RESULT_VERSION_MISMATCH);
    stopHeartBeat();
    transport()->closeCommunication();
    return true;
}

bool VirtualDeviceDW510Executor::handleLinkTimeout(SystemRequest* request)
{
    delete request->requestData;
    request->requestData = nullptr;
    // With the heart-beat stopped there is no link left to lose: a late
    // time-out (after a disconnect or an earlier failure) is not reported again.
    if (!isHeartBeatRunning()) {
        qDebug() << "link request timed out while not connecting, ignored";
        return true;
    }
    verified = false;
    // A link the transport has given up meanwhile (for example a system
    // that cannot read input reports) is no device rather than a silent one.
    if (isNoDeviceStatus(transport()->getConnectStatus())) {
        reportNoDevice();
        return true;
    }
    sendResultInt(FUNC_CONNECT, CONNECT_RESULT_TIMEOUT);
    stopHeartBeat();
    endTransfersOfLostLink();
    return true;
}

void VirtualDeviceDW510Executor::reportNoDevice()
{
    qDebug() << "初始化未发现设备";
    stopHeartBeat();
    sendResultInt(FUNC_CONNECT, CONNECT_RESULT_NO_DEVICE);
    transport()->closeCommunication();
    endTransfersOfLostLink();
}
