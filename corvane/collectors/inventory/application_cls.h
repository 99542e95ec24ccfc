// ApplicationCls: the installed applications of one computer.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class ApplicationCls : public CBaseInfo {
public:
    ApplicationCls();
    // Preparation of GetApplicationDetails; always 1.
    int GetApplicationDetails(LPCWSTR serverName, LPCWSTR applicationType, LPCWSTR dbName);
};

}  // namespace corvane
