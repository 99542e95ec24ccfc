// ResourceInfo: the shared resources of one computer, and the folder and
// file reports over a list of its shares.
//
// Its files:
//   resource_info.cpp           construction, the preparations, Prepare and the dispatcher
//   shared_resources.cpp        GetShares: the shared-resources report
//   shares_in_computer.cpp      GetSharesInComputer: the disk shares into tblShares
//   gather_folder_details.cpp   GatherFolderDetails: the shares of the list, one by one
//   folder_walk.cpp             the folder report's walk (GetFolderPermissions)
//   file_walk.cpp               the file report's walk over folders and their files
//   directory_listing.*         one folder's entries, with the listing's failures
//   permission_comparisons.cpp  "Same as parent": the comparisons, GetObjectName
//   object_permissions.cpp      GetObjectPermissions for this collector
//   walk_tables.*               the walks' four tables (each a WalkTable of corvane/database)
//   store_rows.cpp              what the four store operations share
//   store_folder_rows.cpp       StoreFolderProperties, StoreFolderSecurity
//   store_file_rows.cpp         StoreFileProperties, StoreFileSecurity
//   printer_info.cpp            GetPrinterInfo: the printers into tblPrinter
//   session_info.cpp            GetSessionInfo: the current sessions into tblCurrent
//   open_files_info.cpp         GetOpenFilesInfo: the open files into tblOpenFiles
//   connect_after_denial.cpp    the connection those lists make after access denied
//   resource_table.*            their table, in either output mode
//   replication_info.cpp        GetReplicationInfo: the export and import directories
//   data_sources.cpp            GetAllSystemDSN, GetAllUserDSN: the ODBC data sources
//   scheduled_tasks.cpp         GetScheduledTaskInfo: the Task Scheduler's work items
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

#include "corvane/database/my_database.h"
#include "platform/registry.h"
#include "corvane/framework/base_info.h"
#include "corvane/framework/error_message.h"
#include "corvane/server/imirelinfo.h"
#include "security_text/object_permissions.h"

namespace corvane {

class CRemoteRegKey;
class DirectoryListing;
class NetEnumeration;
class ReportRow;
struct SecurityColumns;
class WalkTable;
class WalkTables;
enum class RowOutcome;
using security_text::ObjectPermissions;

class ResourceInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    ResourceInfo();
    ~ResourceInfo() override;
    // The run step, on the collection thread.  Always 1.
    int Prepare() override;

    // Resource preparation (GetResourceDetails); always 1.
    int GetResourceDetails(LPCWSTR serverName, LPCWSTR userName, LPCWSTR password, LPCWSTR resourceType,
                           LPCWSTR dbName);
    // Folder/file preparation (GetFolderDetails and GetFileDetails); always 1.
    int GetFolderDetails(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR shares, LPCWSTR listOption,
                         enumOBJECTTYPE objectType, LONG enumSubFolder, LONG subFolderLevel,
                         LONG hideIdenticalPermissions, LPCWSTR dbName);
    // The disk shares of one computer into tblShares, on the caller's thread
    // without a dialog.
    void GetSharesInComputer(LPCWSTR serverName, LPCWSTR userName, LPCWSTR password, LPCWSTR dbName);
    // The shared-resources report: every share the server's registry names,
    // then "IPC$" and "ADMIN$", through a ShareInfo.
    void GetShares();
    // The server's LanmanServer\Shares key, with the report's credentials
    // when the server wants a connection first; false after reporting why not.
    bool OpenSharesKey(CRemoteRegKey& key);

    // ---- Printers, sessions and open files ----

    // "Printers": the printers the server holds, into tblPrinter.
    void GetPrinterInfo();
    // "Current Sessions": the network sessions open on the server, batch by
    // batch, into tblCurrent.
    void GetSessionInfo();
    // "Open Files": the files the server's clients hold open, into tblOpenFiles.
    void GetOpenFilesInfo();

    // ---- The folder and file reports ----

    // The run step of "Folders" and "Files": walks every pair of the share
    // list (share name, folder path) with the walk the object type selects.
    void GatherFolderDetails();

    // The folder walk.  With root flag 1, `folderPath` is a share's root:
    // its rows, then its sub-folders.  Otherwise the sub-folders of
    // `folderPath`, compared with `parent` (null: nothing to compare with),
    // down to the level limit.
    void GetFolderPermissions(const WString& folderPath, LONG enumSubFolder, LONG level,
                              const ObjectPermissions* parent, int rootFlag);
    // The file walk over folders: a folder's sub-tree first, then its own
    // rows and its files.  With root flag 1 the share's root comes first
    // (with `serial`).
    void EnumDirTreeObjectsAndGetPermissions(const WString& folderPath, LONG enumSubFolder, LONG level, double serial,
                                             int rootFlag);
    // The files of one folder, compared with the folder's lists.
    void GetAndCompareFilePermissions(const WString& folderPath, const ObjectPermissions& folder, double serial);

    // The comparisons: 1 when the object counts as the same as its parent.
    static int IsSameAsParentFolder(const ObjectPermissions* parent, const ObjectPermissions& lists);
    static int IsSameAsParentFile(const ObjectPermissions& folder, const ObjectPermissions& file);
    static int IsAllInherited(const ObjectPermissions& lists);
    // The text after the last backslash ("" when the path ends with one).
    static WString GetObjectName(const WString& path);

    // The owner and entry lists of the object at `path` (security_text),
    // with accounts named as the server names them.  1 when read; 0 after
    // the failure was reported.
    int GetObjectPermissions(const WString& path, const WString& displayName, ObjectPermissions& lists,
                             unsigned wanted);

