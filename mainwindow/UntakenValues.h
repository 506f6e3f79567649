// Values of channel records from outside (a device block, a file's record)
// that the value check refuses and that the window's controls did not take
// as they came: a level or a delay that is no number, a level beyond the
// strip's range, a mute byte or a slope code no control has. The controls
// keep what they showed. A save puts these values back into its image where
// the image still holds what the controls showed then, so the correction of
// the image names them and the file holds the nearest value the check
// accepts rather than a leftover of the controls.
#pragma once

#include <QByteArray>
#include <QVector>

#include <cstdint>

#include "DeviceRecords.h"
#include "ModeImageCheck.h"

class UntakenValues {
public:
    explicit UntakenValues(ModeRecordKind kind) : m_kind(kind) {}

    // Channel ch (1..7) took `given`, a whole record of this kind; `held` is
    // the record the window would now save for it. Replaces what was noted
    // of the channel before.
    void note(int ch, const std::uint8_t* given, const std::uint8_t* held);
    // The window wrote the parameter at channelBase(ch) + attributeOffset:
    // the device holds the user's value now.
    void forget(int ch, int attributeOffset);
    // The same for a request the window sends: a channel write forgets what
    // was noted of its parameter, anything else is passed over.
    void forgetWrite(const RequestData* request);
    // The record of channel ch about to be saved: the untaken values go back
    // in where it still holds what the controls showed when they came.
    void restore(int ch, std::uint8_t* record) const;
    // Values noted, over all channels.
    int count() const;

private:
    struct Entry {
        int offset;
        QByteArray given;
        QByteArray held;
    };
    ModeRecordKind m_kind;
    QVector<Entry> m_entries[OUTPUT_CHANNEL_COUNT];
};
