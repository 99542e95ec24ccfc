// The text form of a registry tree that regdump prints.
#pragma once

#include <string>

#include "platform/com/class_registry.h"

namespace host {

// `title` is the key's path as a heading; empty (the root) lists its
// contents without one.
std::string FormatRegistryTree(const comrt::RegistryKey& key, const std::string& title);

}  // namespace host
