// Calendar fields of a moment, in the process's time zone or in UTC.  The
// zone is read afresh on every local conversion, so a change of TZ (or of
// the system's zone) shows at once, as the reports have always shown it.
#pragma once

#include <ctime>

namespace platform {

inline bool LocalCalendarTime(std::time_t time, std::tm& out)
{
#ifdef _WIN32
    _tzset();
    return localtime_s(&out, &time) == 0;
#else
    tzset();
    return localtime_r(&time, &out) != nullptr;
#endif
}

inline bool UtcCalendarTime(std::time_t time, std::tm& out)
{
#ifdef _WIN32
    return gmtime_s(&out, &time) == 0;
#else
    return gmtime_r(&time, &out) != nullptr;
#endif
}

}  // namespace platform
