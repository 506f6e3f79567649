// Mode files and the preset archive of the device executor.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "RegularFile.h"
#include "VirtualDeviceDW510Executor.h"

namespace {

constexpr int ARCHIVE_MODES_SIZE = ARCHIVE_FILE_SIZE - ARCHIVE_HEADER_SIZE;  // 25194
constexpr int MODE_TONE_RECORD_SIZE = 18;

// A regular file, or nothing yet: the only things a save replaces. A pipe,
// a device node or a folder under that name stays as it is.
bool isReplaceableFile(const QString& path)
{
    // QFileInfo follows symbolic links, so a link to a regular file counts as that file, and a
    // link whose target is missing counts as nothing yet.
    const QFileInfo target(path);
    return !target.exists() || target.isFile();
}

bool hasModeMagic(const void* bytes, int len)
{
    // The length is tested first, so a file too short to hold the marker is refused without
    // comparing bytes that were not loaded.
    return len >= MODE_FILE_MAGIC_COMPARED
        && std::memcmp(bytes, MODE_FILE_MAGIC, MODE_FILE_MAGIC_COMPARED) == 0;
}

// Why a save wrote nothing.
int saveFailure(const QString& path)
{
    // The reason is worked out after the failure by looking at the path again. An empty path, or a
    // missing image with a usable path, ends up as "not written".
    return !path.isEmpty() && !isReplaceableFile(path) ? FILE_REFUSED_NOT_REGULAR : FILE_REFUSED_NOT_WRITTEN;
}

}  // namespace

// ---------------------------------------------------------------- file helpers

bool VirtualDeviceDW510Executor::writeFile(const QString& path, const char* bytes, int len)
{
    // A length of 0 passes and leaves an empty file; only a negative length is turned away.
    if (path.isEmpty() || !bytes || len < 0)
        return false;
    if (!isReplaceableFile(path)) {
        qDebug() << "writeFile: not a regular file, nothing written:" << path;
        return false;
    }
    // Written aside and renamed into place, never in place: a failed write
    // leaves the old file whole. Qt buffers small writes, so the bytes reach
    // the disk in the flush; commit() does not report a failed flush.
    QSaveFile file(path);
    // With the fallback on, QSaveFile would open the target itself when the folder takes no new
    // file. With it off, open() fails in that case and the old file is not touched.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "writeFile: cannot open" << path << file.errorString();
        return false;
    }
    // write() can return the full length while the bytes are still in Qt's buffer, so its result
    // alone proves little. The flush forces them out here, while a failure can still cancel the
    // replacement.
    if (file.write(bytes, len) != len || !file.flush() || file.error() != QFileDevice::NoError) {
        qDebug() << "writeFile: write failed, old file kept:" << path << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qDebug() << "writeFile: cannot replace" << path << file.errorString();
        return false;
    }
    return true;
}

// True means the file was opened and read, not that it fitted: for a file larger than capacity,
// *len comes back greater than capacity and dst holds only its first bytes. Callers have to
// compare *len with the size they expect before using the data.
bool VirtualDeviceDW510Executor::readFile(const QString& path, char* dst, int* len, int capacity)
{
    *len = 0;
    if (path.isEmpty() || !dst || capacity < 0)
        return false;
    // Only a regular file is read: a named pipe would hold the device thread
    // in open() until something writes to it.
    QFile file;
    qint64 fileSize = 0;
    const RegularFileResult opened = openRegularFile(path, &file, &fileSize);
    if (opened == REGULAR_FILE_NOT_REGULAR)
        qDebug() << "readFile: not a regular file, not read:" << path;
    if (opened != REGULAR_FILE_OPEN)
        return false;
    qint64 got = 0;
    // One read may deliver fewer bytes than asked for, so reading goes on until the buffer is full
    // or nothing more comes.
    while (got < capacity) {
        const qint64 n = file.read(dst + got, capacity - got);
        if (n <= 0)
            break;
        got += n;
    }
    char extra = 0;
    // A full buffer alone cannot tell an exact fit from a larger file, so one more byte is tried.
    // With a capacity of 100, a file of 100 bytes gives a length of 100 and one of 101 bytes gives
    // 101.
    if (got == capacity && file.read(&extra, 1) > 0) {
        // Larger than the buffer: report its size (at least capacity + 1).
        *len = static_cast<int>(std::min<qint64>(std::max<qint64>(fileSize, qint64(capacity) + 1),
                                                 std::numeric_limits<int>::max()));
        return true;
    }
    *len = static_cast<int>(got);
    return true;
}

