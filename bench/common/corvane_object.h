// Corvane.MirelInfo as the benchmarks drive it: created by ProgID from the
// class registry, with the error log and database-file mode set, and its
// members called late bound by name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/oleauto.h"

namespace bench {

// Calls `member` of `object` by name, with the arguments in their natural
// order; what it answers is dropped.
HRESULT CallByName(IDispatch* object, const WCHAR* member, WORD flags, std::vector<VARIANT> args);

// A new Corvane.MirelInfo writing its error log to `errorLog`, IsMDB 1; an
// empty pointer with `failure` set when it cannot be made.
comrt::ComPtr<IDispatch> CreateCorvaneInfo(const std::filesystem::path& errorLog, std::string& failure);

}  // namespace bench
