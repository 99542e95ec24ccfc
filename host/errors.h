// How a command gives up.  A UsageError means the command line (or a
// script line) is wrong and nothing was attempted: exit status 2.  A Failure
// means something was attempted and did not work: exit status 1.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/wintypes.h"

namespace host {

class UsageError : public std::runtime_error {
public:
    // `pointToHelp`: whether the command's --help would tell the user more
    // (not so for a mistake inside a script).
    explicit UsageError(const std::string& what, bool pointToHelp = true)
        : std::runtime_error(what), pointToHelp_(pointToHelp) {}
    bool PointToHelp() const { return pointToHelp_; }

private:
    bool pointToHelp_;
};

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// "0x80020006" — the form Windows users look codes up by.
std::string HexCode(HRESULT hr);

// "0x80020006 Unknown name." from the runtime's table of texts.
std::string DescribeHResult(HRESULT hr);

// The description the failing server left in the thread's error information,
// if it left one; takes the error object, so a later failure starts clean.
std::string TakeErrorInfoDescription();

}  // namespace host
