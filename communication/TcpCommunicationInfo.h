// Connection info of the TCP transport: the host and port to connect to.
#pragma once

#include <QString>

#include <cstdint>

struct TcpCommunicationInfo {
    QString host;
    std::uint16_t port = 0;
};
