// The preset archive: a file to import (every piece accepted), or the
// device's answers to an export, one answer per read, each as long as a
// length byte of the input says.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzInit();
    FuzzInput in(data, size);
    FuzzExecutor f;
    if (!f.link())
        return 0;
    const bool import = (in.byte() & 1) == 0;
    QString path;
    if (import)
        path = fuzzFile(in.rest());
    else
        path = fuzzFile(QByteArray()) + QStringLiteral(".export");
    const QByteArray utf8 = path.toUtf8();
    f.executor().on_systemFunc(newFileRequest(import ? FUNC_IMPORT_ALL_FILE : FUNC_EXPORT_ALL_FILE, CATEGORY_FILE,
                                              newPathBuffer(utf8.constData(), size_t(utf8.size()))),
                               false);
    // 108 pieces make a whole archive; a few more steps for what follows.
    for (int step = 0; step < 130 && f.executor().isTransferRunning(); ++step) {
        f.flush();
        bool answered = false;
        if (import) {
            answered = f.answerNext(QByteArray("\xEE\xBB", 2));
        } else {
            const int status = in.byte() == 0xFF ? COMMUNICATION_ERROR_TIMEOUT : COMMUNICATION_OK;
            const int length = in.byte() | (in.byte() << 8);
            answered = f.answerNext(in.take(static_cast<std::size_t>(length)), status);
        }
        if (!answered)
            break;
    }
    return 0;
}
