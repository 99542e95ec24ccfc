// EventInfo: the records of one event log of one computer (Application,
// System, Security or any other log by name), or of a saved log file, one
// row per record into the table named after the log ("tbl" + the log name;
// "tblSaved Logs" for a saved log).  Each record's description is formatted
// from the message files its source registered on that computer (under
// SYSTEM\CurrentControlSet\Services\EventLog\<log>\<source>, reached through
// the computer's administrative share) with the record's insertion strings,
// and its category name from the source's category message file.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "corvane/collectors/events/event_texts.h"
#include "corvane/collectors/events/message_modules.h"
#include "corvane/database/walk_table.h"
#include "corvane/framework/base_info.h"
#include "platform/eventlog.h"
#include "platform/handles.h"

namespace corvane {

class EventInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    // The step the report's exceptions and table failures are reported under.
    static constexpr const WCHAR* kArea = OLESTR("EventLog");

    EventInfo();
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;

    // Preparation of GetEventDetails; always 1.
    int GetEventDetails(LPCWSTR serverName, LPCWSTR eventType, LPCWSTR dbName, LPCWSTR eventLogFile);

    // ---- The report's steps ----
    void GatherEventDetails();
    // 1 when the log is open, 0 when not (the failure reported).
    int LoadEventLog();
    // Non-zero when the record count was read into m_dwRecordCount.
    int GetEventRecordCount();
    // 1 when a record is the current one (CurrentRecord), 0 at the end of
    // the log or on a failure (reported, the end excepted).
    int ReadNextRecord();
    // Stores the current record with its texts; 1, or 0 when it was skipped.
    int GatherDetails();
    // Finds the file the source registered: kind 1 its category message
    // file (into m_strCategoryFile), kind 2 its event message files (into
    // m_strMessageFile).  -1 when a path was set; 2 when the source has no
    // entry (or, for kind 1, no category value).
    int SetMessageFileName(const WString& source, int kind);
    void LoadMessageModule();
    void LoadCategoryModule();
    void StoreEventRecord();
    // Formats message `id` of the first of `modules` that holds it, with
    // the current record's insertion strings when `count` is not 0, into
    // the description (target 2) or the category text (target 1); empty
    // when none formats it.
    void FormatEventMessage(const MessageModules& modules, DWORD id, int target, DWORD count);

    // The record ReadNextRecord made current; null before the first.
    const EVENTLOGRECORD* CurrentRecord() const;
    // The report table: "tbl" + the log name, "tblSaved Logs" for a saved log.
    WString ReportTableName() const;
    // The query the report table is opened with: it selects no rows and
    // names every event column, so a table without them (another report's,
    // such as tblError or tblStatus) does not open as an event-log table.
    WString ReportTableQuery() const;
    bool IsSavedLog() const;
    // The registry text of a message-file value as the paths to load: each
    // file of the list, %SystemRoot% (or %windir%) at its start replaced by
    // the server's system root for a REG_EXPAND_SZ value, then made a path
    // through the server's administrative share.
    WString MessageFilePaths(const WString& value, DWORD type);

    platform::EventLogHandle m_hEventLog;
    DWORD m_dwRecordCount = 0;  // the number of records the log reported last
    DWORD m_dwRecordIndex = 0;  // the records taken up so far
    WString m_strEventLogFile;  // the saved log file, when the report reads one

    // The record buffer: grows to the size a record needs and serves the
    // next reads; each read fills it with as many whole records as fit,
    // which are then taken up one by one.
    std::vector<BYTE> m_recordBuffer;
    DWORD m_dwRecordBufferSize = 0;
    DWORD m_dwBytesInBuffer = 0;  // what the last read delivered
    DWORD m_dwRecordOffset = 0;   // the current record within them

    // The message files of the current source and the modules loaded from
    // them, renewed only when the files change.
    MessageModules m_messageModules;
    MessageModules m_categoryModules;   // own category modules
    bool m_bCategoryIsMessage = false;  // the message modules serve as category modules
    WString m_strLoadedMessageFile;
    WString m_strMessageFile;
    WString m_strLoadedCategoryFile;
    WString m_strCategoryFile;
    WString m_strPath;  // the path being built
    // Whether the current record's source has message or category files:
    // a source without them gets the texts of a record without a module,
    // never those of the source before it.
    bool m_bSourceHasMessages = false;
    bool m_bSourceHasCategories = false;

    // The texts of the record being stored: this collector's own.
    EventTexts m_texts;

private:
    struct SourceFiles {
        int eventResult = 2;
        WString eventFiles;
        int categoryResult = 2;
        WString categoryFiles;
    };
    // The files a source registered, looked up once per run.
    const SourceFiles& FilesOfSource(const WString& source);
    // The log the source is registered under: the report's log, or for a
    // saved log the first of the computer's logs that knows the source.
    WString LogOfSource(const WString& source);
    bool ReportTableNameIsValid() const;
    // Whether the records may go to the report table: its name is one a
    // table can have, and a table of that name is an event-log table (or
    // there is none yet: the first record then reports it).  The table is
    // opened here and stays open for the step.
    bool ReportTableAccepted();
    // The reading loop over the open log.
    void ReadRecords();
    // A source name that can name a key under its log: not empty, no "\".
    static bool IsSourceKeyName(const WString& source);

    std::map<WString, SourceFiles> m_sources;  // by source name, upper case
    std::vector<WString> m_savedLogNames;      // the computer's logs, for a saved log's sources
    bool m_bLogNamesRead = false;
    WString m_strSystemRoot;
    bool m_bSystemRootRead = false;
    bool m_bRegistryFailureReported = false;
    bool m_bTableFailed = false;          // the report table did not take a row: reading stops
    std::unique_ptr<WalkTable> m_pTable;  // the report table, open for the step
    bool m_bTableMissing = false;         // no table of the report table's name
};

}  // namespace corvane
