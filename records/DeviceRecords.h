// Records that carry all traffic between the panels, the device executor and
// the transport, with the code tables they use.
//
// RequestData and SystemData are packed; their layouts are fixed and checked
// below. Pointers stored inside `data` take the platform's pointer width and
// are read and written with memcpy (see putPointer/getPointer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QMetaType>

// ---------------------------------------------------------------- sizes
constexpr int RECORD_DATA_SIZE = 1025;      // `data` of both packed records
constexpr int FRAME_BUFFER_SIZE = 1025;     // sendBuf / recvBuf of a SystemRequest
constexpr int FRAME_OVERHEAD = 8;           // E0 A2, length, cmd, module, address, checksum
constexpr int MAX_FRAME_PAYLOAD = FRAME_BUFFER_SIZE - FRAME_OVERHEAD;  // 1017

constexpr int MODE_IMAGE_SIZE = 4199;       // one mode file / one preset image
constexpr int DEVICE_IMAGE_SIZE = 12800;    // executor's image of the device blocks
constexpr int BLOCK42_BUFFER_SIZE = 1024;
constexpr int UPLOAD_PIECE_SIZE = 128;      // mode-file upload piece
constexpr int UPLOAD_PIECE_LEN_OFFSET = 129;  // int piece length in `data` (not sent)
constexpr int ARCHIVE_HEADER_SIZE = 128;
constexpr int ARCHIVE_MODE_COUNT = 6;
constexpr int ARCHIVE_FILE_SIZE = ARCHIVE_HEADER_SIZE + ARCHIVE_MODE_COUNT * MODE_IMAGE_SIZE;  // 25322
constexpr int ARCHIVE_PIECE_SIZE = 240;
constexpr int ARCHIVE_IMAGE_SIZE = 51200;   // ArchiveTransfer::fileImage

constexpr int SYSTEM_BLOCK_SIZE = 82;       // block 0
constexpr int CHANNEL_BLOCK_SIZE = 267;     // blocks 1..7
constexpr int TONE_BLOCK_SIZE = 18;         // blocks 0x20..0x23
constexpr int STATUS_SIZE = 7;
constexpr int IDENTITY_TEXT_SIZE = 29;

// Offsets of the blocks inside the DeviceImage.
constexpr int DEVICE_IMAGE_BLOCK0_OFFSET = 128;
constexpr int deviceImageChannelOffset(int block) { return 128 + 256 * block; }      // 1..7
constexpr int deviceImageToneOffset(int toneBlock) { return 2176 + 256 * (toneBlock - 0x20); }  // 0x20..0x23

// Mode image layout (file level).
constexpr char MODE_FILE_MAGIC[] = "UVT40";  // the loader compares the first 4 bytes
constexpr int MODE_FILE_MAGIC_SIZE = 5;
constexpr int MODE_FILE_MAGIC_COMPARED = 4;
constexpr int MODE_CHANNEL_RECORD_SIZE = 515;
constexpr int modeChannelOffset(int ch) { return 5 + MODE_CHANNEL_RECORD_SIZE * (ch - 1); }  // 1..7
constexpr int MODE_TONE_TAIL_OFFSET = 4125;
constexpr int MODE_TONE_TAIL_SIZE = 72;

// Mode image of the alternate window: "UVT40", then eight 238-byte channel
// records (slot 8 and the last two bytes stay zero). The whole marker is compared.
constexpr int MODE_IMAGE_2_SIZE = 1911;
constexpr int MODE_CHANNEL_RECORD_2_SIZE = 238;
constexpr int MODE_FILE_2_MAGIC_COMPARED = 5;
constexpr int modeChannelOffset2(int n) { return 5 + MODE_CHANNEL_RECORD_2_SIZE * (n - 1); }  // 1..8

