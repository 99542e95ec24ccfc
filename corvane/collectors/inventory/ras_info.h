// RasInfo: the active remote-access connections of the computer it runs on.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class RasInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    RasInfo();
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;
    // Preparation of GetRasInfo; always 1.
    int GetRasInfo(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName);

    // The connections, one message box each after the first that says
    // connections are active; a failure of the list is reported.
    void EnumerateConnections();
};

}  // namespace corvane
