// The host's script parser and argument literals: a script is checked whole
// before anything runs, and every fault is a UsageError that starts with
// the script's name and line; an input holding NUL bytes is also read as
// a command line, each argument a literal (text, i4:, ui4:, bool:, -,
// recordset:FILE:QUERY).
#include <sstream>

#include "fuzz_support.h"
#include "host/errors.h"
#include "host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzz::Text(data, size);
    std::istringstream in{std::string(text)};
    try {
        host::ParseScript(in, "fuzz.txt");
    } catch (const host::UsageError& error) {
        if (std::string_view(error.what()).rfind("fuzz.txt:", 0) != 0)
            fuzz::Broken(std::string("a script fault without its place: ") + error.what());
    }
    if (text.find('\0') == std::string_view::npos) return 0;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\0', start), text.size());
        try {
            host::ParseLiteral(text.substr(start, end - start));
        } catch (const host::UsageError&) {
        }
        start = end + 1;
    }
    return 0;
}

namespace fuzz {

std::vector<Seed> Seeds()
{
    using namespace std::string_literals;
    return {
        {"weekly.txt", R"(use Brindle.JobScheduler
put ComputerName CORPFS01
call GetTasks
call AddTask "Weekly Report"
call EditTask "Weekly Report" -> job
use job
put ApplicationName "C:\Reports\weekly.exe"
call EditSchedule i4:1 -> schedule
use schedule
put StartTime 18:45
call SetWeekInfo i4:1 "MONDAY|FRIDAY"
)"},
        {"report.txt", "\xEF\xBB\xBF# a report\r\nuse Corvane.MirelInfo\r\nput IsMDB i4:0x1\r\n"
                       "put rsStatus \"recordset:/tmp/r.mdb:Select * from tblStatus where 1=2\"\r\n"
                       "call GetServiceDetails CORPFS01 ALL \"a \\\"b\\\\\" - ui4:4294967295 bool:false text:->\r\n"},
        {"arguments.txt", "i4:-2147483648\0ui4:0x10\0bool:true\0-\0text:i4:1\0recordset:a.mdb:select 1\0plain"s},
    };
}

}  // namespace fuzz
