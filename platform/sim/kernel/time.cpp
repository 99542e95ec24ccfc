// Time now and the conversions between FILETIME, SYSTEMTIME and local time.
// Local time is the process's time zone (TZ), with its daylight saving
// rules applied for the instant converted.
#include <sys/time.h>

#include <ctime>

#include "platform/kernel.h"
#include "platform/sim/time_math.h"

namespace {

// The halves are joined as unsigned values, so the low half is never sign-extended into the high
// one. A FILETIME with its top bit set comes out negative, which FileTimeToSystemTime relies on to
// refuse it.
int64_t Ticks(const FILETIME& time)
{
    return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

FILETIME FromTicks(int64_t ticks)
{
    auto value = static_cast<uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFF), static_cast<DWORD>(value >> 32)};
}

int64_t NowTicks()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    // Microseconds times 10 gives 100 ns ticks; the epoch constant then moves the count from 1970
    // to FILETIME's start in 1601.
    return static_cast<int64_t>(now.tv_sec) * sim::kTicksPerSecond + now.tv_usec * 10 + sim::kUnixEpochTicks;
}

// The local time's offset from UTC, in seconds, at the UTC instant `ticks`.
int64_t LocalOffsetAt(int64_t ticks)
{
    time_t seconds = static_cast<time_t>((ticks - sim::kUnixEpochTicks) / sim::kTicksPerSecond);
    tm local{};
    // An instant that cannot be broken down gets offset 0, so callers treat its local time as UTC.
    if (!localtime_r(&seconds, &local)) return 0;
    return local.tm_gmtoff;
}

}  // namespace

BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime)
{
    if (!lpFileTime || !lpSystemTime || Ticks(*lpFileTime) < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t ticks = Ticks(*lpFileTime) - sim::kUnixEpochTicks;
    // Rounds down, not toward zero, so that the rest of the day is never negative before 1970. One
    // tick before the epoch gives day -1 and a rest of kTicksPerDay - 1, the last tick of 31
    // December 1969.
    int64_t days = ticks >= 0 ? ticks / sim::kTicksPerDay : -((-ticks + sim::kTicksPerDay - 1) / sim::kTicksPerDay);
    int64_t rest = ticks - days * sim::kTicksPerDay;
    sim::CivilDate date = sim::CivilFromDays(days);
    // The same last year that SystemTimeToFileTime accepts. The test comes before the first write,
    // so a refused call leaves the output untouched.
    if (date.year > 30827) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    lpSystemTime->wYear = static_cast<WORD>(date.year);
    lpSystemTime->wMonth = static_cast<WORD>(date.month);
    lpSystemTime->wDay = static_cast<WORD>(date.day);
    lpSystemTime->wDayOfWeek = static_cast<WORD>(sim::WeekdayFromDays(days));
    // A millisecond is 10000 ticks; the remainder is dropped, so converting back can give a
    // slightly earlier time.
    int64_t milliseconds = rest / 10000;
    lpSystemTime->wHour = static_cast<WORD>(milliseconds / 3600000);
    lpSystemTime->wMinute = static_cast<WORD>(milliseconds / 60000 % 60);
    lpSystemTime->wSecond = static_cast<WORD>(milliseconds / 1000 % 60);
    lpSystemTime->wMilliseconds = static_cast<WORD>(milliseconds % 1000);
    return TRUE;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime)
{
    if (!lpSystemTime || !lpFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SYSTEMTIME& t = *lpSystemTime;
    // The month is checked before DaysInMonth is called with it. wDayOfWeek is neither checked nor
    // used.
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > sim::DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
        t.wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t days = sim::DaysFromCivil(t.wYear, t.wMonth, t.wDay);
    // At most 86399999, which fits the int arithmetic used here; the scaling to ticks below is
    // done in 64 bits.
    int64_t milliseconds = ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds;
    *lpFileTime = FromTicks(days * sim::kTicksPerDay + milliseconds * 10000 + sim::kUnixEpochTicks);
    return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime)
{
    if (!lpFileTime || !lpLocalFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t ticks = Ticks(*lpFileTime);
    *lpLocalFileTime = FromTicks(ticks + LocalOffsetAt(ticks) * sim::kTicksPerSecond);
    return TRUE;
}

BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime)
{
    if (!lpLocalFileTime || !lpFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The offset that maps some UTC instant onto this local time: start from
    // the offset at the local value read as UTC and settle it once.
    int64_t local = Ticks(*lpLocalFileTime);
    // With UTC+1 changing to UTC+2 at 01:00 UTC, local 01:30 that day first reads as 01:30 UTC and
    // gets +2. The second lookup, at 23:30 UTC the day before, corrects it to +1, giving 00:30
    // UTC.
    int64_t offset = LocalOffsetAt(local);
    offset = LocalOffsetAt(local - offset * sim::kTicksPerSecond);
    *lpFileTime = FromTicks(local - offset * sim::kTicksPerSecond);
    return TRUE;
}

LONG WINAPI CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2)
{
    // Compared unsigned, so values with the top bit set sort last instead of as negatives.
    uint64_t a = static_cast<uint64_t>(Ticks(*lpFileTime1));
    uint64_t b = static_cast<uint64_t>(Ticks(*lpFileTime2));
    return a < b ? -1 : (a > b ? 1 : 0);
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime)
{
    *lpSystemTimeAsFileTime = FromTicks(NowTicks());
}

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime)
{
    FILETIME now = FromTicks(NowTicks());
    FileTimeToSystemTime(&now, lpSystemTime);
}

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    // The clock is read once, and the zone offset is looked up for that same instant.
    FILETIME now = FromTicks(NowTicks());
    FILETIME local;
    FileTimeToLocalFileTime(&now, &local);
    FileTimeToSystemTime(&local, lpSystemTime);
}
