// A record's description or category name from the message files of its
// source: the message of the first file that holds the identifier, in
// English (United States), with the record's insertion strings.
#include "corvane/collectors/events/event_info.h"
#include "corvane/collectors/events/event_texts.h"
#include "platform/kernel.h"

namespace corvane {

namespace {

constexpr DWORD kLanguage = 1033;
// The buffer starts at 250 bytes and grows by as much while a message does
// not fit, up to the longest text a message can be.
constexpr size_t kBufferStep = 250 / sizeof(WCHAR);
constexpr size_t kLongestMessage = 0x10000;
// FormatMessageW reads as many arguments as the message has inserts (up to
// %99), whatever the record holds: the missing ones are empty texts.
constexpr size_t kInserts = 99;

}  // namespace

void EventInfo::FormatEventMessage(const MessageModules& modules, DWORD id, int target, DWORD count)
{
    EventTexts& texts = m_texts;
    WString& text = target == 2 ? texts.description : texts.category;
    text.clear();
    static const WCHAR empty[] = {0};
    std::vector<DWORD_PTR> arguments(kInserts, reinterpret_cast<DWORD_PTR>(empty));
    for (DWORD i = 0; i < count && i < kInserts && i < texts.strings.size(); ++i)
        arguments[i] = reinterpret_cast<DWORD_PTR>(texts.strings[i].c_str());
    if (texts.buffer.size() < kBufferStep) texts.buffer.resize(kBufferStep);

    for (const platform::LibraryModule& module : modules.Modules()) {
        while (m_bRunning) {
            const DWORD length =
                FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, module.handle(), id,
                               kLanguage, texts.buffer.data(), static_cast<DWORD>(texts.buffer.size()),
                               reinterpret_cast<va_list*>(arguments.data()));
            if (length) {
                text.assign(texts.buffer.data(), length);
                return;
            }
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || texts.buffer.size() >= kLongestMessage) break;
            texts.buffer.resize(texts.buffer.size() + kBufferStep);
        }
        if (!m_bRunning) return;
        // This file does not hold the message: the next one may.
    }
}

}  // namespace corvane
