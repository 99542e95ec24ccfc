// GetComputerList through COM: the browser's NT computers of a domain,
// filtered by OS type, as an array of names with their count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pellmoor/iscan_profile_helper.h"
#include "pellmoor_testing.h"
#include "platform/fault.h"
#include "platform/netapi.h"
#include "platform/sim/network.h"
#include "platform/wtext.h"

namespace pellmoor_testing {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// A workstation has no server bit, so version 5.2 with this type has no OS type at all. PLAIN2003
// below is such a computer and is listed only with filter 0.
constexpr DWORD kWorkstation = SV_TYPE_WORKSTATION | SV_TYPE_NT;
// The workstation and NT bits are set here too; SV_TYPE_SERVER_NT is what turns version 6.1 from
// 0x0100 into 0x0200.
constexpr DWORD kServer = SV_TYPE_WORKSTATION | SV_TYPE_SERVER | SV_TYPE_NT | SV_TYPE_SERVER_NT;
constexpr HRESULT kNoBrowserServers = static_cast<HRESULT>(0x800417E6);  // 6118 with 0x80040000
const char* const kNoBrowserServersText = "The list of servers for this workgroup is not currently available";

// What one GetComputerList call through IDispatch gave.
struct Listing {
    Outcome outcome;
    Var count;
    Var computers;
    // The retval of the late-bound call. It stays VT_EMPTY when the call fails, so check its type
    // before reading boolVal.
    Var success;
};

// Each test starts from the network installed in SetUp, and a test that needs a misbehaving
// browser installs its own before calling. The late-bound path (List) and the in-process path
// (Direct) are both needed: a failure shows its written outputs only in process, while the
// exception code and texts come only through IDispatch.
class ComputerList : public PellmoorTest {
protected:
    void SetUp() override
    {
        PellmoorTest::SetUp();
        // The order of the computers is the order the tests expect back. CORP comes first and is
        // the domain an empty domain name resolves to. UNIXBOX carries no NT bit, so it must not
        // appear even with filter 0.
        sim::NetworkBuilder()
            .Domain("CORP")
            .Computer("ADMIN", {.major = 6, .minor = 1, .type = kWorkstation})
            .Computer("NT4SRV", {.major = 4, .minor = 0, .type = kServer})
            .Computer("W2KPRO", {.major = 5, .minor = 0, .type = kWorkstation})
            .Computer("XPPC", {.major = 5, .minor = 1, .type = kWorkstation})
            .Computer("DC2003", {.major = 5, .minor = 2, .type = kServer | SV_TYPE_DOMAIN_CTRL})
            .Computer("PLAIN2003", {.major = 5, .minor = 2, .type = kWorkstation})
            .Computer("VISTA", {.major = 6, .minor = 0, .type = kWorkstation})
            .Computer("SRV2008R2", {.major = 6, .minor = 1, .type = kServer})
            .Computer("WIN7B", {.major = 6, .minor = 1, .type = kWorkstation})
            .Computer("WIN81", {.major = 6, .minor = 3, .type = kWorkstation})
            .Computer("UNIXBOX", {.type = SV_TYPE_SERVER_UNIX})
            .Domain("SALES")
            .Computer("SALESDC", {.major = 6, .minor = 2, .type = kServer | SV_TYPE_DOMAIN_CTRL})
            .Install();
    }

    // Each call uses a new object. A caller may seed `computers` with a value to learn whether the
    // call wrote to it; Var is move-only, so the seed is moved in and comes back inside the
    // Listing.
    Listing List(const char16_t* domain, ULONG filter, Var computers = Var())
    {
        Listing listing{{}, Var(), std::move(computers), Var()};
        ComPtr<IDispatch> helper = Create();
        // The arguments refer to fields of `listing`, which must therefore exist before the call
        // and outlive it. pbSuccess is the retval and is passed as the result, not as an argument.
        listing.outcome =
            CallByName(helper.Get(), u"GetComputerList",
                       {Text(domain), Ref(listing.count), Ref(listing.computers), UI4(filter)}, &listing.success);
        return listing;
    }

