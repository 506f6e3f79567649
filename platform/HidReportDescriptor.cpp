/*
 * Walks a HID report descriptor item by item and sums the report bits separately for each report
 * kind and id. Global items update a running state, local usages are collected until the next main
 * item, and main items consume both. The longest report of each kind then becomes a byte length.
 * An error ends the walk, but the lengths summed so far are still filled in, so callers need the
 * valid flag to tell the two cases apart.
 */
#include "HidReportDescriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The values are those of bits 2 and 3 of an item's prefix byte. The fourth value, 3, matches no
// branch, so such an item is skipped with its data.
enum ItemType { Main = 0, Global = 1, Local = 2 };

// Push and pop save and restore this state as a whole.
struct Globals {
    std::uint32_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

constexpr int kMaxPushDepth = 32;
// Clamping a total here keeps the next addition from wrapping: even the largest product of two
// 32-bit numbers plus this limit fits in 64 bits.
constexpr std::uint64_t kMaxBits = std::uint64_t(1) << 32;

// Rounds up to whole bytes and adds the id byte: 12 bits give 2 + 1 = 3. Zero bits stay 0, so a
// missing report kind is not mistaken for a one-byte report.
int toLength(std::uint64_t bits)
{
    if (bits == 0)
        return 0;
    const std::uint64_t bytes = (bits + 7) / 8 + 1;
    return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : int(bytes);
}

}  // namespace

HidReportSummary parseHidReportDescriptor(const std::uint8_t* bytes, int length)
{
    HidReportSummary summary;
    if (!bytes || length <= 0)
        return summary;

    Globals globals;
    std::vector<Globals> stack;
    std::vector<std::uint32_t> usages;  // locals since the last main item
    // bits per report id, for input, output and feature
    std::map<std::uint32_t, std::uint64_t> bits[3];
    int depth = 0;
    bool haveTopLevel = false;
    bool ok = true;

    int pos = 0;
    while (pos < length) {
        const std::uint8_t prefix = bytes[pos++];
        if (prefix == 0xFE) {  // long item: size, tag, data
            if (pos + 2 > length) {
                ok = false;
                break;
            }
            const int size = bytes[pos];
            pos += 2;
            if (pos + size > length) {
                ok = false;
                break;
            }
            pos += size;
            continue;
        }
        const int sizeCode = prefix & 0x03;
        // Size code 3 stands for four data bytes. For example, prefix 0x75 has size code 1, type 1
        // (global) and tag 7, so the one byte after it is the report size.
        const int size = sizeCode == 3 ? 4 : sizeCode;
        const int type = (prefix >> 2) & 0x03;
        const int tag = prefix >> 4;
        // Checked before the data is read, which keeps the loop below inside the buffer.
        if (pos + size > length) {
            ok = false;
            break;
        }
        std::uint32_t value = 0;
        // Data is little-endian: the bytes 00 FF give 0xFF00. Values are kept unsigned.
        for (int i = 0; i < size; ++i)
            value |= std::uint32_t(bytes[pos + i]) << (8 * i);
        pos += size;

        if (type == Global) {
            switch (tag) {
            case 0: globals.usagePage = value; break;
            case 7: globals.reportSize = value; break;
            case 8: globals.reportId = value; break;
            case 9: globals.reportCount = value; break;
            case 10:
                if (int(stack.size()) >= kMaxPushDepth)
                    ok = false;
                else
                    stack.push_back(globals);
                break;
            case 11:
                if (stack.empty()) {
                    ok = false;
                } else {
                    globals = stack.back();
                    stack.pop_back();
                }
                break;
            default: break;
            }
        } else if (type == Local) {
            if (tag == 0) {
                // A short usage takes the current page; a four-byte one carries its own.
                usages.push_back(size == 4 ? value : ((globals.usagePage & 0xFFFF) << 16) | (value & 0xFFFF));
            }
        } else if (type == Main) {
            int kind = -1;
            switch (tag) {
            case 8: kind = 0; break;   // input
            case 9: kind = 1; break;   // output
            case 11: kind = 2; break;  // feature
            case 10:                   // collection
                // The first usage before the collection names it, page in the high half:
                // 0x000C0001 gives page 0x0C, usage 1. An outermost collection without a usage
                // leaves the place open for a later one.
                if (depth == 0 && !haveTopLevel && !usages.empty()) {
                    summary.usagePage = std::uint16_t(usages.front() >> 16);
                    summary.usage = std::uint16_t(usages.front() & 0xFFFF);
                    haveTopLevel = true;
                }
                ++depth;
                if (depth > 64)
                    ok = false;
                break;
            case 12:  // end collection
                if (depth == 0)
                    ok = false;
                else
                    --depth;
                break;
            default: break;
            }
            if (kind >= 0) {
                // Several main items can add to one report. A new id starts at 0, and 8 fields of
                // 8 bits add 64.
                std::uint64_t& total = bits[kind][globals.reportId];
                total = std::min(kMaxBits, total + std::uint64_t(globals.reportSize) * globals.reportCount);
            }
            // Local items apply to one main item only, whatever its tag, so they must not carry
            // over to the next.
            usages.clear();
        }
        if (!ok)
            break;
    }

    // The order must match the kind numbers 0, 1 and 2 assigned above.
    int* lengths[3] = {&summary.inputReportLength, &summary.outputReportLength, &summary.featureReportLength};
    for (int kind = 0; kind < 3; ++kind) {
        std::uint64_t longest = 0;
        for (const auto& entry : bits[kind])
            longest = std::max(longest, entry.second);
        *lengths[kind] = toLength(longest);
    }
    // A collection still open at the end also makes the descriptor invalid.
    summary.valid = ok && depth == 0;
    return summary;
}

HidReportSummary parseHidReportDescriptor(const QByteArray& bytes)
{
    return parseHidReportDescriptor(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size());
}
