// Server records (levels 100 and 101) of computers and of domains.
#pragma once

#include "platform/netapi.h"
#include "platform/sim/model.h"
#include "platform/sim/records.h"

namespace sim {

size_t ServerRecordBytes(DWORD level, const WString& name, const WString& comment);
void FillServerRecord(Records<SERVER_INFO_100>& records, size_t i, const Computer& computer);
void FillServerRecord(Records<SERVER_INFO_101>& records, size_t i, const Computer& computer);

}  // namespace sim
