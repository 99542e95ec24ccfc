// The job files of a computer's Tasks folder ("<system root>\Tasks") as the
// file calls see them: the folder is there on every computer (passing on
// the Windows folder's security when the description does not describe
// it), and its job files are the scheduler's, with their own security or
// the folder's.
#pragma once

#include <string>

#include "platform/wintypes.h"

namespace sim {

// For a path the described file system does not hold: true when it names a
// Tasks folder or a job file in one, with `status` (and on success the
// self-relative descriptor); false when it is neither.
bool TaskFolderSecurity(const WCHAR* path, DWORD& status, std::string& descriptor);

}  // namespace sim
