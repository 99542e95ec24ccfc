// Printers, sessions and open files of a server: EnumPrintersW at level 2
// with its two calls, NetSessionEnum in batches with the resume handle and
// ERROR_INSUFFICIENT_BUFFER, NetFileEnum with its filters and paging, the
// access rules and faults they share with the other families, and what the
// loader refuses.
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/netapi.h"
#include "platform/printing.h"
#include "sim_test.h"

using namespace simtest;
using platform::NetBuffer;

namespace {

// The API takes server, client and user names as non-const strings, so literals need this cast. It
// is sound as long as the called function does not write through the pointer.
LMSTR Name(const char16_t* text) { return const_cast<LMSTR>(text); }

// Fixture whose computers each stand for one kind of answer: SRV has the data, ADMINWS has no
// printers, LOCKED denies access until connected, GONE is unreachable and FAULTY returns
// prescribed error codes.
class ServerLists : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // Printers, sessions and files belong to the computer named before them, and the tests
        // rely on their order here. Two files have no id and are numbered 1 and 2 by position,
        // while the third sets 77 itself. FailsWith names the function it affects, so FAULTY can
        // answer each family with a different code.
        sim::NetworkBuilder()
            .Domain("CORP")
            .Computer("ADMINWS")
            .Computer("SRV")
            .Printer("HP LaserJet 4250", {.share = "HPLJ", .port = "IP_10.0.0.50", .driver = "HP LaserJet 4250 PCL6",
                                          .comment = "Second floor", .location = "Room 214", .status = 0x1, .jobs = 4})
            .Printer("Plotter", {.driver = "HP DesignJet 500"})
            .Session("CORPWS01", {.user = "jsmith", .opens = 3, .time = 600, .idleTime = 60})
            .Session("10.0.0.9", {.user = "", .guest = true, .clientType = "Windows 7 7601"})
            .Session("CORPWS02", {.user = "auditor", .time = 30})
            .OpenFile("D:\\Data\\budget.xls", {.user = "jsmith", .locks = 1, .permissions = 3})
            .OpenFile("D:\\Public\\readme.txt", {.user = "auditor"})
            .OpenFile("\\PIPE\\srvsvc", {.user = "jsmith", .permissions = 7, .id = 77})
            .Computer("LOCKED")
            .DeniesUntilConnected("CORP\\admin", "pw")
            .Printer("Laser")
            .Computer("GONE")
            .Unreachable()
            .Computer("FAULTY")
            .FailsWith("EnumPrintersW", 1722)
            .FailsWith("NetSessionEnum", 2138)
            .Install();
    }
};

TEST_F(ServerLists, PrintersComeInTwoCallsWithTheBytesNeeded)
{
    DWORD needed = 0, count = 0;
    // Room for exactly one structure while SRV has two printers, so the first call must fail and
    // report the size it needs.
    std::vector<BYTE> buffer(sizeof(PRINTER_INFO_2W));
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_NAME, Name(u"\\\\SRV"), 2, buffer.data(),
                               static_cast<DWORD>(buffer.size()), &needed, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // A failed call returns no partial list, even though one bare structure would have fitted.
    EXPECT_EQ(count, 0u);
    // Strictly greater, because the strings are placed in the same buffer behind the two
    // structures.
    ASSERT_GT(needed, 2 * sizeof(PRINTER_INFO_2W));
    buffer.assign(needed, 0);
    // needed is passed by value as the buffer size and by address as the output; the size is
    // copied before the call can overwrite it.
    ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_NAME, Name(u"SRV"), 2, buffer.data(), needed, &needed, &count));
    ASSERT_EQ(count, 2u);
    // The string pointers in these structures point into buffer, so the results must be read
    // before the buffer is assigned again further down.
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    // The server was asked for as "SRV", yet its name comes back with the backslashes, and the
    // printer's full name is built on that form.
    EXPECT_EQ(N(printers[0].pServerName), "\\\\SRV");
    EXPECT_EQ(N(printers[0].pPrinterName), "\\\\SRV\\HP LaserJet 4250");
    EXPECT_EQ(N(printers[0].pShareName), "HPLJ");
    EXPECT_EQ(N(printers[0].pPortName), "IP_10.0.0.50");
    EXPECT_EQ(N(printers[0].pComment), "Second floor");
    EXPECT_EQ(N(printers[0].pLocation), "Room 214");
    // The description gives the status as the number 0x1, which is the paused bit.
    EXPECT_EQ(printers[0].Status, static_cast<DWORD>(PRINTER_STATUS_PAUSED));
    EXPECT_EQ(printers[0].cJobs, 4u);
    EXPECT_TRUE(printers[0].Attributes & PRINTER_ATTRIBUTE_SHARED);
    // Not shared: no share name, comment or location, and no shared bit.
    EXPECT_EQ(printers[1].pShareName, nullptr);
    EXPECT_EQ(printers[1].pComment, nullptr);
    EXPECT_EQ(printers[1].pLocation, nullptr);
    EXPECT_FALSE(printers[1].Attributes & PRINTER_ATTRIBUTE_SHARED);
    // Only the shared ones, and none on a server without printers (one call).
    buffer.assign(needed, 0);
    // PRINTER_ENUM_SHARED narrows the enumeration by name: of the two printers only the LaserJet
    // has a share, so the count drops to 1.
    ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_NAME | PRINTER_ENUM_SHARED, Name(u"\\\\SRV"), 2, buffer.data(), needed,
                              &needed, &count));
    EXPECT_EQ(count, 1u);
    // With nothing to list, zero bytes are enough, so the call succeeds at once with a null buffer
    // instead of asking for a second one.
    EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_NAME, Name(u"\\\\ADMINWS"), 2, nullptr, 0, &needed, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(needed, 0u);
}

