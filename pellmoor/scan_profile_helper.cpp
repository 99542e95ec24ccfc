#include "pellmoor/scan_profile_helper.h"

#include <cstdio>
#include <new>

#include "pellmoor/browser_list.h"
#include "pellmoor/error_report.h"
#include "pellmoor/name_array.h"
#include "pellmoor/os_type.h"
#include "platform/fault.h"
#include "platform/wtext.h"

namespace pellmoor {
namespace {

const WCHAR* const kMissingOutput = OLESTR("A required output argument is missing.");
const WCHAR* const kInvalidFilter = OLESTR("Invalid OS type filter.");

// Hands a browser answer to the caller: the names as an array (only when
// there is at least one), their count, and success.  A browser that did not
// answer is reported with the system's text for its status.
HRESULT Deliver(const BrowserList& list, const std::vector<const WCHAR*>& names, VARIANT* count, VARIANT* array,
                VARIANT_BOOL* success)
{
    if (!list.Answered()) {
        PutCount(0, count);
        return ReportFailure(list.Status());
    }
    if (!names.empty() && FAILED(PutNameArray(names, array))) {
        // No array went out, so no count may claim one did.
        PutCount(0, count);
        SetErrorInfo(0, nullptr);
        return E_OUTOFMEMORY;
    }
    PutCount(static_cast<LONG>(names.size()), count);
    *success = VARIANT_TRUE;
    return S_OK;
}

// Runs a member's work, turning what it throws into a reported failure: a
// system fault or any other exception is E_FAIL with a description naming
// the member, running out of memory is E_OUTOFMEMORY.
template <class Work>
HRESULT Guarded(const char* member, Work work) noexcept
{
    char text[128];
    try {
        return work();
    } catch (const std::bad_alloc&) {
        SetErrorInfo(0, nullptr);
        return E_OUTOFMEMORY;
    } catch (const comrt::SystemFault& fault) {
        std::snprintf(text, sizeof text, "Unexpected fault in %s (exception code 0x%08X).", member,
                      static_cast<unsigned>(fault.Code()));
    } catch (...) {
        std::snprintf(text, sizeof text, "Unexpected failure in %s.", member);
    }
    try {
        return ReportFailure(static_cast<DWORD>(E_FAIL), FromUtf8(text).c_str());
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace

void* ScanProfileHelper::InternalQueryInterface(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IScanProfileHelper)
        return static_cast<IScanProfileHelper*>(this);
    if (riid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    return nullptr;
}

HRESULT ScanProfileHelper::get_ErrorLogFileName(BSTR* pVal)
{
    if (!pVal) return ReportFailure(static_cast<DWORD>(E_POINTER), kMissingOutput);
    *pVal = SysAllocStringLen(m_strErrorLogFileName.data(), static_cast<UINT>(m_strErrorLogFileName.size()));
    return *pVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT ScanProfileHelper::put_ErrorLogFileName(BSTR newVal)
{
    return Guarded("ErrorLogFileName", [&] {
        m_strErrorLogFileName.assign(newVal ? newVal : OLESTR(""), newVal ? SysStringLen(newVal) : 0);
        return S_OK;
    });
}

HRESULT ScanProfileHelper::GetComputerList(BSTR bstrDomainName, VARIANT* pvarEntriesRead, VARIANT* pvarComputers,
                                           ULONG dwOSType, VARIANT_BOOL* pbSuccess)
{
    if (!pvarEntriesRead || !pvarComputers || !pbSuccess)
        return ReportFailure(static_cast<DWORD>(E_POINTER), kMissingOutput);
    *pbSuccess = VARIANT_FALSE;
    if (dwOSType & kReservedFilterBit) return ReportFailure(static_cast<DWORD>(E_INVALIDARG), kInvalidFilter);
    return Guarded("GetComputerList", [&] {
        BrowserList computers = BrowserList::Computers(bstrDomainName);
        return Deliver(computers, computers.Names(dwOSType), pvarEntriesRead, pvarComputers, pbSuccess);
    });
}

HRESULT ScanProfileHelper::GetDomainList(VARIANT* pvarDomains, VARIANT* pvarEntriesRead, VARIANT_BOOL* pbSuccess)
{
    if (!pvarDomains || !pvarEntriesRead || !pbSuccess)
        return ReportFailure(static_cast<DWORD>(E_POINTER), kMissingOutput);
    *pbSuccess = VARIANT_FALSE;
    return Guarded("GetDomainList", [&] {
        BrowserList domains = BrowserList::Domains();
        return Deliver(domains, domains.Names(), pvarEntriesRead, pvarDomains, pbSuccess);
    });
}

}  // namespace pellmoor