// ---------------------------------------------------------------- mode files

void VirtualDeviceDW510Executor::reportFileCorrected(int request, int count)
{
    if (count <= 0)
        return;
    FileCorrected corrected;
    corrected.request = request;
    corrected.count = count;
    sendResult(newFileCorrected(corrected));
}

// Mode 0 writes a single mode image and takes ownership of it: the image is freed here whether or
// not the write worked. With another mode the image is a whole archive that stays with the caller,
// who also reports the corrected values itself.
bool VirtualDeviceDW510Executor::saveModeFile(const QString& path, const char* image, int mode, int corrected)
{
    const int size = mode == 0 ? MODE_IMAGE_SIZE : ARCHIVE_FILE_SIZE;
    const bool written = image && writeFile(path, image, size);
    qDebug() << "size" << size;
    if (!written) {
        qDebug() << "saveModeFile: cannot write" << path;
        reportFileRefusal(mode == 0 ? FUNC_SAVE_MODE_FILE : FUNC_EXPORT_ALL_FILE, saveFailure(path));
    } else if (mode == 0) {
        reportFileCorrected(FUNC_SAVE_MODE_FILE, corrected);
    }
    if (mode == 0)
        delete[] image;
    return written;
}

bool VirtualDeviceDW510Executor::parseFileData(const QString& path, int mode)
{
    Q_UNUSED(mode)
    qDebug() << "parseFileData" << path;
    char buffer[MODE_IMAGE_SIZE] = {};
    int len = 0;
    // Cleared before anything can fail, so after a refused file uploadModeFile finds no checked
    // copy and cannot send the one loaded before it.
    uploadChecked = false;
    if (!readFile(path, buffer, &len, MODE_IMAGE_SIZE)) {
        qDebug() << "parseFileData: cannot open" << path;
        reportFileRefusal(FUNC_LOAD_MODE_FILE, FILE_REFUSED_UNREADABLE);
        return false;
    }
    // readFile succeeds for an oversized file too, so this test is what stops it. A file that is
    // too short passes here, and its real length goes on to the marker test and to checkModeImage.
    if (len > MODE_IMAGE_SIZE) {
        qDebug() << "parseFileData: larger than a mode file, refused:" << len << "bytes";
        reportFileRefusal(FUNC_LOAD_MODE_FILE, FILE_REFUSED_SIZE);
        return false;
    }
    if (!hasModeMagic(buffer, len)) {
        qDebug() << "parseFileData: not a mode file, refused";
        reportFileRefusal(FUNC_LOAD_MODE_FILE, FILE_REFUSED_MAGIC);
        return false;
    }
    // The whole file, every value one the tool can set, or nothing of it
    // reaches the window or the device.
    const ModeImageFault fault = checkModeImage(reinterpret_cast<const std::uint8_t*>(buffer), len);
    if (!fault.ok()) {
        qDebug().noquote() << "parseFileData: refused," << describeModeFault(fault);
        reportFileRefusal(FUNC_LOAD_MODE_FILE, fault);
        return false;
    }
    std::memcpy(deviceImage, buffer, MODE_IMAGE_SIZE);
    // The upload sends this checked copy.
    delete[] uploadBuffer;
    // The buffer has the size of the device image and starts zeroed; the mode file fills only its
    // first MODE_IMAGE_SIZE bytes.
    uploadBuffer = new std::uint8_t[DEVICE_IMAGE_SIZE]{};
    std::memcpy(uploadBuffer, buffer, MODE_IMAGE_SIZE);
    uploadChecked = true;

    // Each result carries its own copy of the block it names.
    auto publish = [this](int block, int offset, int size) {
        // Layout of the result: the block number in byte 0, a pointer from byte 1 on, and the
        // block itself at RECORD_BLOCK_COPY_OFFSET. The pointer leads into the same result, so it
        // is valid only as long as that result exists.
        SystemData* result = newSystemData(FUNC_LOAD_MODE_FILE, 0);
        result->data[0] = static_cast<std::uint8_t>(block);
        std::memcpy(result->data + RECORD_BLOCK_COPY_OFFSET, deviceImage + offset, static_cast<size_t>(size));
        putPointer(result->data + 1, result->data + RECORD_BLOCK_COPY_OFFSET);
        sendResult(result);
    };
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
        publish(ch, modeChannelOffset(ch), MODE_CHANNEL_RECORD_SIZE);
    // The four tone numbers 0x20 to 0x23 all carry the same 18 bytes from the tail of the image;
    // only the block number differs.
    for (int tone = 0x20; tone <= 0x23; ++tone)
        publish(tone, MODE_TONE_TAIL_OFFSET, MODE_TONE_RECORD_SIZE);
    return true;
}

