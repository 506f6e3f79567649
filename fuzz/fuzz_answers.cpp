// Device answers into the executor's answer dispatch: a run of requests of
// the attribute ids the device answers, each handed back with bytes and a
// status from the input, while a mode-file upload, an export or an import
// may be under way.
#include "FuzzSupport.h"

namespace {

const int kIds[] = {System_Connect_Status, System_Version, System_Read_Module, System_Mode_File, System_Noise,
                    System_Status, DW510_System_DSPEnable, System_Block_F0, System_All_Mode, 47, 300};

QByteArray archiveFile()
{
    QByteArray file(ARCHIVE_FILE_SIZE, '\0');
    file.replace(ARCHIVE_HEADER_SIZE, 5, "UVT40");
    return file;
}

void start(FuzzExecutor& f, int funcId, const QByteArray& content)
{
    const QByteArray utf8 = fuzzFile(content).toUtf8();
    f.executor().on_systemFunc(
        newFileRequest(funcId, CATEGORY_FILE, newPathBuffer(utf8.constData(), size_t(utf8.size()))), false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzInit();
    FuzzInput in(data, size);
    FuzzExecutor f;
    if (!f.link())
        return 0;
    switch (in.byte() % 4) {
    case 1:
        start(f, FUNC_LOAD_MODE_FILE, QByteArray("UVT40").leftJustified(MODE_IMAGE_SIZE, '\x11'));
        break;
    case 2:
        start(f, FUNC_EXPORT_ALL_FILE, QByteArray());
        break;
    case 3:
        start(f, FUNC_IMPORT_ALL_FILE, archiveFile());
        break;
    default:
        break;
    }
    for (int step = 0; step < 64 && !in.atEnd(); ++step) {
        // Low bits: the attribute id; 0x20: the claimed length stands; 0x40: a
        // write; 0x80: answer the oldest frame the executor sent instead.
        const std::uint8_t what = in.byte();
        const int id = kIds[(what & 0x1F) % (sizeof kIds / sizeof kIds[0])];
        const std::uint8_t statusByte = in.byte();
        const int status = statusByte < 200 ? COMMUNICATION_OK
                         : statusByte < 230 ? COMMUNICATION_ERROR_TIMEOUT
                                            : COMMUNICATION_ERROR_DISCARD;
        const int length = in.byte() | ((in.byte() & 0x07) << 8);  // up to 2047: beyond the buffer too
        const QByteArray answer = in.take(static_cast<std::size_t>(length));

        // Either the next frame the executor sent, or a request of this id
        // as if it had sent it.
        if ((what & 0x80) && !f.pending().isEmpty()) {
            f.answerNext(answer, status);
            continue;
        }
        SystemRequest* r = fuzzRequest(id, DATA_TYPE_U8, (what & 0x40) ? CMD_WRITE : CMD_READ);
        r->requestData->data[0] = in.byte();
        const int n = std::min<int>(answer.size(), FRAME_BUFFER_SIZE);
        std::memcpy(r->recvBuf, answer.constData(), static_cast<size_t>(n));
        r->recvLen = (what & 0x20) ? length : n;  // a claimed length may exceed what came
        r->status = status;
        f.executor().on_recvMsg(r);
        f.flush();
    }
    return 0;
}