    // The rows of the four tables, in the current output mode.  Each answers
    // 1 when its rows were written (or there were none to write) and 0 when
    // not; a failure is reported and clears the keep-going flag, which ends
    // the walk of the current share.
    int StoreFolderProperties(const WString& name, const WString& path, const WString& owner);
    int StoreFolderSecurity(const WString& name, const WString& path, const ObjectPermissions& lists);
    int StoreFileProperties(const WString& name, int folderFlag, const WString& path, const WString& owner,
                            double serial);
    int StoreFileSecurity(const WString& name, const WString& path, const ObjectPermissions& lists);

    // ---- Replication, data sources and scheduled tasks ----

    // The export directories, then (while no error was reported in the run)
    // the import directories, into tblReplications.
    void GetReplicationInfo();
    // False when the list could not be read (or written) to its end, reported.
    bool WriteReplExportInfo(const WString& server);
    void WriteReplImportInfo(const WString& server);
    // The machine's and the current user's ODBC data sources into tblDSN.
    void GetAllSystemDSN();
    void GetAllUserDSN();
    // The server's scheduled tasks into tblScheduledTasks.
    void GetScheduledTaskInfo();
    // The text of a task's status (GetStatus) as tblScheduledTasks writes it.
    static void GetTaskStatusText(HRESULT status, WString& text);

    // Set only by the folder/file preparation: reports that do not come
    // through it have no share list.
    std::optional<WString> m_strShareList;
    WString m_strCurrentShareName;
    WString m_strListOption;
    enumOBJECTTYPE m_nObjectType = ALL;
    LONG m_bEnumSubFolder = 0;
    LONG m_lSubFolderLevel = 0;
    LONG m_bHideIdenticalPermissions = 0;
    LONG m_bKeepGoing = 1;
    double m_dFolderSerial = -1.0;

private:
    // After a list of the server answered access denied: unless
    // bstrInteractive is "N" the server is connected (no credentials, the
    // dialog's window) and `call` made once more, whose status is answered.
    // Otherwise the denial ("<step>-1") or the failed connection
    // ("<step>-2") is reported with `item`, and nothing is answered: the
    // step ends.
    std::optional<DWORD> ConnectAfterDenial(DWORD status, const WString& item, const WString& step,
                                            const std::function<DWORD()>& call);
    void StoreServer(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName);
    // The reports of GetResourceDetails, by report type.
    void RunResourceReport();
    // One pair of the share list, with the walks of the object type.
    void WalkShare(const WString& shareName, const WString& folderPath);
    // What a store operation answers after writing to `table`: 1 when
    // written; otherwise, after the trace line `openTrace` (a table that did
    // not open) and the error row naming `object`, 0 with the share's walk
    // stopped.
    int AfterWrite(RowOutcome outcome, const WalkTable& table, const WString& openTrace, const WString& area,
                   const WString& object);
    // StoreFolderSecurity and StoreFileSecurity: the object's rows into
    // `table` of the walk's tables, with the object columns `columns`.
    int StoreSecurity(WalkTable WalkTables::*table, const SecurityColumns& columns, const WCHAR* operation,
                      const WString& area, const WString& name, const WString& path, const ObjectPermissions& lists);
    // A store operation's body, run while the share's walk goes on; an
    // exception is reported and stops the walk.  0 when nothing was run or
    // the body failed.
    template <class Body>
    int GuardedStore(const WCHAR* operation, const WString& area, Body&& body)
    {
        if (!m_bKeepGoing) return 0;
        try {
            return body();
        } catch (...) {
            SetExceptionMessage(*this, operation, area);
            m_bKeepGoing = 0;
            return 0;
        }
    }
    // Whether `listing` started; a failure other than ERROR_DIRECTORY is
    // reported ("<operation>-1", `item`), and a status the started search
    // left is logged ("<operation>-2", by `writer` with `lineItem`).
    bool ListingStarted(const DirectoryListing& listing, const WString& item, const WCHAR* operation,
                        const CErrorLog& writer, const WString& lineItem);
    // After a walk went through `listing`: a listing the system cut short
    // (anything but ERROR_NO_MORE_FILES ending it) is reported
    // ("<operation>-3", `item`), so the folder never reads as complete.
    void ReportListingCutShort(const DirectoryListing& listing, const WString& item, const WCHAR* operation);

    // The rows of a replication list read to its end; `rowAt(i, row)` fills
    // record i's row and answers its directory name.  False after a later
    // batch failed or the table could not be opened (both reported).
    bool WriteReplicationRows(NetEnumeration& listing, const WCHAR* failureStep,
                              const std::function<WString(DWORD, ReportRow&)>& rowAt);
    // tblDSN for one step: opened with the first row, reported once when it
    // cannot be.
    struct DataSourceTable {
        MyDatabase database;
        bool missing = false;
    };
    // GetAllSystemDSN and GetAllUserDSN: the progress text for `kind`
    // ("System", "User"), `lists` with the step's table, an exception
    // reported for `operation` in `area`, the table closed.
    void DataSourceStep(const WCHAR* kind, const WCHAR* operation, const WCHAR* area,
                        const std::function<void(DataSourceTable&)>& lists);
    LONG ListDataSources(HKEY root, const WCHAR* branch, std::initializer_list<const WCHAR*> driverBranches,
                         const WCHAR* dsnType, const WCHAR* area, DataSourceTable& table);

    // The tables of the share being walked (kept open across its rows);
    // null outside a walk, when every store operation opens its own.
    std::unique_ptr<WalkTables> m_pTables;
};

}  // namespace corvane