// One call does one step. The first call announces the size, and each accepted answer leads back
// here through handleModeFileAnswer to send the next piece, so a single piece is under way at a
// time. The path is used for log lines only.
void VirtualDeviceDW510Executor::uploadModeFile(const QString& path)
{
    if (!uploadRunning) {
        qDebug() << "uploadModeFile 开始传输";
        uploadRunning = true;
        uploadPos = 0;
        uploadSize = 0;
        // The bytes the loader checked, not the file read again: what is on
        // the disk now may have changed since.
        if (!uploadChecked || !uploadBuffer) {
            qDebug() << "uploadModeFile: no checked mode file, nothing sent" << path;
            uploadRunning = false;
            return;
        }
        // The checked copy is good for one upload; another one needs parseFileData to accept a
        // file again.
        uploadChecked = false;
        uploadSize = MODE_IMAGE_SIZE;
        RequestData* rd = newRequest(DATA_TYPE_INT, System_Mode_File, CMD_WRITE);
        putValue<int>(rd->data, uploadSize);
        qDebug() << "uploadModeFile path = " << path << "size = " << uploadSize;
        limitRequest(rd);
        return;
    }

    // The last piece sets uploadPos to uploadSize when it is sent, so this holds only on the call
    // made by its acceptance.
    if (uploadPos == uploadSize) {
        uploadRunning = false;  // the last piece was accepted
        return;
    }
    RequestData* rd = newRequest(DATA_TYPE_UPLOAD_PIECE, System_Mode_File, CMD_WRITE);
    const int remaining = uploadSize - uploadPos;
    // The comparison is strict, so a remainder of exactly one piece goes out as the last piece. If
    // a piece held 50 bytes, 120 remaining bytes would go as 50 and 50 with byte 0 set to 0, then
    // 20 with byte 0 set to 1.
    if (remaining > UPLOAD_PIECE_SIZE) {
        qDebug() << "uploadModeFile 传输ing ";
        rd->data[0] = 0;
        std::memcpy(rd->data + 1, uploadBuffer + uploadPos, UPLOAD_PIECE_SIZE);
        putValue<int>(rd->data + UPLOAD_PIECE_LEN_OFFSET, UPLOAD_PIECE_SIZE);
        uploadPos += UPLOAD_PIECE_SIZE;
        limitRequest(rd);
    } else {
        qDebug() << "uploadModeFile 传输end";
        rd->data[0] = 1;
        std::memcpy(rd->data + 1, uploadBuffer + uploadPos, static_cast<size_t>(remaining));
        putValue<int>(rd->data + UPLOAD_PIECE_LEN_OFFSET, remaining);
        uploadPos = uploadSize;
        limitRequest(rd);
        // The read-out is requested right behind the last piece, before its answer is known.
        // failUpload depends on this when it decides whether a read-out still has to be started.
        readAllModules();
    }
}

void VirtualDeviceDW510Executor::handleModeFileAnswer(const std::uint8_t* answer, bool answered)
{
    // After failUpload has cleared the flag, a late answer to an earlier piece ends here and
    // cannot set off another step.
    if (!uploadRunning)
        return;  // no upload under way
    if (answered && answer[0] == ANSWER_HEAD && answer[1] == ANSWER_ACCEPTED) {
        uploadModeFile(QString());
        return;
    }
    if (answered)
        qDebug() << "uploadModeFile: piece refused, upload ended";
    else
        qDebug() << "uploadModeFile: no answer, upload ended";
    failUpload(answered);
}