// Bytes of one ModeChannelRecord. Bytes 0..23 mean the same in a channel
// block read from the device, whose bands follow at BANDS as 6-byte
// {float Hz, gain code, Q code}; the record keeps each band as three floats.
namespace ModeRecord {
constexpr int ROUTE = 0;           // routing mask, bit k = input INA + k
constexpr int MUTE = 1;
constexpr int PHASE = 2;
constexpr int LEVEL = 3;           // float dB
constexpr int DELAY = 7;           // float ms
constexpr int CROSSOVER = 11;      // {float HPF Hz, slope, family, float LPF Hz, slope, family}
constexpr int HPF = 11;
constexpr int LPF = 17;
constexpr int FILTER_SLOPE = 4;    // inside HPF and LPF
constexpr int FILTER_FAMILY = 5;
constexpr int PASS_THROUGH = 23;
constexpr int BANDS = 24;          // 31 x {0, kind, float Hz, float dB, float Q}
constexpr int BAND_SIZE = 14;
constexpr int BAND_COUNT = 31;
constexpr int BAND_KIND = 1;       // inside a band; byte 0 stays zero
constexpr int BAND_FREQ = 2;
constexpr int BAND_GAIN = 6;
constexpr int BAND_Q = 10;
constexpr int bandOffset(int k) { return BANDS + BAND_SIZE * (k - 1); }  // k = 1..31
constexpr int USED = bandOffset(BAND_COUNT) + BAND_SIZE;  // 458; zero up to the record's end
}  // namespace ModeRecord
static_assert(ModeRecord::USED <= MODE_CHANNEL_RECORD_SIZE, "ModeChannelRecord layout");
static_assert(modeChannelOffset(8) + MODE_CHANNEL_RECORD_SIZE == MODE_TONE_TAIL_OFFSET, "ModeImage layout");

// The tone tail of a mode image: four copies (tone modules 0x20..0x23) of the
// three tone bands, each {float Hz, gain code, marker}. A tone block read from
// the device is one copy; a tone band write carries one band.
namespace ToneRecord {
constexpr int BAND_COUNT = 3;      // bass, mid, treble
constexpr int BAND_SIZE = 6;
constexpr int BAND_GAIN = 4;       // code = dB x 10 + 120
constexpr int BAND_MARKER = 5;
constexpr std::uint8_t MARKER = 10;
constexpr int MODULES = 4;         // tone modules 0x20..0x23, one copy each
inline constexpr float FREQUENCY_HZ[BAND_COUNT] = {80.3f, 1000.0f, 12000.0f};
constexpr int bandOffset(int copy, int band) { return BAND_SIZE * (BAND_COUNT * copy + band); }  // band 0..2
}  // namespace ToneRecord
static_assert(ToneRecord::BAND_COUNT * ToneRecord::BAND_SIZE == TONE_BLOCK_SIZE, "tone block layout");
static_assert(ToneRecord::MODULES * TONE_BLOCK_SIZE == MODE_TONE_TAIL_SIZE, "tone tail layout");

// Bytes of one ModeChannelRecord_2 of the alternate window.
namespace ModeRecord2 {
constexpr int SOURCE_LEVELS = 0;   // 28-byte SourceLevelRecord
constexpr int MUTE = 28;
constexpr int PHASE = 29;
constexpr int LEVEL = 30;          // float dB
constexpr int DELAY = 34;          // float ms
constexpr int CROSSOVER = 38;      // {float HPF Hz, slope, family, float LPF Hz, slope, family}
constexpr int HPF_FREQ = 38;
constexpr int HPF_SLOPE = 42;
constexpr int HPF_TYPE = 43;
constexpr int LPF_FREQ = 44;
constexpr int LPF_SLOPE = 48;
constexpr int LPF_TYPE = 49;
constexpr int BYPASS = 50;
constexpr int AUDIO_TYPE = 51;
constexpr int BANDS = 52;          // 31 x {float Hz, gain code, Q code}
constexpr int BAND_SIZE = 6;
constexpr int BAND_COUNT = 31;
constexpr int BAND_GAIN_CODE = 4;  // inside a band
constexpr int BAND_Q_CODE = 5;
constexpr int bandOffset(int k) { return BANDS + BAND_SIZE * (k - 1); }  // k = 1..31
}  // namespace ModeRecord2
static_assert(ModeRecord2::bandOffset(ModeRecord2::BAND_COUNT) + ModeRecord2::BAND_SIZE
                  == MODE_CHANNEL_RECORD_2_SIZE,
              "ModeChannelRecord_2 layout");
