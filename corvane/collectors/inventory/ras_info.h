// RasInfo: the active remote-access connections of the computer it runs on.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class RasInfo : public CBaseInfo {
public:
    RasInfo();
    // Preparation of GetRasInfo; always 1.
    int GetRasInfo(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName);
};

}  // namespace corvane
