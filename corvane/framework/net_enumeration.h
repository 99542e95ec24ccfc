// The lists of the network-management family (NetUserEnum, NetGroupEnum,
// NetLocalGroupEnum, NetLocalGroupGetMembers, NetGroupGetUsers,
// NetShareEnum), read batch by batch.
//
// A computer may hand out a list in several batches even when asked for
// everything at once: it answers ERROR_MORE_DATA with the records it gave
// and a resume handle that says where the next call goes on.  A collector
// that stopped at the first batch would report only part of the list as if
// it were all of it, so every list is read to its end through the resume
// handle: ERROR_MORE_DATA means "more follows", never a failure.
#pragma once

#include <functional>

#include "corvane/framework/base_info.h"
#include "platform/handles.h"
#include "platform/netapi.h"

namespace corvane {

class NetEnumeration {
public:
    // One call of the list from `*resume` (0 = from the start), which it
    // moves on; the batch into `*buffer`.
    using Call = std::function<NET_API_STATUS(LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume)>;

    NetEnumeration() = default;
    explicit NetEnumeration(Call call) : m_call(std::move(call)) {}

    // The first batch (again from the start after an earlier try); the
    // batch held before is released.
    NET_API_STATUS Start();
    // The batch after one that answered ERROR_MORE_DATA.
    NET_API_STATUS Next();

    NET_API_STATUS Status() const { return m_status; }
    // 0 or ERROR_MORE_DATA: the call gave records (perhaps none).
    bool Answered() const { return m_status == NERR_Success || m_status == ERROR_MORE_DATA; }
    bool HasRecords() const { return m_buffer && m_read > 0; }
    DWORD Read() const { return m_read; }
    // What the computer said the whole list holds, at least what it gave.
    DWORD Total() const { return m_total > m_read ? m_total : m_read; }
    template <typename Record>
    const Record& At(DWORD index) const
    {
        return reinterpret_cast<const Record*>(m_buffer.get())[index];
    }
    void Free() { m_buffer.reset(); }

    // Hands the batch held, then each later one, to `batch` while
    // `running()` says so.  Answers 0 when the list was read to its end (or
    // the run stopped), the status of a later call that failed, or
    // ERROR_MORE_DATA when a batch said more follows but gave nothing, so
    // the list cannot go on.
    NET_API_STATUS ForEachBatch(const std::function<bool()>& running, const std::function<void()>& batch);

private:
    NET_API_STATUS CallOnce();

    std::function<NET_API_STATUS(LPBYTE*, LPDWORD, LPDWORD, DWORD_PTR*)> m_call;
    platform::NetBuffer<BYTE> m_buffer;
    DWORD m_read = 0;
    DWORD m_total = 0;
    DWORD_PTR m_resume = 0;
    NET_API_STATUS m_status = NERR_Success;
};

// The names a connect-and-retry call's failures are reported under: the
// item, and the step of each of its three calls.
struct ReconnectSteps {
    WString item;
    WString first;    // the first call failed, and no connection was tried
    WString connect;  // the connection failed
    WString repeat;   // the call failed again after connecting
};

// A call of the computer `collector.m_strServerName` that the computer may
// refuse until it is connected: `call()` answers a Windows status, 0 on
// success.  When it answers access denied or a logon failure and
// bstrInteractive is not "N", the computer is connected once
// (ConnectToComputer with `userName`, `password` and `ownerWindow`) and
// `call()` made once more.  Any failure is reported through SetErrorMessage
// with the item and the step of the call that failed.  The collector's last
// status is the last call's status, or the connection's when that failed;
// that status is returned.
// `computerName`, when given, is the computer connected to in place of
// the collector's server (a helper collector reporting for its caller).
DWORD CallWithReconnect(CBaseInfo& collector, const ReconnectSteps& steps, HWND ownerWindow,
                        const std::function<DWORD()>& call, LPCWSTR userName = nullptr, LPCWSTR password = nullptr,
                        LPCWSTR computerName = nullptr);

// The names a list's failures are reported under: the item, and the step
// whose "-1" (a plain failure), "-2" (a failed connection) and "-3" (a
// failure after connecting) forms the reports carry.
struct EnumerationSteps {
    WString item;
    WString step;

    ReconnectSteps Numbered() const
    {
        return {item, step + OLESTR("-1"), step + OLESTR("-2"), step + OLESTR("-3")};
    }
};

// After `listing.Start()`: CallWithReconnect for the list, starting it
// again after the connection.  True when a batch is in hand (0 or
// ERROR_MORE_DATA); otherwise the failure is reported and false returned.
// The collector's last status is the list's status, or the connection's
// when that failed.
bool AnsweredAfterReconnect(CBaseInfo& collector, NetEnumeration& listing, LPCWSTR userName, LPCWSTR password,
                            HWND ownerWindow, const EnumerationSteps& steps, LPCWSTR computerName = nullptr);

// After a first batch came: false when the run was cancelled meanwhile.
// The batch is then released and the collector's last status reported with
// `steps.item` and `steps.step` itself, so the report does not read as
// done over a list it never went through.
bool RunningWithList(CBaseInfo& collector, NetEnumeration& listing, const EnumerationSteps& steps);

// The normal user accounts of `server` (NetUserEnum at level 0 with
// FILTER_NORMAL_ACCOUNT, everything at once): the list the users and the
// object-enumeration reports read.  `server` must outlive the call.
NetEnumeration::Call NormalUserAccounts(const WString& server);

// The list read to its end after a first batch was in hand: `batch` for
// each batch while the run goes on.  A later call that fails is reported
// with `item` and `failureStep` (the records before it are kept).
void ReadAllBatches(CBaseInfo& collector, NetEnumeration& listing, const WString& item, const WString& failureStep,
                    const std::function<void()>& batch);

// The resume handles of the family's calls come as DWORD or DWORD_PTR;
// these calls take a DWORD one through the DWORD_PTR of NetEnumeration.
template <typename CallWithDwordResume>
NET_API_STATUS WithDwordResume(DWORD_PTR* resume, CallWithDwordResume&& call)
{
    DWORD handle = static_cast<DWORD>(*resume);
    NET_API_STATUS status = call(&handle);
    *resume = handle;
    return status;
}

}  // namespace corvane
