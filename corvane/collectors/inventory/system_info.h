// SystemInfo: the system summary of one computer (tblSystemSummary) or the
// applications installed on it (tblInstalledApps), read from its registry.
//
// Its files:
//   system_info.cpp      preparation and the run step
//   system_summary.cpp   GetSystemSummary
//   installed_apps.cpp   GetAppsInstalled, and the list ApplicationCls writes
#pragma once

#include "corvane/framework/base_info.h"
#include "platform/registry.h"

namespace corvane {

class PendingRow;

class SystemInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    SystemInfo();
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;
    // Preparation of GetSystemDetails; always 1.
    int GetSystemDetails(LPCWSTR serverName, LPCWSTR resourceType, LPCWSTR dbName);

    // "System Summary": one tblSystemSummary row, its columns stored group
    // by group.
    void GetSystemSummary();
    // "Applications Installed": one tblInstalledApps row per application.
    void GetAppsInstalled();

private:
    // One group of the summary: opens `keyPath` below `root` (reports off);
    // when it opens, `store` saves the group's columns from it, otherwise
    // the failure is reported with `item` and `step`.  The position follows.
    // Nothing once the run stopped or the row was refused.
    template <class Store>
    void SummaryGroup(PendingRow& row, HKEY root, LPCWSTR keyPath, LPCWSTR item, LPCWSTR step, LONG position,
                      Store&& store);
    void StoreManufacturerAndModel(PendingRow& row);
};

}  // namespace corvane
