/*
 * Sizes and fills the server records of levels 100 and 101. The record type picks the fill
 * overload while a number picks the size, so a caller must pair them rightly.
 */
#include "server_info.h"

namespace sim {

size_t ServerRecordBytes(DWORD level, const WString& name, const WString& comment)
{
    // Level 100 has no comment field, so the comment passed in adds nothing.
    if (level == 100) return sizeof(SERVER_INFO_100) + TextBytes(name);
    return sizeof(SERVER_INFO_101) + TextBytes(name) + TextBytes(comment);
}

void FillServerRecord(Records<SERVER_INFO_100>& records, size_t i, const Computer& computer)
{
    records[i].sv100_platform_id = computer.platformId;
    records.Text(records[i].sv100_name, computer.name);
}

void FillServerRecord(Records<SERVER_INFO_101>& records, size_t i, const Computer& computer)
{
    SERVER_INFO_101& record = records[i];
    record.sv101_platform_id = computer.platformId;
    record.sv101_version_major = computer.major;
    record.sv101_version_minor = computer.minor;
    record.sv101_type = computer.type;
    records.Text(record.sv101_name, computer.name);
    records.Text(record.sv101_comment, *computer.comment);
}

}  // namespace sim
