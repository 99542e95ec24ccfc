// The share reports as a host runs them: Corvane created by ProgID, the
// shared-resources report (GetResourceDetails), GetSharesInComputer and the
// domain share summary (GetDomainDetails "Shares") called by name against
// small simulated networks, and the rows read back from the report database.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/collectors/resources/tests/resource_report_fixture.h"
#include "corvane/server/imirelinfo.h"
#include "platform/netapi.h"
#include "platform/sim/network.h"

namespace corvane_test {

inline const char* const kEveryoneSid = "S-1-1-0";
inline const char* const kGuestsSid = "S-1-5-32-546";
inline const char* const kFinanceSid = "S-1-5-21-10-20-30-1201";  // CORP\Finance

constexpr uint32_t kShareRead = 0x1200A9;
constexpr uint32_t kShareChange = 0x1301BF;
constexpr uint32_t kShareFull = 0x1F01FF;
constexpr uint32_t kFileServer = SV_TYPE_WORKSTATION | SV_TYPE_SERVER | SV_TYPE_NT | SV_TYPE_SERVER_NT;

// A share's access list as the description writes it.
inline std::string Dacl(const std::vector<std::tuple<const char*, const char*, uint32_t>>& entries)
{
    std::string text = R"({"security": {"dacl": [)";
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& [type, sid, mask] = entries[i];
        text += std::string(i ? ", " : "") + R"({"type": ")" + type + R"(", "sid": ")" + sid +
                R"(", "mask": )" + std::to_string(mask) + "}";
    }
    return text + "]}}";
}

// The shares of a file server: every kind the rows route.
//   Data     a disk share with remark, uses and three entries (allow, allow, deny)
//   Empty    a DACL without entries        Open    a descriptor without a DACL
//   Plain    no descriptor                 Hidden$ a special disk share without one
//   HPLJ     a print queue                 COM1    a device
//   Scratch  a temporary disk share (in no registry)
inline void FileServerShares(sim::NetworkBuilder& server)
{
    server.Share("Data", "D:\\Data", "disk", "Department files")
        .ShareFields(R"({"maxUses": 10, "currentUses": 2,)" +
                     Dacl({{"allow", kEveryoneSid, kShareRead},
                           {"allow", kFinanceSid, kShareChange},
                           {"deny", kGuestsSid, kShareFull}})
                         .substr(1))
        .Share("Empty", "D:\\Empty")
        .ShareFields(R"({"security": {"dacl": []}})")
        .Share("Open", "D:\\Open")
        .ShareFields(R"({"security": {"owner": "S-1-5-32-544", "dacl": null}})")
        .Share("Plain", "D:\\Plain")
        .Share("Hidden$", "D:\\Hidden")
        .ShareFields(R"({"special": true})")
        .Share("HPLJ", "HP LaserJet 4250", "printer")
        .Share("COM1", "COM1", "device", "Serial port")
        .Share("Scratch", "D:\\Scratch")
        .ShareFields(R"({"temporary": true, "maxUses": 1})");
}

// The resource reports' fixture (its error, status and log helpers, its
// checks that no handle or descriptor is left) with the share tables.
class ShareReport : public ResourceReport {
protected:
    void TearDown() override
    {
        EXPECT_EQ(sim::OutstandingResources().netApiBuffers, 0u) << "network buffers left";
        ResourceReport::TearDown();
    }

    // The shared-resources report of one computer.
    void Resources(const char* server, const char* user = "", const char* password = "",
                   const char* type = "Shared Resources")
    {
        ASSERT_EQ(Call(OLESTR("GetResourceDetails"), {Arg(FromUtf8(server)), Arg(FromUtf8(user)),
                                                      Arg(FromUtf8(password)), Arg(FromUtf8(type)), Db()}),
                  S_OK);
    }
    void SharesInComputer(const char* server, const char* user = "", const char* password = "")
    {
        ASSERT_EQ(Call(OLESTR("GetSharesInComputer"),
                       {Arg(FromUtf8(server)), Arg(FromUtf8(user)), Arg(FromUtf8(password)), Db()}),
                  S_OK);
    }
    // The domain share summary over every computer the browser lists.
    void DomainShares(const char* domain, const char* user = "", const char* password = "",
                      LONG scanOption = ALLSERVERS)
    {
        ASSERT_EQ(Call(OLESTR("GetDomainDetails"), {Arg(FromUtf8(domain)), Arg(FromUtf8(user)), Arg(FromUtf8(password)),
                                                    Arg(OLESTR("Shares")), Db(), Arg(scanOption), Arg(OLESTR(""))}),
                  S_OK);
    }

    Rows DiskRows() const
    {
        return Query(R"(select "Domain Name", "Host Name", "Path", "Share Name", "Comment", "Current Uses",)"
                     R"( "Maximum Uses" from tblDisk order by rowid)");
    }
    Rows SecurityRows() const
    {
        return Query(R"(select "Domain Name", "Server Name", "Host Name", "SecShareName", "User Name", "Security")"
                     R"( from tblDiskSecurity order by rowid)");
    }
    Rows OtherRows() const
    {
        return Query(R"(select "Domain Name", "Host Name", "Resource Name", "Source Type", "Maximum Uses", "Path")"
                     R"( from tblOther order by rowid)");
    }
    Rows SharesRows() const
    {
        return Query(R"(select "Host Name", "Shares Name", "Shares Path" from tblShares order by rowid)");
    }
};

}  // namespace corvane_test