// The window has shown the file's blocks since the load, and the device may
// hold any part of the file: the user is told the file did not go in whole.
// A device that answered is read back (the last piece already started
// that); of one that did not, the window cannot know the channels and the
// tone until a read-out reads them.
void VirtualDeviceDW510Executor::failUpload(bool answered)
{
    // Equal positions mean the last piece was sent and the read-out requested with it. If only the
    // size was announced, uploadPos is still 0 and the result is false.
    const bool readOutStarted = uploadPos == uploadSize;
    uploadRunning = false;
    reportFileRefusal(FUNC_LOAD_MODE_FILE, FILE_REFUSED_TRANSFER_FAILED);
    if (answered) {
        if (!readOutStarted)
            readAllModules();
        return;
    }
    markBlocksUnknown(DEVICE_BLOCKS_CHANNELS | DEVICE_BLOCKS_TONE);
}

// ---------------------------------------------------------------- alternate mode files

bool VirtualDeviceDW510Executor::saveModeFile2(const QString& path, const char* image, int corrected)
{
    const bool written = image && writeFile(path, image, MODE_IMAGE_2_SIZE);
    if (!written) {
        qDebug() << "saveModeFile2: cannot write" << path;
        reportFileRefusal(FUNC_SAVE_MODE_FILE_2, saveFailure(path));
    } else {
        reportFileCorrected(FUNC_SAVE_MODE_FILE_2, corrected);
    }
    // The image belongs to this method once it is called, so it is freed after a failed write as
    // well.
    delete[] image;
    return written;
}

bool VirtualDeviceDW510Executor::parseFileData2(const QString& path)
{
    qDebug() << "parseFileData2" << path;
    char buffer[MODE_IMAGE_2_SIZE] = {};
    int len = 0;
    if (!readFile(path, buffer, &len, MODE_IMAGE_2_SIZE)) {
        qDebug() << "parseFileData2: cannot open" << path;
        reportFileRefusal(FUNC_LOAD_MODE_FILE_2, FILE_REFUSED_UNREADABLE);
        return false;
    }
    // The length must match exactly, so both shorter and longer files stop here and the marker
    // comparison below works on a completely filled buffer.
    if (len != MODE_IMAGE_2_SIZE) {
        qDebug() << "parseFileData2: not" << MODE_IMAGE_2_SIZE << "bytes long, refused:" << len;
        reportFileRefusal(FUNC_LOAD_MODE_FILE_2, FILE_REFUSED_SIZE);
        return false;
    }
    if (std::memcmp(buffer, MODE_FILE_MAGIC, MODE_FILE_2_MAGIC_COMPARED) != 0) {
        qDebug() << "parseFileData2: no UVT40 marker, refused";
        reportFileRefusal(FUNC_LOAD_MODE_FILE_2, FILE_REFUSED_MAGIC);
        return false;
    }
    const ModeImageFault fault = checkModeImage2(reinterpret_cast<const std::uint8_t*>(buffer), len);
    if (!fault.ok()) {
        qDebug().noquote() << "parseFileData2: refused," << describeModeFault(fault);
        reportFileRefusal(FUNC_LOAD_MODE_FILE_2, fault);
        return false;
    }
    // The blocks are published under FUNC_LOAD_MODE_FILE, in the same layout parseFileData uses,
    // but for the output channels only. Neither deviceImage nor the upload copy is changed by this
    // loader.
    for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n) {
        SystemData* result = newSystemData(FUNC_LOAD_MODE_FILE, 0);
        result->data[0] = static_cast<std::uint8_t>(n);
        std::memcpy(result->data + RECORD_BLOCK_COPY_OFFSET, buffer + modeChannelOffset2(n),
                    MODE_CHANNEL_RECORD_2_SIZE);
        putPointer(result->data + 1, result->data + RECORD_BLOCK_COPY_OFFSET);
        sendResult(result);
    }
    return true;
}

// ---------------------------------------------------------------- archive

