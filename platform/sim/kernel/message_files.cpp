/*
 * Looks up a computer's message file by path; the first match in the described order wins.
 */
#include "message_files.h"

#include "platform/sim/names.h"

namespace sim {

const MessageFile* MessageFileSet::Find(std::u16string_view path) const
{
    for (const MessageFile& file : files)
        if (SameName(file.path, path)) return &file;
    return nullptr;
}

}  // namespace sim
