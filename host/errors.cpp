/*
 * Turns HRESULT codes and the thread's pending COM error information into the text that failure
 * messages carry.
 */
#include "errors.h"

#include <cstdio>

#include "com_ptr.h"
#include "platform/com/hresult_text.h"

namespace host {

std::string HexCode(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

std::string DescribeHResult(HRESULT hr)
{
    std::string text = ToUtf8(comrt::HResultText(hr));
    // The runtime's texts may end with a line break, as FormatMessage's do.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text.empty() ? HexCode(hr) : HexCode(hr) + " " + text;
}

std::string TakeErrorInfoDescription()
{
    ComPtr<IErrorInfo> info;
    // GetErrorInfo answers S_FALSE, which is a success code, when nothing is pending, so the test
    // must be for S_OK and not for SUCCEEDED.
    if (GetErrorInfo(0, info.Put()) != S_OK || !info) return {};
    Bstr description;
    if (FAILED(info->GetDescription(description.Put()))) return {};
    return description.Utf8();
}

}  // namespace host
