// Date and time pictures in the user's locale, English (United States):
// short date "M/d/yyyy", long date "dddd, MMMM d, yyyy", time "h:mm:ss tt".
#include <cstring>

#include "platform/kernel.h"
#include "platform/sim/time_math.h"
#include "platform/wtext.h"

namespace {

const char16_t* const kMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                   u"July",    u"August",   u"September", u"October", u"November", u"December"};
const char16_t* const kDays[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};

// Pads with leading zeros up to `digits` but never cuts: 7 with two digits gives "07", 12 with one
// digit gives "12".
WString Number(unsigned value, size_t digits)
{
    WString text = FromUtf8(std::to_string(value));
    while (text.size() < digits) text.insert(text.begin(), u'0');
    return text;
}

// Case matters: M is the month in a date picture and m the minute in a time picture, so an m in a
// date picture is plain text.
bool IsPictureLetter(WCHAR c, bool date)
{
    return date ? (c == u'd' || c == u'M' || c == u'y' || c == u'g')
                : (c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't');
}

// Expands a picture; letters of the other kind (time letters in a date
// picture and the other way round) are copied as they are.
WString Expand(const WString& picture, const SYSTEMTIME& t, bool date)
{
    WString out;
    // The loop header does not advance i; each branch must move it past what it consumed, or the
    // loop would not end.
    for (size_t i = 0; i < picture.size();) {
        WCHAR c = picture[i];
        // Quoted text is copied without its quotes, and a doubled quote inside it stands for one
        // quote. At three o'clock the time picture h 'o''clock' gives "3 o'clock".
        if (c == u'\'') {
            size_t end = i + 1;
            while (end < picture.size()) {
                if (picture[end] == u'\'' && end + 1 < picture.size() && picture[end + 1] == u'\'') {
                    out += u'\'';
                    end += 2;
                    continue;
                }
                if (picture[end] == u'\'') break;
                out += picture[end++];
            }
            // Steps over the closing quote. When the quote is never closed, end equals the size,
            // the rest has been copied as text and the outer loop stops.
            i = end + 1;
            continue;
        }
        if (!IsPictureLetter(c, date)) {
            out += c;
            ++i;
            continue;
        }
        // The length of a run of the same letter selects the form, so the whole run is taken as
        // one field.
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        i += run;
        switch (c) {
            case u'd':
                // One or two letters give the day of the month, three the first three letters of
                // the weekday, more the full weekday. The remainder keeps the index inside kDays.
                if (run == 1 || run == 2)
                    out += Number(t.wDay, run);
                else if (run == 3)
                    out += WString(kDays[t.wDayOfWeek % 7]).substr(0, 3);
                else
                    out += kDays[t.wDayOfWeek % 7];
                break;
            case u'M':
                // The same scheme as for the day. Subtracting one needs a month of 1 to 12, which
                // ValidDate has checked for a caller's date.
                if (run == 1 || run == 2)
                    out += Number(t.wMonth, run);
                else if (run == 3)
                    out += WString(kMonths[t.wMonth - 1]).substr(0, 3);
                else
                    out += kMonths[t.wMonth - 1];
                break;
            case u'y':
                // For 2005, y gives "5", yy gives "05" and any longer run "2005".
                if (run <= 2)
                    out += Number(t.wYear % 100, run);
                else
                    out += Number(t.wYear, 4);
                break;
            case u'g':
                out += u"A.D.";
                break;
            case u'h':
                // The 12-hour clock has no hour zero: 0 and 12 both show as 12, and 13 shows as 1.
                out += Number(t.wHour % 12 == 0 ? 12 : t.wHour % 12, run >= 2 ? 2 : 1);
                break;
            case u'H':
                out += Number(t.wHour, run >= 2 ? 2 : 1);
                break;
            case u'm':
                out += Number(t.wMinute, run >= 2 ? 2 : 1);
                break;
            case u's':
                out += Number(t.wSecond, run >= 2 ? 2 : 1);
                break;
            case u't':
                // Noon counts as PM and midnight as AM, since only hours below 12 are morning.
                out += run == 1 ? WString(t.wHour < 12 ? u"A" : u"P") : WString(t.wHour < 12 ? u"AM" : u"PM");
                break;
        }
    }
    return out;
}