static_assert(modeChannelOffset2(8) + MODE_CHANNEL_RECORD_2_SIZE + 2 == MODE_IMAGE_2_SIZE, "ModeImage_2 layout");

// ---------------------------------------------------------------- command byte
constexpr std::uint8_t CMD_READ = 0xB0;
constexpr std::uint8_t CMD_WRITE = 0xB7;

// ---------------------------------------------------------------- answers
constexpr std::uint8_t ANSWER_HEAD = 0xEE;
constexpr std::uint8_t ANSWER_ACCEPTED = 0xBB;  // EE BB
constexpr std::uint8_t ANSWER_REFUSED = 0x55;   // EE 55

// ---------------------------------------------------------------- DataType
enum DataType : int {
    DATA_TYPE_NONE = 0,
    DATA_TYPE_U8 = 2,
    DATA_TYPE_FLOAT = 3,
    DATA_TYPE_INT = 6,
    DATA_TYPE_LEN = 7,            // payload length from `len`; no sender
    DATA_TYPE_PEQ_BAND = 11,
    DATA_TYPE_TONE_BAND = 12,
    DATA_TYPE_CROSSOVER = 13,
    DATA_TYPE_UPLOAD_PIECE = 21,
    DATA_TYPE_BLOCK = 25,         // answers only
    DATA_TYPE_SCENE = 26,
    DATA_TYPE_STATUS = 28,        // answers only
    DATA_TYPE_SOURCE_LEVELS = 29, // 28-byte source-level record of an output
    DATA_TYPE_ARCHIVE_READ = 30,
    DATA_TYPE_ARCHIVE_PIECE = 31,
};

// ---------------------------------------------------------------- SystemFunction
enum SystemFunction : int {
    FUNC_SAVE_MODE_FILE = 0,
    FUNC_LOAD_MODE_FILE = 1,
    FUNC_CONNECT = 4,
    FUNC_DISCONNECT = 5,
    FUNC_READ_ALL_MODULES = 7,
    FUNC_IMPORT_ALL_FILE = 8,
    FUNC_EXPORT_ALL_FILE = 9,
    FUNC_DEVICE_MODEL = 10,
    FUNC_VERSION = 11,
    // Mode files of the alternate window (1911 bytes, 238-byte channel
    // records): saved with their exact length; loading publishes the records
    // with funcId FUNC_LOAD_MODE_FILE and uploads nothing.
    FUNC_SAVE_MODE_FILE_2 = 20,
    FUNC_LOAD_MODE_FILE_2 = 21,
    // Result only: a file request that was refused or failed (FileRefusal).
    FUNC_FILE_REFUSED = 22,
    // Result only: a file was written whole, some of its values put onto the
    // nearest the value check accepts (FileCorrected).
    FUNC_FILE_CORRECTED = 23,
};

// `category` values the senders use; nothing reads them.
constexpr int CATEGORY_READ_ALL = 2;
constexpr int CATEGORY_SAVE_FILE = 19;
constexpr int CATEGORY_FILE = 20;

// ---------------------------------------------------------------- results
enum ConnectResult : int {
    CONNECT_RESULT_OK = 1,
    CONNECT_RESULT_TIMEOUT = 3,
    CONNECT_RESULT_NO_DEVICE = 4,
    CONNECT_RESULT_VERSION_MISMATCH = 5,
};

constexpr int TRANSFER_DONE = -1;
constexpr int TRANSFER_FAILED = -2;