TEST_F(ServerLists, PrintersAnswerTheAccessRulesReachAndFaults)
{
    // An unreachable computer and one never described give the same ERROR_INVALID_NAME here,
    // unlike NetSessionEnum, which reports ERROR_BAD_NETPATH for GONE. The last row is the code
    // handed to FailsWith.
    const struct {
        const char16_t* server;
        DWORD error;
    } cases[] = {{u"\\\\LOCKED", ERROR_ACCESS_DENIED},
                 {u"\\\\GONE", ERROR_INVALID_NAME},
                 {u"\\\\NOWHERE", ERROR_INVALID_NAME},
                 {u"\\\\FAULTY", 1722}};
    for (const auto& c : cases) {
        DWORD needed = 0, count = 0;
        EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_NAME, Name(c.server), 2, nullptr, 0, &needed, &count)) << N(c.server);
        // The printing functions return a BOOL, so the reason must be taken from GetLastError
        // directly after the call, before another call can replace it.
        EXPECT_EQ(GetLastError(), c.error) << N(c.server);
    }
    DWORD needed = 0, count = 0;
    // SRV has printers and no fault, so the error can come only from the level.
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_NAME, Name(u"\\\\SRV"), 1, nullptr, 0, &needed, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
}

TEST_F(ServerLists, SessionsComeInBatchesThroughTheResumeHandle)
{
    std::vector<std::string> clients;
    // Zero starts the enumeration from the beginning; the call then advances the handle, so it
    // must be kept unchanged between the batches.
    DWORD resume = 0;
    NET_API_STATUS status = 0;
    int calls = 0;
    do {
        // Declared inside the loop so that each batch is released before the next is requested.
        NetBuffer<SESSION_INFO_502> batch;
        DWORD read = 0, total = 0;
        // Room for about one session a call.
        status = NetSessionEnum(Name(u"\\\\SRV"), nullptr, nullptr, 502, batch.put(), 150, &read, &total, &resume);
        ASSERT_TRUE(status == NERR_Success || status == ERROR_MORE_DATA) << status;
        // The total counts the sessions of the whole list and not those still to come, so it stays
        // 3 in later batches too.
        EXPECT_EQ(total, 3u);
        for (DWORD i = 0; i < read; ++i) clients.push_back(N(batch[i].sesi502_cname));
        // The counter caps the loop at 10 calls, so a resume handle that does not advance ends in
        // a failed check instead of an endless test.
        ++calls;
    } while (status == ERROR_MORE_DATA && calls < 10);
    // Comparing the entire list catches a session skipped or repeated at a batch boundary, and the
    // check on calls proves that there was a boundary at all.
    EXPECT_EQ(clients, (std::vector<std::string>{"CORPWS01", "10.0.0.9", "CORPWS02"}));
    EXPECT_GT(calls, 1);

    // The same list in one call: MAX_PREFERRED_LENGTH lifts the size limit, so no resume handle is
    // needed.
    NetBuffer<SESSION_INFO_502> all;
    DWORD read = 0, total = 0;
    ASSERT_EQ(NetSessionEnum(Name(u"SRV"), nullptr, nullptr, 502, all.put(), MAX_PREFERRED_LENGTH, &read, &total,
                             nullptr),
              NERR_Success);
    ASSERT_EQ(read, 3u);
    EXPECT_EQ(N(all[0].sesi502_username), "jsmith");
    EXPECT_EQ(all[0].sesi502_num_opens, 3u);
    EXPECT_EQ(all[0].sesi502_time, 600u);
    EXPECT_EQ(all[0].sesi502_idle_time, 60u);
    // The transport is not part of the description; this is the default every session without one
    // receives.
    EXPECT_EQ(N(all[0].sesi502_transport), "\\Device\\NetbiosSmb");
    EXPECT_EQ(N(all[1].sesi502_username), "");
    EXPECT_EQ(all[1].sesi502_user_flags, static_cast<DWORD>(SESS_GUEST));
    EXPECT_EQ(N(all[1].sesi502_cltype_name), "Windows 7 7601");
}