// The month is checked before DaysInMonth is called, so that function sees only months 1 to 12.
// Expand relies on the same range for its month names.
bool ValidDate(const SYSTEMTIME& t)
{
    return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= sim::DaysInMonth(t.wYear, t.wMonth);
}

// Looks at the time fields alone, so a caller may leave the date fields unset when it asks for a
// time.
bool ValidTime(const SYSTEMTIME& t)
{
    return t.wHour <= 23 && t.wMinute <= 59 && t.wSecond <= 59 && t.wMilliseconds <= 999;
}

// Counts include the terminator, on success as well. "3/5/2024" needs 9: size 0 returns 9 and
// writes nothing, size 8 fails with ERROR_INSUFFICIENT_BUFFER, and size 9 copies the text and
// returns 9.
int Deliver(const WString& text, LPWSTR buffer, int size)
{
    int needed = static_cast<int>(text.size() + 1);
    if (size == 0) return needed;
    if (!buffer || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), needed * sizeof(WCHAR));
    return needed;
}

}  // namespace

int WINAPI GetDateFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCWSTR lpFormat, LPWSTR lpDateStr,
                          int cchDate)
{
    (void)Locale;
    // A caller's picture rules out the flags that choose a standard picture, and the two flags
    // rule out each other.
    if (cchDate < 0 || (lpFormat && (dwFlags & (DATE_SHORTDATE | DATE_LONGDATE))) ||
        (dwFlags & DATE_SHORTDATE && dwFlags & DATE_LONGDATE)) {
        SetLastError(lpFormat ? ERROR_INVALID_FLAGS : ERROR_INVALID_PARAMETER);
        return 0;
    }
    SYSTEMTIME t;
    if (lpDate) {
        // Works on a copy, because the weekday is replaced below and the caller's structure is
        // const.
        t = *lpDate;
        if (!ValidDate(t)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // The weekday comes from the date, whatever the caller put there.
        t.wDayOfWeek = static_cast<WORD>(sim::WeekdayFromDays(sim::DaysFromCivil(t.wYear, t.wMonth, t.wDay)));
    } else {
        GetLocalTime(&t);
    }
    // Without a picture and without flags the short date is used.
    WString picture =
        lpFormat ? WString(lpFormat) : WString(dwFlags & DATE_LONGDATE ? u"dddd, MMMM d, yyyy" : u"M/d/yyyy");
    return Deliver(Expand(picture, t, true), lpDateStr, cchDate);
}

int WINAPI GetTimeFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCWSTR lpFormat, LPWSTR lpTimeStr,
                          int cchTime)
{
    (void)Locale;
    if (cchTime < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    SYSTEMTIME t;
    if (lpTime) {
        t = *lpTime;
        if (!ValidTime(t)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else {
        GetLocalTime(&t);
    }
    WString picture;
    if (lpFormat) {
        picture = lpFormat;
    } else {
        // Builds the default picture from the parts the flags leave in. At 14:05:00 no flags give
        // "h:mm:ss tt" and "2:05:00 PM", TIME_NOSECONDS gives "2:05 PM", and
        // TIME_FORCE24HOURFORMAT gives "H:mm:ss" and "14:05:00", which needs no AM or PM.
        picture = dwFlags & TIME_FORCE24HOURFORMAT ? u"H" : u"h";
        if (!(dwFlags & TIME_NOMINUTESORSECONDS)) picture += u":mm";
        if (!(dwFlags & (TIME_NOMINUTESORSECONDS | TIME_NOSECONDS))) picture += u":ss";
        if (!(dwFlags & TIME_NOTIMEMARKER) && !(dwFlags & TIME_FORCE24HOURFORMAT)) picture += u" tt";
    }
    return Deliver(Expand(picture, t, false), lpTimeStr, cchTime);
}
