// What the file report cannot do with less: enumerate the tree through the
// platform calls (every folder listed, every object's owner and access list
// read, every account looked up) and insert the rows it wrote with raw
// SQLite.  The benchmark measures both, to set the report's time against.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/wtext.h"

namespace bench {

struct Enumeration {
    uint64_t objects = 0;  // folders and files, the root included
    uint64_t entries = 0;  // access entries read
    double seconds = 0;
};

// Walks `root` (a UNC path) and everything below it; accounts are looked up
// on `server` ("\\NAME").
Enumeration EnumerateTree(const WString& root, const WString& server);

// Seconds the raw inserts of every tblFiles and tblFileSecurity row of
// `from` take into the same tables of `to` (prepared statements, one
// transaction).  The rows are read in batches beforehand, so only the
// inserts count; `rows` receives how many.
double InsertSameRows(const std::filesystem::path& from, const std::filesystem::path& to, uint64_t& rows);

}  // namespace bench
