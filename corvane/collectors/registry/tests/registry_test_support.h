// Shared pieces of the registry tests: raw value bytes, and a fixture with
// a report database, a collector linked to a progress dialog (so that
// RConnect has somewhere to report), and the check that every handle the
// test obtained was released.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/database/tests/report_database_fixture.h"
#include "corvane/framework/base_info.h"
#include "corvane/framework/progress_dlg.h"
#include "corvane/server/module_settings.h"
#include "platform/sim/network.h"
#include "platform/wtext.h"

namespace corvane_test {

// The UTF-16 bytes of `text` exactly as given (no terminator added; "\0"
// inside the text is kept).
inline std::vector<uint8_t> Utf16Bytes(const std::u16string& text)
{
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

class RegistryTest : public ReportDatabase {
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        sim::ResetNetwork();
        corvane::StoreInteractive(corvane::Settings(), OLESTR("Y"));
        collector_.m_strDbName = DbName();
        collector_.m_strSource = OLESTR("\\\\PC01");
        collector_.m_strReportType = OLESTR("Test");
        dialog_.m_pCollector = &collector_;
    }
    void TearDown() override
    {
        EXPECT_EQ(sim::OutstandingResources().handles, 0u) << "handles left";
        sim::ResetNetwork();
        corvane::StoreInteractive(corvane::Settings(), OLESTR("Y"));
        ReportDatabase::TearDown();
    }

    Rows ErrorRows() const { return Query("select Src, ReportName, ErrorNumber, ErrorItemName from tblError"); }

    corvane::CBaseInfo collector_;
    corvane::CProgressDlg dialog_;
};

}  // namespace corvane_test
