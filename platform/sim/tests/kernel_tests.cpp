// The kernel family: last error per thread, this computer's name and
// directory, message texts from the system and from netmsg.dll, local
// memory, and time with its conversions and date pictures.
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/handles.h"
#include "platform/kernel.h"
#include "sim_test.h"

using namespace simtest;

namespace {

// Each test starts on a network of one computer, ADMINPC, whose Windows directory is C:\WINNT. The
// name, directory and System32 path expected below come from this set-up.
class Kernel : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        sim::NetworkBuilder().Workgroup("W").Computer("ADMINPC", {.systemRoot = "C:\\WINNT"}).Install();
    }
};

// The message of `code` as the host utilities ask for it.
std::string SystemText(DWORD code)
{
    WCHAR text[512];
    // Inserts are ignored because no arguments are passed: a text with a %1 in it would otherwise
    // have nothing to read.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                  MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT), text, 512, nullptr);
    // On failure the buffer was not filled, so its content must not be read. The error code stays
    // in GetLastError for the caller to check.
    return length ? N(text) : std::string();
}

TEST_F(Kernel, LastErrorBelongsToTheThread)
{
    SetLastError(5);
    DWORD other = 0;
    // The join comes before the checks, so the thread has finished writing `other` and has set its
    // own error by the time this thread reads its 5 again.
    std::thread([&] {
        SetLastError(1326);
        other = GetLastError();
    }).join();
    EXPECT_EQ(other, 1326u);
    EXPECT_EQ(GetLastError(), 5u);
}

