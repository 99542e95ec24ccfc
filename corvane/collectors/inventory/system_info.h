// SystemInfo: the system summary of one computer.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class SystemInfo : public CBaseInfo {
public:
    SystemInfo();
    // Preparation of GetSystemDetails; always 1.
    int GetSystemDetails(LPCWSTR serverName, LPCWSTR resourceType, LPCWSTR dbName);
};

}  // namespace corvane