    // The interface called directly, as an in-process client does.
    ComPtr<IScanProfileHelper> Direct()
    {
        ComPtr<IScanProfileHelper> helper;
        // The object from Create() is released at the end of this statement; the reference
        // obtained by QueryInterface keeps it alive for the caller.
        EXPECT_EQ(Create()->QueryInterface(IID_IScanProfileHelper, helper.PutVoid()), S_OK);
        return helper;
    }

    // A string is a value no successful call produces in these outputs, so overwriting it and
    // merely clearing it both show up.
    static Var Sentinel() { return Var(Text(u"untouched")); }
    static void ExpectSentinel(const VARIANT& value)
    {
        // bstrVal may be read only if the type is VT_BSTR. The assertion leaves just this helper,
        // so the test that called it goes on.
        ASSERT_EQ(value.vt, VT_BSTR);
        EXPECT_EQ(ToUtf8(value.bstrVal), "untouched");
    }
};

TEST_F(ComputerList, FilterSelectsByOsTypeInBrowserOrder)
{
    // What filter 0 gives: ten of the eleven CORP computers, PLAIN2003 among them although its OS
    // type is 0, since no bit test is applied.
    const std::vector<std::string> everyNtComputer = {"ADMIN",     "NT4SRV", "W2KPRO",    "XPPC",  "DC2003",
                                                      "PLAIN2003", "VISTA",  "SRV2008R2", "WIN7B", "WIN81"};
    // A filter is a union of OS type bits, and a computer is listed when its own bit is among
    // them. For example 0x0030 is 0x0010 | 0x0020: XPPC (5.1) has the first and DC2003 (5.2, a
    // domain controller) the second. The lower-case "sales" shows that the domain is found
    // regardless of case.
    const struct {
        const char16_t* domain;
        ULONG filter;
        std::vector<std::string> names;
    } cases[] = {
        {u"CORP", 0, everyNtComputer},
        {u"CORP", 0x0100, {"ADMIN", "WIN7B"}},
        {u"CORP", 0x0030, {"XPPC", "DC2003"}},
        {u"CORP", 0x0200, {"SRV2008R2"}},
        {u"CORP", 0x0001 | 0x0008 | 0x0040, {"NT4SRV", "W2KPRO", "VISTA"}},
        // Every bit a filter may have: all but the 2003 computer without server bits.
        {u"CORP", 0x7FFFFFFF, {"ADMIN", "NT4SRV", "W2KPRO", "XPPC", "DC2003", "VISTA", "SRV2008R2", "WIN7B", "WIN81"}},
        {u"sales", 0, {"SALESDC"}},
        {u"", 0x1000, {"WIN81"}},  // no domain: this computer's own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << ToUtf8(c.domain) << " filter 0x" << std::hex << c.filter);
        Listing listing = List(c.domain, c.filter);
        ASSERT_EQ(listing.outcome.hr, S_OK) << listing.outcome.description;
        EXPECT_THAT(Names(listing.computers), ElementsAreArray(c.names));
        ASSERT_EQ(listing.count.vt, VT_I4);
        EXPECT_EQ(listing.count.lVal, static_cast<LONG>(c.names.size()));
        ASSERT_EQ(listing.success.vt, VT_BOOL);
        EXPECT_EQ(listing.success.boolVal, VARIANT_TRUE);
    }
}

TEST_F(ComputerList, NoMatchGivesCountZeroAndLeavesTheComputersAlone)
{
    // No computer here has the bit 0x4000, so the list of names is empty and Deliver skips
    // PutNameArray. A caller must therefore look at the count before using the array: success is
    // VARIANT_TRUE, yet the array output may still hold an older value.
    Listing listing = List(u"CORP", 0x4000, Sentinel());
    ASSERT_EQ(listing.outcome.hr, S_OK);
    ExpectSentinel(listing.computers);
    ASSERT_EQ(listing.count.vt, VT_I4);
    EXPECT_EQ(listing.count.lVal, 0);
    EXPECT_EQ(listing.success.boolVal, VARIANT_TRUE);
}

TEST_F(ComputerList, APartialAnswerOfTheBrowserIsASuccess)
{
    // The browser has three computers but hands over two with its "more data" status. The names
    // that did arrive are delivered and the count is 2, the entries read and not the total.
    sim::NetworkBuilder()
        .Domain("CORP")
        .Computer("HERE", {.major = 6, .minor = 1, .type = kWorkstation})
        .MoreData("NetServerEnum", 2)
        .Computer("B", {.major = 5, .minor = 1, .type = kWorkstation})
        .Computer("C", {.major = 6, .minor = 1, .type = kWorkstation})
        .Install();
    Listing all = List(u"CORP", 0);
    ASSERT_EQ(all.outcome.hr, S_OK);
    EXPECT_THAT(Names(all.computers), ElementsAre("HERE", "B"));
    EXPECT_EQ(all.count.lVal, 2);
    EXPECT_EQ(all.success.boolVal, VARIANT_TRUE);

    // The filter applies to the entries read only.
    Listing windows7 = List(u"CORP", 0x0100);
    // C is also version 6.1 and would match 0x0100, but it was never read, so HERE is the only
    // result.
    ASSERT_EQ(windows7.outcome.hr, S_OK);
    EXPECT_THAT(Names(windows7.computers), ElementsAre("HERE"));
}

TEST_F(ComputerList, AFilterWithTheHighestBitIsRefusedAndTouchesNothing)
{
    // The highest bit alone decides: 0x80000100 also holds the valid bit 0x0100 and is refused all
    // the same.
    for (ULONG filter : {0x80000000u, 0xFFFFFFFFu, 0x80000100u}) {
        SCOPED_TRACE(filter);
        Var count = Sentinel(), computers = Sentinel();
        // Starts as true so that the write of VARIANT_FALSE is visible. That write comes before
        // the filter check, whereas count and computers are written only after it.
        VARIANT_BOOL success = VARIANT_TRUE;
        Var domain(Text(u"CORP"));
        EXPECT_EQ(Direct()->GetComputerList(domain.bstrVal, &count, &computers, filter, &success), E_INVALIDARG);
        EXPECT_EQ(success, VARIANT_FALSE);
        ExpectSentinel(count);
        ExpectSentinel(computers);
        // Taking the error information clears it, so each filter is judged by the error of its own
        // call.
        std::optional<ErrorText> error = TakeErrorInfo();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description, "Invalid OS type filter.");
        EXPECT_EQ(error->source, "Pellmoor.ScanProfileHelper.1");
        EXPECT_EQ(error->interfaceId, "{64CAED93-86E2-4616-B72B-C2B05D048D50}");
    }
    // Through IDispatch the same refusal becomes DISP_E_EXCEPTION, with E_INVALIDARG moved to the
    // scode.
    Listing late = List(u"CORP", 0x80000000u, Sentinel());
    EXPECT_EQ(late.outcome.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(late.outcome.scode, E_INVALIDARG);
    EXPECT_EQ(late.outcome.description, "Invalid OS type filter.");
    ExpectSentinel(late.computers);
}

TEST_F(ComputerList, AnUnknownDomainFailsWithTheBrowsersStatusText)
{
    // In process the retval is written before the failure is returned.
    Var count, computers = Sentinel();
    // Preset to the opposite of the expected result, as is the untyped count: on a failed answer
    // Deliver writes a count of 0 and leaves the array output alone.
    VARIANT_BOOL success = VARIANT_TRUE;
    Var domain(Text(u"NOWHERE"));
    EXPECT_EQ(Direct()->GetComputerList(domain.bstrVal, &count, &computers, 0, &success), kNoBrowserServers);
    EXPECT_EQ(success, VARIANT_FALSE);
    ASSERT_EQ(count.vt, VT_I4);
    EXPECT_EQ(count.lVal, 0);
    ExpectSentinel(computers);
    std::optional<ErrorText> error = TakeErrorInfo();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description, kNoBrowserServersText);
    EXPECT_EQ(error->source, "Pellmoor.ScanProfileHelper.1");