// The size is the buffer's capacity going in. Coming out it is the length without the terminator
// on success (ADMINPC: 7) and the capacity needed, terminator included, on failure (8).
TEST_F(Kernel, ComputerNameAndWindowsDirectory)
{
    WCHAR name[200];
    DWORD size = 200;
    ASSERT_TRUE(GetComputerNameW(name, &size));
    EXPECT_EQ(N(name), "ADMINPC");
    EXPECT_EQ(size, 7u);
    size = 3;
    EXPECT_FALSE(GetComputerNameW(name, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(size, 8u);

    char directory[260];
    // "C:\WINNT" has 8 characters. Success returns that length, while a buffer that is too small
    // returns 9, so a caller tells the two apart by comparing the result with its buffer size.
    EXPECT_EQ(GetWindowsDirectoryA(directory, sizeof directory), 8u);
    EXPECT_STREQ(directory, "C:\\WINNT");
    EXPECT_EQ(GetWindowsDirectoryA(directory, 4), 9u);  // the size needed, terminator included
}

TEST_F(Kernel, SystemMessagesEndInALineBreak)
{
    EXPECT_EQ(SystemText(5), "Access is denied.\r\n");
    EXPECT_EQ(SystemText(53), "The network path was not found.\r\n");
    EXPECT_EQ(SystemText(1326), "Logon failure: unknown user name or bad password.\r\n");
    for (DWORD code : {2u, 64u, 67u, 86u, 120u, 122u, 234u, 259u, 1060u, 1219u, 1223u, 1722u, 1753u})
        EXPECT_FALSE(SystemText(code).empty()) << code;
    // Network codes live in netmsg.dll, not in the system's table.
    EXPECT_EQ(SystemText(2221), "");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
}

TEST_F(Kernel, NetworkMessagesThroughNetmsg)
{
    // The wrapper owns the handle and frees it when the test ends, unless release() takes it back
    // as it does further down.
    platform::LibraryModule netmsg(LoadLibraryExW(u"netmsg.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(netmsg);
    WCHAR text[256];
    struct Case {
        DWORD code;
        const char* text;
    };
    for (const Case& c :
         {Case{2114, "The Server service is not started.\r\n"}, Case{2221, "The user name could not be found.\r\n"},
          Case{2351, "This computer name is invalid.\r\n"}}) {
        DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, netmsg.handle(),
                                      c.code, MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT), text, 256, nullptr);
        ASSERT_GT(length, 0u) << c.code;
        EXPECT_EQ(N(text), c.text);
    }
    // Code 5 is in the system's table. Without FORMAT_MESSAGE_FROM_SYSTEM there is no falling back
    // to it, so the module alone is searched and the lookup fails.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE, netmsg.handle(), 5, 0, text, 256, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
    // By its path in the system directory, too; other modules do not exist.
    platform::LibraryModule byPath(
        LoadLibraryExW(u"C:\\WINNT\\System32\\NETMSG.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    EXPECT_TRUE(byPath);
    EXPECT_EQ(LoadLibraryExW(u"kernel32.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // Ownership is given up first, so that the wrapper does not free the handle again. The second
    // FreeLibrary must fail although byPath still has the same file loaded.
    HMODULE stale = netmsg.release();
    EXPECT_TRUE(FreeLibrary(stale));
    EXPECT_FALSE(FreeLibrary(stale));
}

TEST_F(Kernel, MessageFailuresAndBuffers)
{
    WCHAR small[8];
    // "Access is denied." with its line break is 19 characters and cannot fit in 8. The buffer
    // stays this small for the next two calls, which shows that an unknown code and a missing
    // language are reported ahead of the lack of room.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0, small, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x12345, 0, small, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
    // MAKELANGID(0x07, 0x01) is 0x0407, German. The message exists, but not in that language, and
    // a specific language does not fall back to another.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, MAKELANGID(0x07, 0x01), small, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));

    platform::LocalMemory<WCHAR> allocated;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is the address of a pointer, hence
    // the cast. The size of 0 is then a minimum, not a limit, and the wrapper releases the block.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, 1223, 0x0409,
                                  reinterpret_cast<LPWSTR>(allocated.put()), 0, nullptr);
    // The sentence has 39 characters and the line break 2. The terminator is not counted.
    EXPECT_EQ(length, 41u);
    EXPECT_EQ(N(allocated.get()), "The operation was canceled by the user.\r\n");
}

TEST_F(Kernel, InsertsAndEscapes)
{
    struct Case {
        const char16_t* format;
        DWORD flags;
        const char* expected;
    };
    // An argument array holds plain pointer-sized slots, and the format decides how each is read.
    // A bare %1 or %3 takes its slot as a string pointer, so the number in slot 2 is used below
    // with a printf form between exclamation marks.
    DWORD_PTR arguments[] = {reinterpret_cast<DWORD_PTR>(u"disk"), 42, reinterpret_cast<DWORD_PTR>(u"C:")};
    // %n becomes a line break, %0 ends the text so that " ignored" is dropped, and %% and %. give
    // the plain character. 42 in the form 04x is 002a. The width mask turns the line breaks in the
    // text into spaces.
    const Case cases[] = {
        {u"The %1 is full.%n", FORMAT_MESSAGE_ARGUMENT_ARRAY, "The disk is full.\r\n"},
        {u"%3 holds %2!u! files (%2!04x!)%0 ignored", FORMAT_MESSAGE_ARGUMENT_ARRAY, "C: holds 42 files (002a)"},
        {u"100%% %1%.", FORMAT_MESSAGE_ARGUMENT_ARRAY, "100% disk."},
        {u"kept %1 as is", FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_IGNORE_INSERTS, "kept %1 as is"},
        {u"one\r\ntwo\r\n", FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_MAX_WIDTH_MASK, "one two "},
    };
    for (const Case& c : cases) {
        WCHAR text[128];
        ASSERT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | c.flags, c.format, 0, 0, text, 128,
                                 reinterpret_cast<va_list*>(arguments)),
                  0u)
            << N(c.format);
        EXPECT_EQ(N(text), c.expected);
    }
    WCHAR text[64];
    // An insert with no arguments to take makes the call fail instead of reading through a null
    // pointer.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"needs %1", 0, 0, text, 64, nullptr), 0u);
}

// A message's printf forms come from its message file: they are read, and
// one that is no form of a number (a '*' taking arguments that are not
// there, further directives, a width printf cannot take) stands as written
// instead of reaching printf.
TEST_F(Kernel, PrintfFormsOfInsertsAreReadNotObeyed)
{
    struct Case {
        const char16_t* format;
        std::string expected;
    };
    DWORD_PTR arguments[] = {reinterpret_cast<DWORD_PTR>(u"disk"), 42};
    // A form that is accepted formats the 42: as a character it is '*', and "+.3d" gives +042. A
    // refused form is copied out behind a '%'. A width of 999 passes and pads with 997 spaces,
    // while a precision of 1000 and a width beyond the range of int are refused.
    const Case cases[] = {
        {u"[%2!-5d!]", "[42   ]"},
        {u"[%2!+.3d!]", "[+042]"},
        {u"[%2!#x!] [%2!I64u!] [%2!lX!] [%2!hd!]", "[0x2a] [42] [2A] [42]"},
        {u"[%2!c!]", "[*]"},
        {u"[%1!%s%s%s!]", "[%%s%s%s]"},
        {u"[%2!*d!] [%2!.*d!]", "[%*d] [%.*d]"},
        {u"[%2!n!] [%2!d%n!] [%2!f!]", "[%n] [%d%n] [%f]"},
        {u"[%2!2147483648d!] [%2!.1000d!] [%2!999d!]", "[%2147483648d] [%.1000d] [" + std::string(997, ' ') + "42]"},
    };
    for (const Case& c : cases) {
        // The system allocates the text here because the last case yields more than a thousand
        // characters.
        platform::LocalMemory<WCHAR> text;
        ASSERT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                 c.format, 0, 0, reinterpret_cast<LPWSTR>(text.put()), 0,
                                 reinterpret_cast<va_list*>(arguments)),
                  0u)
            << N(c.format);
        EXPECT_EQ(N(text.get()), c.expected) << N(c.format);
    }
}

TEST_F(Kernel, LocalBlocksAreReleasedOnce)
{
    HLOCAL block = LocalAlloc(LPTR, 16);
    ASSERT_NE(block, nullptr);
    // LPTR asks for zeroed memory, so the last of the 16 bytes must read 0.
    EXPECT_EQ(static_cast<BYTE*>(block)[15], 0);
    // LocalFree returns null on success and the handle itself on failure, which is why the second
    // call is expected to give the block back.
    EXPECT_EQ(LocalFree(block), nullptr);
    EXPECT_EQ(LocalFree(block), block);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Kernel, TimeConversionsFollowTheProcessTimeZone)
{
    const char* saved = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer getenv returned. Afterwards
    // `saved` is used only to tell whether the variable was set.
    std::string previous = saved ? saved : "";
    // Five hours behind UTC, with daylight saving from the second Sunday of March to the first
    // Sunday of November. tzset must follow for the C library to take up the new value.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();

    // 4 July 2012, 16:30:15.250 UTC. The third field, the day of the week, is left 0 and does not
    // matter on input: the way back works it out as 3.
    SYSTEMTIME summer{2012, 7, 0, 4, 16, 30, 15, 250};
    FILETIME utc, local, back;
    ASSERT_TRUE(SystemTimeToFileTime(&summer, &utc));
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    SYSTEMTIME shown;
    ASSERT_TRUE(FileTimeToSystemTime(&local, &shown));
    EXPECT_EQ(shown.wHour, 12);      // daylight saving: UTC-4
    EXPECT_EQ(shown.wDayOfWeek, 3);  // a Wednesday
    EXPECT_EQ(shown.wMilliseconds, 250);
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(CompareFileTime(&utc, &back), 0);

    // The offset follows the date being converted, not today's: 16:00 UTC in January shows as
    // 11:00, where July's 16:30 showed as 12:30.
    SYSTEMTIME winter{2012, 1, 0, 15, 16, 0, 0, 0};
    ASSERT_TRUE(SystemTimeToFileTime(&winter, &utc));
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    ASSERT_TRUE(FileTimeToSystemTime(&local, &shown));
    EXPECT_EQ(shown.wHour, 11);  // standard time: UTC-5

    // 1601-01-01 is FILETIME 0.
    FILETIME zero{0, 0};
    ASSERT_TRUE(FileTimeToSystemTime(&zero, &shown));
    EXPECT_EQ(shown.wYear, 1601);
    EXPECT_EQ(shown.wMonth, 1);
    // 2013 is no leap year, so 29 February is refused instead of rolling over to 1 March.
    SYSTEMTIME invalid{2013, 2, 0, 29, 0, 0, 0, 0};
    EXPECT_FALSE(SystemTimeToFileTime(&invalid, &utc));

    // A variable that was not set is removed again rather than left empty, so that later tests in
    // this process see the environment as it was.
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(Kernel, DatePictures)
{
    // Saturday, 7 March 2009, 14:05:09. The day of the week is again left 0, so the names expected
    // below must be derived from the date.
    SYSTEMTIME date{2009, 3, 0, 7, 14, 5, 9, 0};
    WCHAR text[64];
    struct Case {
        DWORD flags;
        const char16_t* picture;
        const char* expected;
    };
    // Without a picture the flag chooses the locale's own form. With one, the number of d's
    // chooses between 7, 07 and Sat, and text in single quotes is copied as it stands.
    const Case cases[] = {
        {DATE_SHORTDATE, nullptr, "3/7/2009"},
        {DATE_LONGDATE, nullptr, "Saturday, March 7, 2009"},
        {0, u"dd MMM, yyyy", "07 Mar, 2009"},
        {0, u"ddd', the 'd", "Sat, the 7"},
    };
    for (const Case& c : cases) {
        ASSERT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, c.flags, &date, c.picture, text, 64), 0);
        EXPECT_EQ(N(text), c.expected);
    }
    // A null buffer of size 0 asks for the room needed: 8 characters of "3/7/2009" and the
    // terminator.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, nullptr, 0), 9);
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // hh is the twelve-hour clock with two digits, so 14 becomes 02 and tt gives PM.
    ASSERT_GT(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &date, u"hh:mm:ss tt", text, 64), 0);
    EXPECT_EQ(N(text), "02:05:09 PM");
}

}  // namespace
