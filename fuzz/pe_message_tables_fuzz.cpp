// The PE message-table reader (message DLLs copied off Windows computers):
// any image gives its message tables or a FormatError, and every message it
// gives is then formatted by FormatMessageW with a full set of insertion
// strings, since a message's inserts and their printf forms (%1!d!) come
// from the DLL as well.
#include "fuzz_support.h"
#include "platform/kernel.h"
#include "platform/sim/format_error.h"
#include "platform/sim/kernel/pe_message_tables.h"
#include "platform/sim/testing/message_dll_writer.h"

namespace {

// %1 to %99, each a text of its own.
const std::vector<DWORD_PTR>& Inserts()
{
    static const std::vector<std::u16string> texts = [] {
        std::vector<std::u16string> made;
        for (int i = 1; i <= 99; ++i) made.push_back(u"insert" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
        return made;
    }();
    static const std::vector<DWORD_PTR> pointers = [] {
        std::vector<DWORD_PTR> made;
        for (const auto& text : texts) made.push_back(reinterpret_cast<DWORD_PTR>(text.c_str()));
        return made;
    }();
    return pointers;
}

void Format(const WString& message, DWORD flags)
{
    LPWSTR text = nullptr;
    auto* arguments = reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(Inserts().data()));
    if (FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | flags, message.c_str(), 0, 0,
                       reinterpret_cast<LPWSTR>(&text), 0, arguments))
        LocalFree(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::shared_ptr<const sim::MessageResources> resources;
    try {
        resources = sim::ReadPeMessageTables(fuzz::Text(data, size));
    } catch (const sim::FormatError&) {
        return 0;
    }
    for (DWORD language : {0x0000, 0x0409, 0x0407, 0x0800}) {
        DWORD failure = 0;
        const sim::MessageTable* table = resources->ForLanguage(language, failure);
        if (!table) continue;
        for (const auto& [id, message] : table->Messages()) {
            if (table->Find(id) == nullptr) fuzz::Broken("a message of the table is not found by its id");
            Format(message, FORMAT_MESSAGE_ARGUMENT_ARRAY);
            Format(message, FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_MAX_WIDTH_MASK);
            Format(message, FORMAT_MESSAGE_IGNORE_INSERTS);
        }
    }
    return 0;
}

namespace fuzz {

std::vector<Seed> Seeds()
{
    using simtest::MessageTableSpec;
    const MessageTableSpec english{0x0409,
                                   {{0x40000064, u"Ledger %1 started.%n"},
                                    {0x40000065, u"Ledger %1 stopped: %2!d! entries, %3!08X!.%r%n"},
                                    {0xC0000066, u"The %1!s! service failed %2!u! times.%0"},
                                    {0x00000001, u"Category %%1%."}},
                                   true};
    const MessageTableSpec german{0x0407, {{0x40000064, u"Ledger %1 gestartet.%n"}}, false};
    simtest::MessageDllOptions plus;
    plus.pe32Plus = true;
    simtest::MessageDllOptions bare;
    bare.noResources = true;
    return {
        {"english.dll", simtest::MessageDllBytes({english})},
        {"two-languages.dll", simtest::MessageDllBytes({english, german})},
        {"pe32plus.dll", simtest::MessageDllBytes({german}, plus)},
        {"no-resources.dll", simtest::MessageDllBytes({}, bare)},
    };
}

}  // namespace fuzz