// Why a file request was refused or failed (FileRefusal::reason).
enum FileRefusalReason : int {
    FILE_REFUSED_NONE = 0,
    FILE_REFUSED_UNREADABLE = 1,   // missing, not a regular file, cannot be opened
    FILE_REFUSED_SIZE = 2,         // not the size of its kind of file
    FILE_REFUSED_MAGIC = 3,        // no "UVT40" marker
    FILE_REFUSED_VALUE = 4,        // a value the tool could not have set (field, channel, band, offset)
    FILE_REFUSED_NO_DEVICE = 5,    // no verified device link
    FILE_REFUSED_BUSY = 6,         // another file transfer is running
    FILE_REFUSED_NOT_WRITTEN = 7,  // the file could not be written; an old file is kept
    FILE_REFUSED_NOT_REGULAR = 8,  // the name is taken by a folder, pipe or device node
    FILE_REFUSED_TRANSFER_FAILED = 9,  // an upload the device refused or stopped answering part-way
};

// The field of a mode image a refused value sits in (FileRefusal::field).
enum ModeField : int {
    MODE_FIELD_NONE = 0,
    MODE_FIELD_ROUTE = 1,
    MODE_FIELD_MUTE = 2,
    MODE_FIELD_PHASE = 3,
    MODE_FIELD_LEVEL = 4,
    MODE_FIELD_DELAY = 5,
    MODE_FIELD_HPF_FREQ = 6,
    MODE_FIELD_HPF_SLOPE = 7,
    MODE_FIELD_HPF_FAMILY = 8,
    MODE_FIELD_LPF_FREQ = 9,
    MODE_FIELD_LPF_SLOPE = 10,
    MODE_FIELD_LPF_FAMILY = 11,
    MODE_FIELD_PASS_THROUGH = 12,
    MODE_FIELD_BAND_KIND = 13,
    MODE_FIELD_BAND_FREQ = 14,
    MODE_FIELD_BAND_GAIN = 15,
    MODE_FIELD_BAND_Q = 16,
    MODE_FIELD_TONE_FREQ = 17,
    MODE_FIELD_TONE_GAIN = 18,
    MODE_FIELD_TONE_MARKER = 19,
    MODE_FIELD_RESERVED = 20,
    MODE_FIELD_AUDIO_TYPE = 21,
    MODE_FIELD_MARKER = 22,  // the "UVT40" marker at the image's start
};

// SystemRequest::status
constexpr int COMMUNICATION_OK = 0;
constexpr int COMMUNICATION_ERROR_TIMEOUT = 3;
constexpr int COMMUNICATION_ERROR_DISCARD = 4;
constexpr int COMMUNICATION_MAX_TRIES = 4;

// ---------------------------------------------------------------- models
constexpr int DEVICE_MODEL_VT40 = 17;
constexpr int DEVICE_MODEL_VT40B = 34;
constexpr int DEVICE_MODEL_VT40C = 51;

// ---------------------------------------------------------------- USB HID
constexpr std::uint16_t HID_VENDOR_ID = 0x8888;
constexpr std::uint16_t HID_PRODUCT_ID = 0x1234;
// A frame goes out in one output report; its answer comes in one input report.
constexpr int HID_REPORT_SIZE = 257;         // report id + 256 bytes
constexpr int HID_REPORT_HEADER_SIZE = 3;    // input report: report id + 16-bit answer length

// ---------------------------------------------------------------- AttributeId
constexpr int ATTRIBUTE_COUNT = 536;

