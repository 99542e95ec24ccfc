#include <cstdio>

#include "corvane/framework/host_utils.h"
#include "platform/wtext.h"
#include "status_text/status_text.h"
#include "utility_exception.h"

namespace corvane {

void GetErrorMessage(DWORD code, WString& text)
{
    try {
        // Only the line feed goes: the texts keep their carriage return, as
        // the error lines have always shown them.
        WString message = status_text::MessageText(code);
        while (!message.empty() && message.back() == OLESTR('\n')) message.pop_back();
        if (message.empty()) {
            char number[32];
            std::snprintf(number, sizeof number, "Error Number : 0x%X", static_cast<unsigned>(code));
            message = FromUtf8(number);
        }
        text = std::move(message);
    } catch (...) {
        host_utils::LogCaughtException(OLESTR("GetErrorMessage"));
    }
}

}  // namespace corvane
