// A mode file from the user's disk: loaded, shown and uploaded piece by
// piece, each piece accepted.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzInit();
    FuzzExecutor f;
    if (!f.link())
        return 0;
    const QString path = fuzzFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    const QByteArray utf8 = path.toUtf8();
    f.executor().on_systemFunc(
        newFileRequest(FUNC_LOAD_MODE_FILE, CATEGORY_FILE, newPathBuffer(utf8.constData(), size_t(utf8.size()))),
        false);
    // At most the size message, 100 pieces (12800 bytes) and the read-out.
    for (int step = 0; step < 120 && f.executor().isUploadRunning(); ++step) {
        f.flush();
        if (!f.answerNext(QByteArray("\xEE\xBB", 2)))
            break;
    }
    return 0;
}