void VirtualDeviceDW510Executor::sendArchiveRead(int start, int count, int mode)
{
    // Request layout: start offset within the preset in bytes 0 and 1, count in byte 2, preset
    // size in bytes 3 and 4, preset number counted from 1 in byte 5. The count has a single byte,
    // so a piece cannot exceed 255 bytes.
    RequestData* rd = newRequest(DATA_TYPE_ARCHIVE_READ, System_All_Mode, CMD_READ);
    putValue<std::uint16_t>(rd->data, static_cast<std::uint16_t>(start));
    rd->data[2] = static_cast<std::uint8_t>(count);
    putValue<std::uint16_t>(rd->data + 3, static_cast<std::uint16_t>(MODE_IMAGE_SIZE));
    rd->data[5] = static_cast<std::uint8_t>(mode);
    limitRequest(rd);
}

void VirtualDeviceDW510Executor::sendArchivePiece(int start, int count, int mode, const std::uint8_t* bytes)
{
    // The first six bytes are laid out as in sendArchiveRead, with the data following from byte 6.
    // The data is copied into the request, so the transfer that owns the source may end while the
    // request is still waiting.
    RequestData* rd = newRequest(DATA_TYPE_ARCHIVE_PIECE, System_All_Mode, CMD_WRITE);
    putValue<std::uint16_t>(rd->data, static_cast<std::uint16_t>(start));
    rd->data[2] = static_cast<std::uint8_t>(count);
    putValue<std::uint16_t>(rd->data + 3, static_cast<std::uint16_t>(MODE_IMAGE_SIZE));
    rd->data[5] = static_cast<std::uint8_t>(mode);
    std::memcpy(rd->data + 6, bytes, static_cast<size_t>(count));
    limitRequest(rd);
}

void VirtualDeviceDW510Executor::sendMasterMute(std::uint8_t value, bool importMute)
{
    RequestData* rd = newRequest(DATA_TYPE_U8, System_Master_Mute, CMD_WRITE);
    rd->data[0] = value;
    // The request is noted by its address before it is handed on, which sets a mute made for an
    // import apart from other mute requests.
    if (importMute)
        m_importMutes.insert(rd);
    limitRequest(rd);
}

namespace {

int progressPercent(int done, int total)
{
    // The end states travel as a pair of equal marker values and are passed through unchanged;
    // they have to be caught before the division.
    if (done == TRANSFER_DONE && total == TRANSFER_DONE)
        return TRANSFER_DONE;
    if (done == TRANSFER_FAILED && total == TRANSFER_FAILED)
        return TRANSFER_FAILED;
    if (total <= 0)
        return 0;
    // Dividing as double avoids an integer result of 0, and the cast cuts off the fraction: 12597
    // of 25194 gives 50, 25193 of 25194 gives 99.
    return static_cast<int>(static_cast<double>(done) / total * 100.0);
}

}  // namespace

void VirtualDeviceDW510Executor::reportExportProgress(int done, int total)
{
    sendResultInt(FUNC_EXPORT_ALL_FILE, progressPercent(done, total));
}

void VirtualDeviceDW510Executor::reportImportProgress(int done, int total)
{
    sendResultInt(FUNC_IMPORT_ALL_FILE, progressPercent(done, total));
}

void VirtualDeviceDW510Executor::endExport()
{
    // The image buffers go with the transfer, so a caller holding a local pointer to it must
    // return without using it again. The null pointer makes later calls of exportAllFile do
    // nothing.
    delete exportTransfer;
    exportTransfer = nullptr;
}

void VirtualDeviceDW510Executor::endImport()
{
    delete importTransfer;
    importTransfer = nullptr;
}

void VirtualDeviceDW510Executor::failExport()
{
    reportExportProgress(TRANSFER_FAILED, TRANSFER_FAILED);
    endExport();
}

// For failures after the master mute was requested. Refusals found while the archive is being
// checked call endImport directly, because nothing was muted yet.
void VirtualDeviceDW510Executor::failImport()
{
    reportImportProgress(TRANSFER_FAILED, TRANSFER_FAILED);
    sendImportUnmute();
    endImport();
}

