// GetDomainList through COM: the domains and workgroups the browser knows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pellmoor/iscan_profile_helper.h"
#include "pellmoor_testing.h"
#include "platform/netapi.h"
#include "platform/sim/network.h"

namespace pellmoor_testing {
namespace {

using testing::ElementsAre;

// The domain counterpart of the computer list tests. No network is installed in a shared SetUp;
// each test has to install one before it calls List.
class DomainList : public PellmoorTest {
protected:
    Outcome List(Var& domains, Var& count, Var& success)
    {
        // The array comes first and the count second, the reverse of GetComputerList. Swapping
        // them would still be a valid call, since both are VARIANT references.
        ComPtr<IDispatch> helper = Create();
        return CallByName(helper.Get(), u"GetDomainList", {Ref(domains), Ref(count)}, &success);
    }

    // Two domains and a workgroup; with `partial`, this computer's browser
    // answers ERROR_MORE_DATA with that many entries.
    static void InstallThreeDomains(uint32_t partial = 0)
    {
        sim::NetworkBuilder network;
        network.Domain("CORP").Computer("HERE");
        // MoreData has to follow HERE, the computer whose browser is asked, before the chain moves
        // on to SALES. Zero means a complete answer.
        if (partial) network.MoreData("NetServerEnum", partial);
        network.Domain("SALES").Computer("SDC").Workgroup("HOME").Install();
    }
};

TEST_F(DomainList, ListsEveryDomainAndWorkgroupInTheBrowsersOrder)
{
    InstallThreeDomains();
    Var domains, count, success;
    Outcome outcome = List(domains, count, success);
    ASSERT_EQ(outcome.hr, S_OK) << outcome.description;
    // HOME has no computers and is listed all the same, beside the two real domains.
    EXPECT_THAT(Names(domains), ElementsAre("CORP", "SALES", "HOME"));
    ASSERT_EQ(count.vt, VT_I4);
    EXPECT_EQ(count.lVal, 3);
    ASSERT_EQ(success.vt, VT_BOOL);
    EXPECT_EQ(success.boolVal, VARIANT_TRUE);
}

TEST_F(DomainList, APartialAnswerGivesTheDomainsRead)
{
    // One of three domains is read, so the count is 1: it gives the length of the array, not how
    // many domains exist.
    InstallThreeDomains(1);
    Var domains, count, success;
    ASSERT_EQ(List(domains, count, success).hr, S_OK);
    EXPECT_THAT(Names(domains), ElementsAre("CORP"));
    EXPECT_EQ(count.lVal, 1);
    EXPECT_EQ(success.boolVal, VARIANT_TRUE);
}

TEST_F(DomainList, AFailedBrowserIsReportedInProcessAndLateBound)
{
    sim::NetworkBuilder().Domain("CORP").Computer("HERE").FailsWith("NetServerEnum", NERR_BrowserNotStarted).Install();
    const HRESULT failure = static_cast<HRESULT>(0x8004085B);  // 2139 with 0x80040000

    ComPtr<IScanProfileHelper> helper;
    ASSERT_EQ(Create()->QueryInterface(IID_IScanProfileHelper, helper.PutVoid()), S_OK);
    // The seeded string must survive, because Deliver returns the failure before it touches the
    // array; only the count is set, to 0.
    Var domains(Text(u"untouched")), count;
    VARIANT_BOOL success = VARIANT_TRUE;
    EXPECT_EQ(helper->GetDomainList(&domains, &count, &success), failure);
    EXPECT_EQ(success, VARIANT_FALSE);
    EXPECT_EQ(domains.vt, VT_BSTR);
    ASSERT_EQ(count.vt, VT_I4);
    EXPECT_EQ(count.lVal, 0);
    std::optional<ErrorText> error = TakeErrorInfo();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description, "The requested information is not available.");
    EXPECT_EQ(error->source, "Pellmoor.ScanProfileHelper.1");

    Var lateDomains, lateCount, lateSuccess;
    Outcome late = List(lateDomains, lateCount, lateSuccess);
    EXPECT_EQ(late.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(late.scode, failure);
    EXPECT_EQ(late.description, "The requested information is not available.");
    // A failed late-bound call gives no retval, so success cannot be read as false here.
    EXPECT_EQ(lateSuccess.vt, VT_EMPTY);
}

}  // namespace
}  // namespace pellmoor_testing
