/*
 * Remembers, per channel, the refused fields of an incoming record whose bytes differ from what
 * the window holds, so that a save can put them back. note() starts a channel's list afresh,
 * forget() and forgetWrite() drop entries once the window writes the parameter, and restore()
 * patches a record before it is saved. Offsets count from the start of a channel record.
 */
#include "UntakenValues.h"

#include <cstring>

namespace {

QByteArray bytesAt(const std::uint8_t* record, int offset, int size)
{
    return QByteArray(reinterpret_cast<const char*>(record + offset), size);
}

}  // namespace

void UntakenValues::note(int ch, const std::uint8_t* given, const std::uint8_t* held)
{
    if (ch < 1 || ch > OUTPUT_CHANNEL_COUNT)
        return;
    QVector<Entry>& entries = m_entries[ch - 1];
    entries.clear();
    if (!given || !held)
        return;
    for (const ModeFieldSpan& span : refusedRecordFields(given, ch, m_kind)) {
        const QByteArray value = bytesAt(given, span.offset, span.size);
        const QByteArray shown = bytesAt(held, span.offset, span.size);
        if (value != shown)
            entries.append({span.offset, value, shown});
    }
}

void UntakenValues::forget(int ch, int attributeOffset)
{
    if (ch < 1 || ch > OUTPUT_CHANNEL_COUNT)
        return;
    const ModeFieldSpan span = recordSpanOfAttribute(attributeOffset, m_kind);
    if (span.size <= 0)
        return;
    QVector<Entry>& entries = m_entries[ch - 1];
    // Backwards, so that a removal does not shift the entries still to be visited.
    for (int i = entries.size() - 1; i >= 0; --i) {
        const Entry& e = entries[i];
        if (e.offset < span.offset + span.size && span.offset < e.offset + e.given.size())
            entries.remove(i);
    }
}

void UntakenValues::forgetWrite(const RequestData* request)
{
    if (!request || request->cmd != CMD_WRITE)
        return;
    const int stride = channelBase(2) - channelBase(1);
    // With stride S, an id at channelBase(1) + 2 * S + 5 gives channel 3, attribute 5.
    const int offset = request->id - channelBase(1);
    if (offset >= 0 && offset < stride * OUTPUT_CHANNEL_COUNT)
        forget(1 + offset / stride, offset % stride);
}

void UntakenValues::restore(int ch, std::uint8_t* record) const
{
    if (ch < 1 || ch > OUTPUT_CHANNEL_COUNT || !record)
        return;
    for (const Entry& e : m_entries[ch - 1]) {
        // A field changed since note() no longer matches and keeps its newer bytes.
        if (bytesAt(record, e.offset, e.held.size()) == e.held)
            std::memcpy(record + e.offset, e.given.constData(), static_cast<size_t>(e.given.size()));
    }
}

int UntakenValues::count() const
{
    int n = 0;
    for (const QVector<Entry>& entries : m_entries)
        n += entries.size();
    return n;
}
