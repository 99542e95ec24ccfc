// CPolicyCls: the security policies of one computer.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class CPolicyCls : public CBaseInfo {
public:
    CPolicyCls();
    // Preparation of GetPolicyDetails; always 1.
    int GetPolicyDetails(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName);
};

}  // namespace corvane
