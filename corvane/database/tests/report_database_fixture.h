// A report database of the test's own: a temporary directory holding a
// database file made from the report schema and the error log, the ADO
// component registered in a temporary class registry, and the module-wide
// settings put back afterwards.  Rows are read back with SQLite directly,
// as the reporting application would.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "corvane/database/report_schema.h"
#include "corvane/framework/testing/error_log_lines.h"
#include "corvane/server/module_settings.h"
#include "platform/ado.h"
#include "platform/ado/testing/ado_testing.h"
#include "platform/com_ptr.h"
#include "platform/wtext.h"

namespace corvane_test {

using Rows = std::vector<std::vector<std::string>>;

class ReportDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = dir_holder_.Path();
        db_ = dir_ / "report.mdb";
        log_ = dir_ / "corvane.log";
        ado_testing::CreateDatabase(db_.string(), corvane::ReportSchemaSql());

        corvane::ModuleSettings& settings = corvane::Settings();
        settings.errorLogFileName = FromUtf8(log_.string());
        settings.isMDB = 1;
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    }

    void TearDown() override
    {
        corvane::ModuleSettings& settings = corvane::Settings();
        settings.errorLogFileName.clear();
        settings.isMDB = 0;
        for (VARIANT* setting : {&settings.rsSQLConnct, &settings.rsSQLConSec, &settings.rsShareothers,
                                 &settings.rsStatus, &settings.rsErrorInfo, &settings.rsEnumeration})
            *setting = VARIANT{};
        hostRecordsets_.clear();
        CoUninitialize();
    }

    WString DbName() const { return FromUtf8(db_.string()); }
    const std::filesystem::path& DbPath() const { return db_; }
    const std::filesystem::path& Dir() const { return dir_; }

    // Every row the query answers, each value as text ("NULL" for null).
    Rows Query(const std::string& sql) const
    {
        Rows rows;
        for (const ado_testing::Row& row : ado_testing::QueryRows(db_.string(), sql)) {
            std::vector<std::string> texts;
            for (const auto& value : row) texts.push_back(value ? *value : "NULL");
            rows.push_back(std::move(texts));
        }
        return rows;
    }

    // Runs `sql` (one statement or several separated by ';') on the report
    // database through a connection of its own, as the reporting
    // application changes it between reports.
    void Execute(const char* sql) const
    {
        sqlite3* raw = nullptr;
        const int opened = sqlite3_open(db_.string().c_str(), &raw);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
        ASSERT_EQ(opened, SQLITE_OK);
        sqlite3_busy_timeout(db.get(), 5000);
        EXPECT_EQ(sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db.get());
    }

    // The error log's lines after its four header lines, each without its
    // date and time (the 20 characters "MM-DD-YYYY hh:mm:ss ").
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines = corvane_test::ErrorLogLines(log_);
        for (std::string& line : lines) line = line.size() > 20 ? line.substr(20) : line;
        return lines;
    }

    // An error line as the log writes it after the time stamp.
    static std::string ErrorLine(const std::string& field, const std::string& item, const std::string& hexCode,
                                 const std::string& text)
    {
        auto pad = [](std::string s, size_t width) {
            if (s.size() < width) s.append(width - s.size(), ' ');
            return s;
        };
        return "C " + pad(field, 60) + pad(item, 30) + hexCode + "\t" + text;
    }

    // A recordset of the host's own on a query of the test database, handed
    // to a recordset setting as a VT_DISPATCH (bit for bit, as the settings
    // keep it); the test keeps the reference until it ends.
    void HandRecordset(VARIANT& setting, const std::string& query)
    {
        comrt::ComPtr<_Recordset> recordset;
        ASSERT_EQ(CoCreateInstance(CLSID_Recordset, nullptr, CLSCTX_ALL, IID__Recordset, recordset.PutVoid()), S_OK);
        VARIANT source{}, connection{};
        source.vt = VT_BSTR;
        source.bstrVal = SysAllocString(FromUtf8(query).c_str());
        connection.vt = VT_BSTR;
        connection.bstrVal = SysAllocString(DbName().c_str());
        ASSERT_EQ(recordset->Open(source, connection, adOpenForwardOnly, adLockPessimistic, -1), S_OK);
        VariantClear(&source);
        VariantClear(&connection);
        setting = VARIANT{};
        setting.vt = VT_DISPATCH;
        setting.pdispVal = recordset.Get();
        hostRecordsets_.push_back(std::move(recordset));
    }

    // Closes the host's recordsets, which commits their rows.
    void CloseHostRecordsets()
    {
        for (auto& recordset : hostRecordsets_) recordset->Close();
    }

private:
    ado_testing::ScopedAdoRegistry registry_;
    ado_testing::TempDirectory dir_holder_;
    std::filesystem::path dir_, db_, log_;
    std::vector<comrt::ComPtr<_Recordset>> hostRecordsets_;
};

}  // namespace corvane_test
