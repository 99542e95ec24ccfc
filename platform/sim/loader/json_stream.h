// Reads a description's JSON text without holding all of it at once: the
// elements of the top-level "computers" array are handed to a callback one
// by one as they are parsed and then dropped, so a network of thousands of
// computers never exists as one JSON tree.  Everything else is returned as
// the document.  Duplicate member names are refused (a typo that repeats a
// field would otherwise silently lose one of the two).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sim::loader {

using Json = nlohmann::ordered_json;

// Throws LoadError: "<source>: line L, column C: ..." for syntax errors,
// "<source>: <path>: duplicate field ..." for repeated members.
Json ParseStreaming(std::string_view text, const std::string& source,
                    const std::function<void(size_t index, Json& element)>& computer);
// The same, reading the file as it parses (the file is never held whole).
Json ParseStreamingFile(const std::string& path, const std::function<void(size_t index, Json& element)>& computer);

}  // namespace sim::loader
