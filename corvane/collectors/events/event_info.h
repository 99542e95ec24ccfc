// EventInfo: the records of an event log, or of a saved log file, of one
// computer.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

class EventInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    EventInfo();
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;

    // Preparation of GetEventDetails; always 1.
    int GetEventDetails(LPCWSTR serverName, LPCWSTR eventType, LPCWSTR dbName, LPCWSTR eventLogFile);

    WString m_strEventLogFile;  // the saved log file, when the report reads one
};

}  // namespace corvane
