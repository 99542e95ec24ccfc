// sample-event-files DIR: writes the demo's real-format files into DIR, as
// they would be copied off a Windows Server 2003 controller: a saved System
// log that had wrapped (System-2013-05.evt, its oldest records near the
// file's end and one record split over it) and the message DLL of its
// sources (netevent.dll, English and German tables).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sim/testing/evt_writer.h"
#include "platform/sim/testing/message_dll_writer.h"

namespace {

using simtest::EvtRecord;

EvtRecord Record(uint32_t number, uint32_t generated, uint32_t id, uint16_t type, const std::u16string& source,
                 std::vector<std::u16string> strings)
{
    EvtRecord record;
    record.number = number;
    record.generated = generated;
    record.written = generated + 1;
    record.eventId = id;
    record.type = type;
    record.source = source;
    record.computer = u"CORPDC01";
    record.strings = std::move(strings);
    return record;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sample-event-files DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const uint32_t may = 1367395200;  // 2013-05-01T08:00:00Z
    const std::vector<EvtRecord> records = {
        Record(3001, may, 0x80001775, 4, u"EventLog", {}),
        Record(3002, may + 35, 0x40001B7C, 4, u"Service Control Manager", {u"DNS Server", u"running"}),
        Record(3003, may + 36, 0x40001B7C, 4, u"Service Control Manager", {u"Netlogon", u"running"}),
        Record(3004, may + 86400 * 3, 0x800008D2, 2, u"W32Time", {u"time.windows.com", u"0x8"}),
        Record(3005, may + 86400 * 9, 0xC0001B7A, 1, u"Service Control Manager", {u"Telnet", u"2"}),
        Record(3006, may + 86400 * 9 + 60, 0x40001B7C, 4, u"Service Control Manager", {u"Telnet", u"stopped"}),
        Record(3007, may + 86400 * 30, 0x80001776, 4, u"EventLog", {}),
    };
    // A 2 KB ring: the oldest record 0x200 bytes before the end of the file.
    const std::string log = simtest::EvtFileBytes(records, {.fileSize = 0x800, .start = 0x600, .padShortEnds = false});
    const std::string dll = simtest::MessageDllBytes(
        {{1033,
          {{0x80001775, u"The Event log service was started.\r\n"},
           {0x80001776, u"The Event log service was stopped.\r\n"},
           {0x40001B7C, u"The %1 service entered the %2 state.\r\n"},
           {0xC0001B7A, u"The %1 service terminated unexpectedly.  It has done this %2 time(s).\r\n"}}},
         {1031, {{0x40001B7C, u"Der Dienst \"%1\" befindet sich jetzt im Status \"%2\".\r\n"}}}});
    try {
        simtest::WriteBytes(dir + "/System-2013-05.evt", log);
        simtest::WriteBytes(dir + "/netevent.dll", dll);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sample-event-files: %s\n", error.what());
        return 1;
    }
    return 0;
}
