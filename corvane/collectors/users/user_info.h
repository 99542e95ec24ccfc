// UserInfo: the user accounts, groups and privileges of one computer.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class UserInfo : public CBaseInfo {
public:
    UserInfo();
    // Preparation of GetUserDetails; always 1.
    int GetUserDetails(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName, LPCWSTR domainName);
};

}  // namespace corvane
