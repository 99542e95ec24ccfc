// EnumerationInfo: the accounts, groups and disk shares of one computer.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class EnumerationInfo : public CBaseInfo {
public:
    EnumerationInfo() = default;  // logs without a collector name

    // Preparation of EnumerateObjectsEx; always 1.
    int EnumerateObjectsEx(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName, LPCWSTR userName, LPCWSTR password);
};

}  // namespace corvane
