// Windows Sockets started for one scope: WSAStartup on construction,
// WSACleanup on destruction when the start succeeded (also when an
// exception passes).
#pragma once

#include "winsock.h"

namespace platform {

class WinsockSession {
public:
    explicit WinsockSession(WORD version = MAKEWORD(1, 1)) : m_status(WSAStartup(version, &m_data)) {}
    ~WinsockSession()
    {
        if (m_status == 0) WSACleanup();
    }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;

    // 0 when started, else the start-up's error.
    int Status() const { return m_status; }
    bool Started() const { return m_status == 0; }

private:
    WSADATA m_data{};
    int m_status;
};

}  // namespace platform
