// The user rights and privileges a security authority knows by name.
#pragma once

#include <string_view>

namespace sim {

bool IsUserRight(std::u16string_view name);

}  // namespace sim
