// The thread's error information as tests read it: taken (so the next
// check starts clean) and turned into plain texts.
#pragma once

#include <string>

#include "platform/oleauto.h"
#include "platform/wtext.h"

namespace comrt_test {

struct ErrorText {
    std::string source;
    std::string description;
    GUID iid{};
};

// Empty texts and a null interface when the thread has none.
inline ErrorText TakeErrorInfo()
{
    ErrorText text;
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || !info) return text;
    BSTR source = nullptr;
    BSTR description = nullptr;
    info->GetSource(&source);
    info->GetDescription(&description);
    info->GetGUID(&text.iid);
    text.source = ToUtf8(source);
    text.description = ToUtf8(description);
    SysFreeString(source);
    SysFreeString(description);
    info->Release();
    return text;
}

}  // namespace comrt_test