// The first call, with the path, starts the read-out; later calls come from handleArchiveAnswer
// with an answer and an empty path. Each answer is stored and the next read requested, until the
// last preset is complete and the archive is written.
void VirtualDeviceDW510Executor::exportAllFile(const QString& path, const std::uint8_t* answer, int answerLen,
                                              bool failed)
{
    ArchiveTransfer* t = exportTransfer;
    if (!t)
        return;

    if (!t->active) {
        if (!isReplaceableFile(path)) {
            // Found out now rather than after the whole read-out.
            qDebug() << "exportAllFile: not a regular file, nothing read:" << path;
            reportFileRefusal(FUNC_EXPORT_ALL_FILE, FILE_REFUSED_NOT_REGULAR);
            reportExportProgress(TRANSFER_FAILED, TRANSFER_FAILED);
            endExport();
            return;
        }
        qDebug() << "启动任务：开始导出";
        // Kept for the save at the end, since the calls made for answers bring no path.
        archivePath = path;
        t->active = true;
        t->done = 0;
        t->modePos = 0;
        t->mode = 1;
        // Only the presets are read from the device, so the archive header does not count towards
        // the progress.
        t->total = ARCHIVE_MODES_SIZE;
        sendArchiveRead(0, ARCHIVE_PIECE_SIZE, 1);
        reportExportProgress(0, t->total);
        return;
    }

    if (failed) {
        qDebug() << "导出整机存档ee 55";
        failExport();
        return;
    }

    // The answer repeats the fields of the read request seven bytes further on: start from 0 to 7,
    // count from 2 to 9, preset number from 5 to 12. The data therefore begins at byte 13.
    const int mode = answer[12];
    const int start = getValue<std::uint16_t>(answer + 7);
    const int count = answer[9];
    // The piece goes where its own mode and start say, as long as it lies
    // inside a mode image and the answer really carries its data bytes.
    if (mode < 1 || mode > ARCHIVE_MODE_COUNT || count == 0 || start + count > MODE_IMAGE_SIZE
        || answerLen < 13 + count) {
        qDebug() << "导出整机存档: answer holds no piece of a mode image, mode" << mode << "start" << start
                 << "count" << count << "length" << answerLen;
        failExport();
        return;
    }
    std::memcpy(t->modeImages[mode - 1] + start, answer + 13, static_cast<size_t>(count));
    qDebug() << "copy modeID" << mode << "start_addr " << start << "trans_len " << count;

    // Position and progress advance by the count the answer delivered. If a preset had 100 bytes
    // and a piece 40, the reads would be 40, 40 and 20, and the next preset would start again at
    // offset 0 with 40.
    const int reached = t->modePos + count;
    int next = ARCHIVE_PIECE_SIZE;
    if (reached < MODE_IMAGE_SIZE) {
        t->modePos = reached;
        t->done += count;
        next = std::min(ARCHIVE_PIECE_SIZE, MODE_IMAGE_SIZE - reached);
    } else if (t->mode == ARCHIVE_MODE_COUNT) {
        // A preset the device holds that the import would refuse is written
        // with those values put right: the archive always imports again.
        int corrected = 0;
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m) {
            const QVector<ModeCorrection> fixes = correctModeImage(t->modeImages[m - 1], ModeImageSource::DevicePreset);
            for (const ModeCorrection& fix : fixes)
                qDebug().noquote() << "exportAllFile: preset" << m << "corrected," << describeModeCorrection(fix);
            corrected += fixes.size();
        }
        // Any mode other than 0 makes saveModeFile write the whole archive and leave the buffer
        // alone, which matters because endExport frees it with the transfer. The reason for a
        // failed write is reported in there; here only the progress is closed.
        const bool written = saveModeFile(archivePath, reinterpret_cast<const char*>(t->fileImage), 1);
        if (written) {
            reportExportProgress(TRANSFER_DONE, TRANSFER_DONE);
            reportFileCorrected(FUNC_EXPORT_ALL_FILE, corrected);
        } else {
            reportExportProgress(TRANSFER_FAILED, TRANSFER_FAILED);
        }
        endExport();
        return;
    } else {
        qDebug() << "模式 " << t->mode << "传输完成.";
        t->mode += 1;
        t->modePos = 0;
        t->done += count;
    }
    sendArchiveRead(t->modePos, next, t->mode);
    qDebug() << "send modeID" << t->mode << "start_addr " << t->modePos << "trans_len " << next;
    reportExportProgress(t->done, t->total);
}