enum AttributeId : int {
    System_Factory_Reset = 1,
    System_Output_Reset = 2,
    System_Connect_Status = 3,
    System_Read_Module = 4,
    System_Mode_File = 5,
    System_Scene = 6,
    System_EQ_Reset = 7,
    System_Version = 9,
    System_Delay_Unit = 11,
    System_Master_Level = 12,
    System_Master_Mute = 13,
    System_Source_High = 14,
    System_Gain_High = 15,
    System_Gain_BT = 16,
    System_Gain_USB = 17,
    System_Noise = 18,
    System_Status = 21,
    System_Source_Low = 25,
    System_Link_CH12 = 29,
    System_Link_CH34 = 30,
    System_Link_CH56 = 31,
    System_Link_Whole = 32,
    System_Link_Mask = 33,        // 14-byte channel mask, DATA_TYPE_LEN with len 14
    DW510_System_DSPEnable = 39,
    System_Bridge_Mask = 40,      // 14-byte channel mask, DATA_TYPE_LEN with len 14
    System_Noise_Gate = 41,
    System_Block_F0 = 42,
    System_All_Mode = 43,
};

// Offsets from channelBase(ch) of an output channel's parameters.
enum ChannelAttributeOffset : int {
    Channel_Route = 0,
    Channel_Mute = 1,
    Channel_Phase = 2,
    Channel_Level = 3,
    Channel_Delay = 4,
    Channel_HPF = 5,
    Channel_LPF = 6,
    Channel_EQ_Bypass = 7,
    Channel_EQ_Band = 8,   // band 1; band k at 7 + k
    Channel_Audio_Type = 39,
};

constexpr int OUTPUT_CHANNEL_COUNT = 7;
constexpr int channelBase(int ch) { return 44 + 40 * (ch - 1); }

// Tone modules 0x20..0x23: AttributeId 524 + 3t + j.
enum ToneBand : int { Tone_Bass = 0, Tone_Mid = 1, Tone_Treble = 2 };
constexpr int TONE_ATTRIBUTE_BASE = 524;
constexpr int toneAttribute(int toneModule, int band) { return TONE_ATTRIBUTE_BASE + 3 * toneModule + band; }

// Scene commands (AttributeId 6, DATA_TYPE_SCENE byte 0).
constexpr std::uint8_t SCENE_RECALL(int n) { return static_cast<std::uint8_t>(n); }
constexpr std::uint8_t SCENE_STORE(int n) { return static_cast<std::uint8_t>(0x80 + n); }
constexpr std::uint8_t FACTORY_RESET_CODE = 0xCC;
constexpr std::uint8_t OUTPUT_RESET_CLEAR = 0xC0;
constexpr std::uint8_t OUTPUT_RESET_DEFAULT = 0xC1;
constexpr std::uint8_t EQ_RESET_ALL = 0xFF;
constexpr std::uint8_t CONNECT_COMMAND = 0x11;
constexpr std::uint8_t DISCONNECT_COMMAND = 0xAA;

// ---------------------------------------------------------------- records
#pragma pack(push, 1)

struct RequestData {
    int dataType;
    int id;
    std::uint8_t cmd;
    std::uint8_t module;
    std::uint8_t address;
    int valueKind;
    std::uint8_t data[RECORD_DATA_SIZE];
    int len;
};

struct SystemData {
    int category;
    int funcId;
    int reserved;
    union {
        std::uint8_t data[RECORD_DATA_SIZE];
        int data_int;
    };
    int len;
};

#pragma pack(pop)

struct SystemRequest {
    int delayMs;
    int tries;
    RequestData* requestData;
    std::uint8_t recvBuf[FRAME_BUFFER_SIZE];
    std::uint8_t sendBuf[FRAME_BUFFER_SIZE];
    int recvLen;
    int sendLen;
    int status;
};

static_assert(sizeof(RequestData) == 1044, "RequestData layout");
static_assert(offsetof(RequestData, dataType) == 0, "RequestData layout");
static_assert(offsetof(RequestData, id) == 4, "RequestData layout");
static_assert(offsetof(RequestData, cmd) == 8, "RequestData layout");
static_assert(offsetof(RequestData, module) == 9, "RequestData layout");
static_assert(offsetof(RequestData, address) == 10, "RequestData layout");
static_assert(offsetof(RequestData, valueKind) == 11, "RequestData layout");
static_assert(offsetof(RequestData, data) == 15, "RequestData layout");
static_assert(offsetof(RequestData, len) == 1040, "RequestData layout");

