// ResourceInfo: the shared resources of one computer, and the folder and
// file reports over a list of its shares.
#pragma once

#include <optional>

#include "corvane/framework/base_info.h"
#include "corvane/server/imirelinfo.h"

namespace corvane {

class ResourceInfo : public CBaseInfo {
public:
    // The dialog of the report being run (linked by the preparation for the
    // run; null otherwise).
    CProgressDlg* m_pProgressDlg = nullptr;

    ResourceInfo();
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
    void StoreServer(LPCWSTR serverName, LPCWSTR reportType, LPCWSTR dbName);
};

}  // namespace corvane