    // Late-bound, the failure arrives as an exception and no retval comes back.
    Listing late = List(u"NOWHERE", 0, Sentinel());
    EXPECT_EQ(late.outcome.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(late.outcome.scode, kNoBrowserServers);
    EXPECT_EQ(late.outcome.description, kNoBrowserServersText);
    EXPECT_EQ(late.outcome.source, "Pellmoor.ScanProfileHelper.1");
    EXPECT_EQ(late.success.vt, VT_EMPTY);
    ExpectSentinel(late.computers);
}

TEST_F(ComputerList, BrowserFailuresAreDescribedFromTheSystemOrTheNetworkMessages)
{
    // The HRESULT is 0x80040000 with the status in its low word, e.g. 2138 is 0x085A and gives
    // 0x8004085A. StatusText asks the system's table first and netmsg.dll second; with no text
    // from either, the HRESULT is all the caller gets.
    const struct {
        uint32_t status;
        HRESULT hr;
        std::optional<std::string> description;
    } cases[] = {
        {ERROR_ACCESS_DENIED, static_cast<HRESULT>(0x80040005), "Access is denied."},
        {NERR_WkstaNotStarted, static_cast<HRESULT>(0x8004085A), "The Workstation service has not been started."},
        {7777, static_cast<HRESULT>(0x80041E61), std::nullopt},  // no table knows it: no error information
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        sim::NetworkBuilder().Domain("CORP").Computer("HERE").FailsWith("NetServerEnum", c.status).Install();
        Var count, computers;
        VARIANT_BOOL success = VARIANT_TRUE;
        Var domain(Text(u"CORP"));
        EXPECT_EQ(Direct()->GetComputerList(domain.bstrVal, &count, &computers, 0, &success), c.hr);
        EXPECT_EQ(success, VARIANT_FALSE);
        EXPECT_EQ(computers.vt, VT_EMPTY);
        std::optional<ErrorText> error = TakeErrorInfo();
        // Both directions count: a known status must leave error information, and an unknown one
        // must leave none.
        EXPECT_EQ(error.has_value(), c.description.has_value());
        if (error && c.description) {
            EXPECT_EQ(error->description, *c.description);
        }
    }
}

TEST_F(ComputerList, AFaultInsideTheBrowserCallIsReportedNotPassedOn)
{
    // The exception leaves the browser call before Deliver runs, so the array output keeps its
    // value. Guarded catches it at the member's boundary and puts the member's name and the
    // exception code into the description.
    sim::NetworkBuilder().Domain("CORP").Computer("HERE").Throws("NetServerEnum", comrt::kAccessViolation).Install();
    Listing listing = List(u"CORP", 0, Sentinel());
    EXPECT_EQ(listing.outcome.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(listing.outcome.scode, E_FAIL);
    EXPECT_EQ(listing.outcome.description, "Unexpected fault in GetComputerList (exception code 0xC0000005).");
    ExpectSentinel(listing.computers);
}

TEST_F(ComputerList, AnEarlierValueOfTheOutputsIsReplaced)
{
    Var count(Text(u"old")), computers(Text(u"old"));
    VARIANT_BOOL success = VARIANT_FALSE;
    Var domain(Text(u"SALES"));
    // One object serves both calls, so the second shows that nothing from the first stands in its
    // way.
    ComPtr<IScanProfileHelper> helper = Direct();
    ASSERT_EQ(helper->GetComputerList(domain.bstrVal, &count, &computers, 0, &success), S_OK);
    EXPECT_EQ(success, VARIANT_TRUE);
    EXPECT_EQ(count.vt, VT_I4);
    EXPECT_THAT(Names(computers), ElementsAre("SALESDC"));
    // Again into the array of the first call.
    ASSERT_EQ(helper->GetComputerList(domain.bstrVal, &count, &computers, 0x0800, &success), S_OK);
    EXPECT_THAT(Names(computers), ElementsAre("SALESDC"));
}

TEST_F(ComputerList, MissingOutputsAreRefused)
{
    Var count, computers;
    VARIANT_BOOL success = VARIANT_TRUE;
    ComPtr<IScanProfileHelper> helper = Direct();
    // One output is missing in each call. The pointers are checked before anything is written, so
    // the outputs that were passed stay as they were, and the null domain name is never looked at.
    EXPECT_EQ(helper->GetComputerList(nullptr, nullptr, &computers, 0, &success), E_POINTER);
    EXPECT_EQ(helper->GetComputerList(nullptr, &count, nullptr, 0, &success), E_POINTER);
    EXPECT_EQ(helper->GetComputerList(nullptr, &count, &computers, 0, nullptr), E_POINTER);
    EXPECT_EQ(count.vt, VT_EMPTY);
    EXPECT_EQ(computers.vt, VT_EMPTY);
}

}  // namespace
}  // namespace pellmoor_testing