TEST_F(ServerLists, ASessionThatDoesNotFitThePreferredLengthAnswersInsufficientBuffer)
{
    NetBuffer<SESSION_INFO_502> batch;
    // read starts at 7 so that the check for 0 shows that the failed call really reset it.
    DWORD read = 7, total = 0;
    // 16 bytes cannot hold even one SESSION_INFO_502, which has four pointers and four DWORDs. The
    // call must say so instead of returning an empty batch with ERROR_MORE_DATA, on which a caller
    // would loop forever.
    EXPECT_EQ(NetSessionEnum(Name(u"\\\\SRV"), nullptr, nullptr, 502, batch.put(), 16, &read, &total, nullptr),
              static_cast<NET_API_STATUS>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(batch.get(), nullptr);
}

TEST_F(ServerLists, SessionFiltersLevelsAccessAndFaults)
{
    NetBuffer<SESSION_INFO_10> batch;
    DWORD read = 0, total = 0;
    // The client filter is written with backslashes and in lower case, while the session was
    // described as CORPWS02; neither difference may prevent the match.
    ASSERT_EQ(NetSessionEnum(Name(u"\\\\SRV"), Name(u"\\\\corpws02"), nullptr, 10, batch.put(), MAX_PREFERRED_LENGTH,
                             &read, &total, nullptr),
              NERR_Success);
    ASSERT_EQ(read, 1u);
    EXPECT_EQ(N(batch[0].sesi10_username), "auditor");
    EXPECT_EQ(batch[0].sesi10_time, 30u);
    // The user filter ignores case as well: JSMITH finds the one session of jsmith.
    ASSERT_EQ(NetSessionEnum(Name(u"\\\\SRV"), nullptr, Name(u"JSMITH"), 10, batch.put(), MAX_PREFERRED_LENGTH, &read,
                             &total, nullptr),
              NERR_Success);
    EXPECT_EQ(read, 1u);
    // The last row uses the healthy server with an unsupported level, so its error comes from the
    // level alone; the other rows use a valid level and vary the server.
    const struct {
        const char16_t* server;
        DWORD level;
        NET_API_STATUS status;
    } cases[] = {{u"\\\\LOCKED", 502, ERROR_ACCESS_DENIED},
                 {u"\\\\GONE", 502, ERROR_BAD_NETPATH},
                 {u"\\\\FAULTY", 502, 2138},
                 {u"\\\\SRV", 1, ERROR_INVALID_LEVEL}};
    for (const auto& c : cases) {
        // A byte buffer is enough, since these calls fail and no record is read from it.
        NetBuffer<BYTE> none;
        EXPECT_EQ(NetSessionEnum(Name(c.server), nullptr, nullptr, c.level, none.put(), MAX_PREFERRED_LENGTH, &read,
                                 &total, nullptr),
                  c.status)
            << N(c.server);
    }
}

TEST_F(ServerLists, OpenFilesWithTheirPermissionsFiltersAndPages)
{
    NetBuffer<FILE_INFO_3> files;
    DWORD read = 0, total = 0;
    ASSERT_EQ(NetFileEnum(Name(u"\\\\SRV"), nullptr, nullptr, 3, files.put(), MAX_PREFERRED_LENGTH, &read, &total,
                          nullptr),
              NERR_Success);
    ASSERT_EQ(read, 3u);
    EXPECT_EQ(N(files[0].fi3_pathname), "D:\\Data\\budget.xls");
    // The described number 3 is the read bit 1 plus the write bit 2. The next file gives no
    // permissions and gets read access by default.
    EXPECT_EQ(files[0].fi3_permissions, static_cast<DWORD>(PERM_FILE_READ | PERM_FILE_WRITE));
    EXPECT_EQ(files[0].fi3_num_locks, 1u);
    EXPECT_EQ(files[0].fi3_id, 1u);
    EXPECT_EQ(files[1].fi3_permissions, static_cast<DWORD>(PERM_FILE_READ));
    EXPECT_EQ(files[2].fi3_id, 77u);

    // The path filter matches the beginning of the path without regard to case. Both filters are
    // needed to test their combination: jsmith also has the pipe open, which the path rules out,
    // and leaves budget.xls as the single result.
    ASSERT_EQ(NetFileEnum(Name(u"\\\\SRV"), Name(u"d:\\data"), Name(u"jsmith"), 3, files.put(), MAX_PREFERRED_LENGTH,
                          &read, &total, nullptr),
              NERR_Success);
    ASSERT_EQ(read, 1u);

    // One file a batch.
    std::vector<DWORD> ids;
    // The resume handle of NetFileEnum is a DWORD_PTR, wider than the DWORD of NetSessionEnum on
    // 64-bit systems, so the two must not be exchanged.
    DWORD_PTR resume = 0;
    NET_API_STATUS status = 0;
    do {
        NetBuffer<FILE_INFO_2> batch;
        // A preferred length of 1 byte still delivers one file per call, where NetSessionEnum
        // answers a length that is too small with ERROR_INSUFFICIENT_BUFFER. That makes it the way
        // to force the smallest batches.
        status = NetFileEnum(Name(u"\\\\SRV"), nullptr, nullptr, 2, batch.put(), 1, &read, &total, &resume);
        for (DWORD i = 0; i < read; ++i) ids.push_back(batch[i].fi2_id);
    } while (status == ERROR_MORE_DATA && ids.size() < 10);
    // The loop can also end through its cap of 10 ids, so the final status is checked to show that
    // the list was completed.
    EXPECT_EQ(status, NERR_Success);
    EXPECT_EQ(ids, (std::vector<DWORD>{1, 2, 77}));
    EXPECT_EQ(NetFileEnum(Name(u"\\\\LOCKED"), nullptr, nullptr, 3, files.put(), MAX_PREFERRED_LENGTH, &read, &total,
                          nullptr),
              static_cast<NET_API_STATUS>(ERROR_ACCESS_DENIED));
}

TEST(ServerListDescriptions, RefusedWithTheFieldAtFault)
{
    // Some expected texts are a path and others just the telling part of the message. The values
    // sit right at the rule they test: an idle time of 11 exceeds a session time of 10, "a"
    // repeats printer "A" because names ignore case, and id 2 is used by two files. A backslash is
    // refused in a printer name, as it separates server and printer in the full name.
    const Refusal refusals[] = {
        {R"({"computers": [{"name": "S", "printers": [{"port": "LPT1:"}]}]})", "/computers/0/printers/0: missing"},
        {R"({"computers": [{"name": "S", "printers": [{"name": "A\\B"}]}]})", "invalid printer name"},
        {R"({"computers": [{"name": "S", "printers": [{"name": "A"}, {"name": "a"}]}]})", "duplicate printer name"},
        {R"({"computers": [{"name": "S", "printers": [{"name": "A", "status": ["jammed"]}]}]})",
         "unknown name \"jammed\""},
        {R"({"computers": [{"name": "S", "sessions": [{"user": "x"}]}]})", "/computers/0/sessions/0: missing"},
        {R"({"computers": [{"name": "S", "sessions": [{"client": "C", "time": 10, "idleTime": 11}]}]})",
         "/computers/0/sessions/0/idleTime"},
        {R"({"computers": [{"name": "S", "openFiles": [{"path": ""}]}]})", "/computers/0/openFiles/0/path"},
        {R"({"computers": [{"name": "S", "openFiles": [{"path": "D:\\a", "permissions": ["delete"]}]}]})",
         "unknown name \"delete\""},
        {R"({"computers": [{"name": "S", "openFiles": [{"path": "a", "id": 2}, {"path": "b", "id": 2}]}]})",
         "duplicate open file id 2"},
        {R"({"computers": [{"name": "S", "openFiles": [{"path": "a", "locked": 1}]}]})", "locked"},
    };
    ExpectRefusals(refusals);
}

}  // namespace