// The first call reads and checks the archive, mutes the device and sends the first piece. Each
// later call is the answer to the piece before it and sends one more, or finishes once the last
// piece has been accepted.
void VirtualDeviceDW510Executor::importAllFile(const QString& path, bool failed)
{
    ArchiveTransfer* t = importTransfer;
    if (!t)
        return;

    if (!t->active) {
        qDebug() << "importAllFile 开始传输";
        t->active = true;
        t->done = 0;
        t->modePos = 0;
        t->mode = 1;
        t->total = 0;
        int len = 0;
        // The buffer capacity and the required length are separate values: whatever was read, only
        // a length of exactly ARCHIVE_FILE_SIZE is accepted.
        const bool opened = readFile(path, reinterpret_cast<char*>(t->fileImage), &len, ARCHIVE_IMAGE_SIZE);
        if (!opened || len != ARCHIVE_FILE_SIZE) {
            // Nothing is sent for a file that is not a whole archive.
            qDebug() << "importAllFile: not an archive of" << ARCHIVE_FILE_SIZE << "bytes, refused:" << path
                     << (opened ? len : -1);
            reportFileRefusal(FUNC_IMPORT_ALL_FILE, opened ? FILE_REFUSED_SIZE : FILE_REFUSED_UNREADABLE);
            reportImportProgress(TRANSFER_FAILED, TRANSFER_FAILED);
            endImport();
            return;
        }
        // The presets move to the front over the header; the ranges overlap, hence memmove. From
        // here on t->done is both the number of bytes sent and the offset of the next piece in
        // fileImage.
        std::memmove(t->fileImage, t->fileImage + ARCHIVE_HEADER_SIZE, ARCHIVE_MODES_SIZE);
        // Clears the bytes at the end that the move left behind as a second copy.
        std::memset(t->fileImage + ARCHIVE_MODES_SIZE, 0, sizeof t->fileImage - ARCHIVE_MODES_SIZE);
        t->total = ARCHIVE_MODES_SIZE;
        // Every preset is checked before the device is muted: a refused
        // archive leaves the presets and the device as they were. The pieces
        // are sent from these checked bytes.
        for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m) {
            const ModeImageFault fault = checkModeImage(t->fileImage + MODE_IMAGE_SIZE * (m - 1), MODE_IMAGE_SIZE,
                                                          ModeImageSource::DevicePreset);
            if (fault.ok())
                continue;
            qDebug().noquote() << "importAllFile: preset" << m << "refused," << describeModeFault(fault);
            // The check ran on the moved bytes, so the header size is added back to make the
            // reported position match the file on disk.
            reportFileRefusal(FUNC_IMPORT_ALL_FILE, fault, m, ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * (m - 1));
            reportImportProgress(TRANSFER_FAILED, TRANSFER_FAILED);
            endImport();
            return;
        }

        // The mute is requested ahead of the first piece, and only now that no check can refuse
        // the archive any more.
        sendMasterMute(1, true);
        t->done = ARCHIVE_PIECE_SIZE;
        t->modePos = ARCHIVE_PIECE_SIZE;
        qDebug() << "send modeID" << 1 << "start_addr " << 0 << "trans_len " << ARCHIVE_PIECE_SIZE;
        qDebug() << "importAllFile path = " << path << "size = " << t->total;
        sendArchivePiece(0, ARCHIVE_PIECE_SIZE, 1, t->fileImage);
        reportImportProgress(t->done, t->total);
        return;
    }

    // A refusal fails the transfer, the last piece included.
    if (failed) {
        qDebug() << "导入整机存档ee 55";
        failImport();
        return;
    }
    // The last piece sets done to total when it is sent, so this is reached by its acceptance and
    // not earlier. The presets on the device have changed, so everything is read again once the
    // transfer is closed.
    if (t->done == t->total) {
        reportImportProgress(TRANSFER_DONE, TRANSFER_DONE);
        sendImportUnmute();
        endImport();
        readAllModules();
        return;
    }
    // Tested before the split by preset: when what remains fits into one piece, it is the tail of
    // the last preset and is sent under that number.
    if (t->done + ARCHIVE_PIECE_SIZE >= t->total) {
        qDebug() << "importAllFile 传输end";
        const int start = t->modePos;
        const int count = t->total - t->done;
        sendArchivePiece(start, count, ARCHIVE_MODE_COUNT, t->fileImage + t->done);
        t->done = t->total;
        reportImportProgress(t->done, t->total);
        qDebug() << "send modeID" << ARCHIVE_MODE_COUNT << "start_addr " << start << "trans_len " << count;
        return;
    }
    if (MODE_IMAGE_SIZE - t->modePos >= ARCHIVE_PIECE_SIZE) {
        sendArchivePiece(t->modePos, ARCHIVE_PIECE_SIZE, t->mode, t->fileImage + t->done);
        qDebug() << "send modeID" << t->mode << "start_addr " << t->modePos << "trans_len " << ARCHIVE_PIECE_SIZE;
        // Reported before the count moves on, so the progress covers the pieces the device has
        // accepted and not the one just sent.
        reportImportProgress(t->done, t->total);
        t->done += ARCHIVE_PIECE_SIZE;
        t->modePos += ARCHIVE_PIECE_SIZE;
        return;
    }
    // A piece never spans two presets. With presets of 100 bytes and pieces of 40, the third piece
    // would carry the remaining 20, and the next preset would begin at offset 0.
    const int count = MODE_IMAGE_SIZE - t->modePos;
    sendArchivePiece(t->modePos, count, t->mode, t->fileImage + t->done);
    qDebug() << "send modeID modeEnd" << t->mode << "start_addr " << t->modePos << "trans_len " << count;
    reportImportProgress(t->done, t->total);
    t->mode += 1;
    t->done += count;
    t->modePos = 0;
}

