// The folder and file reports as a host runs them: Corvane created by
// ProgID in the test's class registry, GetFolderDetails and GetFileDetails
// called by name against a small simulated network, and the rows read back
// from the report database.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/collectors/domain/tests/domain_report_fixture.h"
#include "corvane/server/imirelinfo.h"
#include "platform/sim/network.h"

namespace corvane_test {

// SIDs the networks of these tests use.
inline const char* const kAdministrators = "S-1-5-32-544";
inline const char* const kUsers = "S-1-5-32-545";
inline const char* const kEveryone = "S-1-1-0";
inline const char* const kSystem = "S-1-5-18";
inline const char* const kFinance = "S-1-5-21-10-20-30-1201";  // CORP\Finance
inline const char* const kJSmith = "S-1-5-21-10-20-30-1105";   // CORP\jsmith
inline const char* const kDeleted = "S-1-5-21-10-20-30-9999";  // an account that no longer exists

constexpr uint32_t kFull = 0x1F01FF;
constexpr uint32_t kModify = 0x1301BF;
constexpr uint32_t kReadExecute = 0x1200A9;
constexpr uint32_t kBoth = 0x03;  // object and container inherit
constexpr uint32_t kGenericAll = 0x10000000;

// The CORP domain with its accounts, this computer (ADMINWS) and the file
// server SRV; `files` describes SRV's files and shares.
template <class Files>
void InstallFileServer(Files&& files)
{
    sim::NetworkBuilder builder;
    builder.Domain("CORP", "S-1-5-21-10-20-30")
        .DomainAccount("jsmith", 1105)
        .DomainAccount("Finance", 1201, "group")
        .Computer("ADMINWS", {.major = 6, .minor = 1})
        .Computer("SRV", {.major = 6, .minor = 1, .type = 0x9003});
    files(builder);
    builder.Install();
}

// The arguments of a folder or file report beside the share list.
struct ReportOptions {
    LONG descend = 1;
    LONG level = 0;
    LONG hide = 0;
    const char* listOption = "Permissions";
    LONG objectType = FOLDERS;
    const char* server = "SRV";
    const char* reportType = nullptr;  // "Folders" or "Files" by the object type
};

// \\SRV\Data (D:\Data), protected: Administrators full control and Users
// read for folders and files, CORP\Finance modify for sub-folders only.
// readme.txt only inherits, budget.xls adds an entry; Private is protected
// with entries of its own, one a denial; Reports and Reports\2013 only
// inherit, Reports\Draft adds an entry.
inline void DataShare(sim::NetworkBuilder& srv)
{
    srv.Folder("D:\\Data")
        .Owner(kAdministrators)
        .Allow(kAdministrators, kFull, kBoth)
        .Allow(kFinance, kModify, 0x02)
        .Allow(kUsers, kReadExecute, kBoth)
        .Protected()
        .File("D:\\Data\\readme.txt", 120)
        .File("D:\\Data\\budget.xls")
        .Allow(kFinance, kFull)
        .Folder("D:\\Data\\Private")
        .Owner(kJSmith)
        .Allow(kAdministrators, kFull, kBoth)
        .Allow(kJSmith, kFull, kBoth)
        .Deny(kEveryone, 0x40000, kBoth)
        .Protected()
        .File("D:\\Data\\Private\\salary.xls")
        .Folder("D:\\Data\\Reports")
        .Folder("D:\\Data\\Reports\\2013")
        .File("D:\\Data\\Reports\\2013\\q1.xls")
        .Folder("D:\\Data\\Reports\\Draft")
        .Allow(kJSmith, kModify, kBoth)
        .Share("Data", "D:\\Data");
}

class ResourceReport : public DomainReport {
protected:
    void TearDown() override
    {
        // The module keeps its own settings: no recordset of this test may
        // outlive it there.
        for (LPCOLESTR setting :
             {OLESTR("rsSQLConnct"), OLESTR("rsSQLConSec"), OLESTR("rsStatus"), OLESTR("rsErrorInfo")})
            Put(setting, VARIANT{});
        EXPECT_EQ(sim::OutstandingResources().handles, 0u) << "search handles left";
        EXPECT_EQ(sim::OutstandingResources().localBlocks, 0u) << "descriptors left";
        sim::ResetNetwork();
        DomainReport::TearDown();
    }

    // GetFolderDetails with a share list such as "Data|\\SRV\Data".
    void Folders(const std::string& shares, const ReportOptions& options = {})
    {
        const char* type =
            options.reportType ? options.reportType : (options.objectType == FILES ? "Files" : "Folders");
        ASSERT_EQ(
            Call(OLESTR("GetFolderDetails"), {Arg(FromUtf8(options.server)), Arg(FromUtf8(type)), Arg(FromUtf8(shares)),
                                              Arg(FromUtf8(options.listOption)), Arg(options.objectType),
                                              Arg(options.descend), Arg(options.level), Arg(options.hide), Db()}),
            S_OK);
    }
    // GetFileDetails, the file report.
    void Files(const std::string& shares, const ReportOptions& options = {})
    {
        ASSERT_EQ(
            Call(OLESTR("GetFileDetails"), {Arg(FromUtf8(options.server)), Arg(OLESTR("Files")), Arg(FromUtf8(shares)),
                                            Arg(options.descend), Arg(options.level), Arg(options.hide), Db()}),
            S_OK);
    }

    Rows FolderRows() const
    {
        return Query(
            R"(select "Share Name", "Sub-Folders", "Host Name", "Folder Path", "Owner" from tblFolders order by rowid)");
    }
    // "Sub-Folders" alone, in walk order.
    std::vector<std::string> FolderNames() const { return Column(FolderRows(), 1); }
    Rows FolderSecurityRows() const
    {
        return Query(R"(select "SecFolderName", "SecFolderPath", "User Name", "Security", "Inherited", "Apply To")"
                     R"( from tblFolderSecurity order by rowid)");
    }
    Rows FileRows() const
    {
        return Query(R"(select "Folder/File Name", "Folder/File Type", "Folder/File Path", "Owner", "SNo")"
                     R"( from tblFiles order by rowid)");
    }
    std::vector<std::string> FileNames() const { return Column(FileRows(), 0); }
    Rows FileSecurityRows() const
    {
        return Query(
            R"(select "SecFolder/FileName", "SecFolder/FilePath", "User Name", "Security", "Inherited", "Apply To")"
            R"( from tblFileSecurity order by rowid)");
    }
    // The security rows of one object (name and path), without the object's columns.
    Rows SecurityOf(const Rows& rows, const std::string& name, const std::string& path) const
    {
        Rows selected;
        for (const auto& row : rows)
            if (row[0] == name && row[1] == path) selected.push_back({row.begin() + 2, row.end()});
        return selected;
    }
    Rows ErrorRows() const
    {
        return Query("select Src, ReportName, ErrorNumber, ErrorItemName, ErrorMessage from tblError order by rowid");
    }
    Rows StatusRows() const { return Query("select Src, ReportName, ReportStatus from tblStatus"); }

    static std::vector<std::string> Column(const Rows& rows, size_t column)
    {
        std::vector<std::string> values;
        for (const auto& row : rows) values.push_back(row[column]);
        return values;
    }
    // The log lines holding `text`.
    std::vector<std::string> LinesWith(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& line : LogLines())
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }
    void ClearTables() const
    {
        Execute(
            "delete from tblFolders; delete from tblFolderSecurity; delete from tblFiles;"
            "delete from tblFileSecurity; delete from tblError; delete from tblStatus;");
    }
};

}  // namespace corvane_test