static_assert(sizeof(SystemData) == 1041, "SystemData layout");
static_assert(offsetof(SystemData, category) == 0, "SystemData layout");
static_assert(offsetof(SystemData, funcId) == 4, "SystemData layout");
static_assert(offsetof(SystemData, reserved) == 8, "SystemData layout");
static_assert(offsetof(SystemData, data) == 12, "SystemData layout");
static_assert(offsetof(SystemData, data_int) == 12, "SystemData layout");
static_assert(offsetof(SystemData, len) == 1037, "SystemData layout");

static_assert(offsetof(SystemRequest, delayMs) == 0, "SystemRequest layout");
static_assert(offsetof(SystemRequest, tries) == 4, "SystemRequest layout");
static_assert(offsetof(SystemRequest, requestData) == 8, "SystemRequest layout");
static_assert(offsetof(SystemRequest, recvBuf) == 8 + sizeof(void*), "SystemRequest layout");
static_assert(offsetof(SystemRequest, sendBuf) == offsetof(SystemRequest, recvBuf) + FRAME_BUFFER_SIZE,
              "SystemRequest layout");

// ---------------------------------------------------------------- helpers
constexpr int POINTER_SIZE = static_cast<int>(sizeof(void*));

// Stores a pointer at `at` (any alignment).
inline void putPointer(std::uint8_t* at, const void* p)
{
    std::memcpy(at, &p, sizeof p);
}

// Reads a pointer stored by putPointer.
template <typename T = std::uint8_t>
inline T* getPointer(const std::uint8_t* at)
{
    void* p = nullptr;
    std::memcpy(&p, at, sizeof p);
    return static_cast<T*>(p);
}

template <typename T>
inline void putValue(std::uint8_t* at, T v)
{
    std::memcpy(at, &v, sizeof v);
}

template <typename T>
inline T getValue(const std::uint8_t* at)
{
    T v{};
    std::memcpy(&v, at, sizeof v);
    return v;
}

// Value-initialised allocation: no stale heap byte reaches a frame.
inline RequestData* newRequest(int dataType, int id, std::uint8_t cmd)
{
    auto* r = new RequestData{};
    r->dataType = dataType;
    r->id = id;
    r->cmd = cmd;
    return r;
}

inline SystemData* newSystemData(int funcId, int category = 0)
{
    auto* d = new SystemData{};
    d->category = category;
    d->funcId = funcId;
    return d;
}

// ---------------------------------------------------------------- file refusals
// A FUNC_FILE_REFUSED result: seven ints from `data` byte 0.
struct FileRefusal {
    int request = 0;  // the refused request's funcId (FUNC_SAVE_MODE_FILE, FUNC_IMPORT_ALL_FILE, ...)
    int reason = FILE_REFUSED_NONE;
    int field = MODE_FIELD_NONE;  // for FILE_REFUSED_VALUE
    int channel = 0;  // 1..7; 0 when the field is in no channel record
    int band = 0;     // EQ band 1..31 or tone band 1..3; 0 when none
    int offset = -1;  // byte offset of the field inside the file; -1 when none
    int preset = 0;   // archive preset 1..6; 0 when none
};
static_assert(sizeof(FileRefusal) == 7 * sizeof(int), "FileRefusal layout");

inline SystemData* newFileRefusal(const FileRefusal& refusal)
{
    SystemData* d = newSystemData(FUNC_FILE_REFUSED, 0);
    std::memcpy(d->data, &refusal, sizeof refusal);
    return d;
}

inline FileRefusal fileRefusalOf(const SystemData* d)
{
    FileRefusal refusal;
    if (d)
        std::memcpy(&refusal, d->data, sizeof refusal);
    return refusal;
}

// A FUNC_FILE_CORRECTED result: two ints from `data` byte 0.
struct FileCorrected {
    int request = 0;  // FUNC_SAVE_MODE_FILE, FUNC_SAVE_MODE_FILE_2 or FUNC_EXPORT_ALL_FILE
    int count = 0;    // values corrected
};
static_assert(sizeof(FileCorrected) == 2 * sizeof(int), "FileCorrected layout");