// What was handed to the transport before is not called back; answers to it
// find no transfer and are dropped.
void VirtualDeviceDW510Executor::endTransfersOfLostLink()
{
    // Goes first, so that no archive piece is still waiting when failImport asks for the unmute.
    dropHeldArchivePiece();
    if (isImportActive()) {
        qDebug() << "importAllFile: device link lost, transfer failed";
        failImport();  // the unmute is owed until the device is verified again
    }
    if (isExportActive()) {
        qDebug() << "exportAllFile: device link lost, transfer failed";
        failExport();
    }
    if (uploadRunning) {
        qDebug() << "uploadModeFile: device link lost, upload ended";
        // A lost link counts as no answer: failUpload then marks the blocks as unknown instead of
        // starting a read-out.
        failUpload(false);
    }
}

// The next archive piece, waiting in the limiter, is never sent.
void VirtualDeviceDW510Executor::dropHeldArchivePiece()
{
    // Only an archive request is taken out; any other request waiting in the limiter stays there.
    if (!pendingFlag || !pendingRequest || pendingRequest->id != System_All_Mode)
        return;
    // Has to come before the delete, while the pointer still stands for a live request.
    forgetRequest(pendingRequest);
    delete pendingRequest;
    pendingRequest = nullptr;
    pendingFlag = false;
}

void VirtualDeviceDW510Executor::handleArchiveAnswer(const std::uint8_t* answer, int answerLen, bool answered)
{
    // The answer bytes are looked at only if there was an answer; without one, both flags stay
    // false.
    const bool accepted = answered && answer[0] == ANSWER_HEAD && answer[1] == ANSWER_ACCEPTED;
    const bool refused = answered && answer[0] == ANSWER_HEAD && answer[1] == ANSWER_REFUSED;
    if (isImportActive()) {
        if (accepted || refused) {
            importAllFile(QString(), refused);
        } else {
            // No answer, or an answer that is neither acceptance nor refusal:
            // the transfer cannot go on.
            qDebug() << "导入整机存档: piece not acknowledged, transfer failed";
            failImport();
        }
    } else if (isExportActive()) {
        if (!answered) {
            qDebug() << "导出整机存档: no answer, transfer failed";
            failExport();
        } else {
            // Anything but a plain refusal is passed on, because an answer to a read carries data
            // instead of a bare acceptance. exportAllFile checks its fields and length before
            // copying.
            exportAllFile(QString(), answer, answerLen, refused);
        }
    }
}
