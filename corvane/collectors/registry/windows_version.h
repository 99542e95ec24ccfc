// The Windows version of a computer as the summaries show it, from its
// "SOFTWARE\Microsoft\Windows NT\CurrentVersion" key.
#pragma once

#include "corvane/collectors/registry/remote_reg_key.h"

namespace corvane {

// The key the version is read from, below HKEY_LOCAL_MACHINE.
extern const WCHAR kWindowsVersionKey[];

// "<CurrentVersion>.<CurrentBuildNumber> <CSDVersion> Build
// <CurrentBuildNumber>" of the open CurrentVersion key, e.g. "6.1.7601
// Service Pack 1 Build 7601"; an absent value leaves its place empty.
WString WindowsVersionText(CRemoteRegKey& currentVersion);

}  // namespace corvane