inline SystemData* newFileCorrected(const FileCorrected& corrected)
{
    SystemData* d = newSystemData(FUNC_FILE_CORRECTED, 0);
    std::memcpy(d->data, &corrected, sizeof corrected);
    return d;
}

inline FileCorrected fileCorrectedOf(const SystemData* d)
{
    FileCorrected corrected;
    if (d)
        std::memcpy(&corrected, d->data, sizeof corrected);
    return corrected;
}

// ---------------------------------------------------------------- block copies
// A block answer (AttributeId 4 and 42) and a loaded mode-file block carry
// their own copy of the block bytes from this offset of `data`; the pointer at
// `data` byte 1 points into that copy, so the receiver reads the block as it
// was when the answer was made.
constexpr int RECORD_BLOCK_COPY_OFFSET = 16;
static_assert(RECORD_BLOCK_COPY_OFFSET >= 1 + POINTER_SIZE, "block copy after the pointer");
static_assert(RECORD_BLOCK_COPY_OFFSET + 515 <= RECORD_DATA_SIZE, "a mode channel record fits");

// ---------------------------------------------------------------- file requests
// Path buffers and mode images that file requests point to are heap char
// arrays; the executor releases them with delete[] after use.
inline char* newPathBuffer(const char* utf8, std::size_t n)
{
    auto* p = new char[n + 1]{};
    if (n > 0)
        std::memcpy(p, utf8, n);
    return p;
}

inline char* newModeImage()
{
    return new char[MODE_IMAGE_SIZE]{};
}

inline char* newModeImage2()
{
    return new char[MODE_IMAGE_2_SIZE]{};
}

// A file request: `data` holds the path buffer, then (save only) the image.
inline SystemData* newFileRequest(int funcId, int category, char* path, char* image = nullptr)
{
    auto* d = newSystemData(funcId, category);
    putPointer(d->data, path);
    if (image)
        putPointer(d->data + POINTER_SIZE, image);
    return d;
}

// A save request carries, after its two pointers, how many values the
// window corrected in its image: told to the user once the file is written.
constexpr int SAVE_CORRECTED_OFFSET = 2 * POINTER_SIZE;

inline void setSaveCorrected(SystemData* d, int count)
{
    putValue<int>(d->data + SAVE_CORRECTED_OFFSET, count);
}

inline int saveCorrectedOf(const SystemData* d)
{
    return getValue<int>(d->data + SAVE_CORRECTED_OFFSET);
}

// Whether a request carries a path buffer (and, for a save, a mode image).
inline bool isFileRequest(int funcId)
{
    return funcId == FUNC_SAVE_MODE_FILE || funcId == FUNC_LOAD_MODE_FILE || funcId == FUNC_IMPORT_ALL_FILE
        || funcId == FUNC_EXPORT_ALL_FILE || funcId == FUNC_SAVE_MODE_FILE_2 || funcId == FUNC_LOAD_MODE_FILE_2;
}

// Releases the path buffer and mode image a file request points to and
// clears the pointers; other requests are left alone.
inline void releaseFileBuffers(SystemData* data)
{
    if (!data || !isFileRequest(data->funcId))
        return;
    delete[] getPointer<char>(data->data);
    putPointer(data->data, nullptr);
    if (data->funcId == FUNC_SAVE_MODE_FILE || data->funcId == FUNC_SAVE_MODE_FILE_2) {
        delete[] getPointer<char>(data->data + POINTER_SIZE);
        putPointer(data->data + POINTER_SIZE, nullptr);
    }
}

// Frees a record or request nobody took, with what it points to.
inline void discardRecord(RequestData* data) { delete data; }
inline void discardRecord(SystemData* data)
{
    releaseFileBuffers(data);
    delete data;
}

Q_DECLARE_METATYPE(SystemRequest*)
