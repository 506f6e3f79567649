// The window's side of the write stamps (WriteStamps.h): it counts the
// user's writes as the window emits them and judges each answer by the stamp
// it carries. An answer that may predate one of those writes is not shown;
// its target is read again, behind the write, and that answer is shown.
#pragma once

#include <cstdint>

#include "WriteStamps.h"

class AnswerStamps {
public:
    // Every request the window emits; its writes are counted.
    void noteSent(const RequestData* request) { m_sent.count(request); }
    // Whether `answer` may show its target as it was before one of the
    // user's writes to it.
    bool isBehind(const RequestData* answer) const;
    // For an answer that is behind: the read that shows its target anew
    // (the caller sends it), or null when one asked after the user's last
    // write to that target is already on its way, or the target is not read
    // on its own (the status's master level shows at the next status).
    RequestData* readAgain(const RequestData* answer);

private:
    WriteCounts m_sent;
    std::uint32_t m_askedAt[READ_TARGET_COUNT] = {};  // m_sent when a read was last asked again
};
