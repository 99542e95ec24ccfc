/*
 * Drives batched network lists and the connect-and-retry pattern around them. A collector calls
 * Start, passes the answer through AnsweredAfterReconnect, may check RunningWithList, then goes
 * through the batches with ReadAllBatches. The listing carries the buffer, counts, status and
 * resume handle from one call to the next, while failures end up in the collector's last status
 * and its error report.
 */
#include "net_enumeration.h"

#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/server/module_settings.h"

namespace corvane {

NET_API_STATUS NetEnumeration::CallOnce()
{
    // Cleared first, so a call that fails without setting the counts cannot leave the previous
    // batch's numbers beside the new buffer.
    m_read = 0;
    m_total = 0;
    m_status = m_call(m_buffer.put(), &m_read, &m_total, &m_resume);
    return m_status;
}

NET_API_STATUS NetEnumeration::Start()
{
    m_resume = 0;
    return CallOnce();
}

NET_API_STATUS NetEnumeration::Next() { return CallOnce(); }

// Needs an answered Start before it, since the status is not checked before the first batch is
// handed over. If the calls answer ERROR_MORE_DATA, ERROR_MORE_DATA and 0, the batch function runs
// three times and Next twice.
NET_API_STATUS NetEnumeration::ForEachBatch(const std::function<bool()>& running, const std::function<void()>& batch)
{
    for (;;) {
        // Runs before the running check, so the batch in hand is processed even when the run has
        // just been cancelled.
        batch();
        if (m_status != ERROR_MORE_DATA || !running()) return NERR_Success;
        // More follows but nothing came: asking again would get nothing again.
        if (m_read == 0) return ERROR_MORE_DATA;
        Next();
        if (!Answered()) return m_status;
    }
}

DWORD CallWithReconnect(CBaseInfo& collector, const ReconnectSteps& steps, HWND ownerWindow,
                        const std::function<DWORD()>& call, LPCWSTR userName, LPCWSTR password,
                        LPCWSTR computerName)
{
    DWORD status = call();
    collector.m_dwLastStatus = status;
    if (status == ERROR_SUCCESS) return status;
    // Connecting helps only against a refusal; other failures, and refusals when reconnecting is
    // turned off, are reported under the first step.
    if ((status != ERROR_ACCESS_DENIED && status != ERROR_LOGON_FAILURE) || !Settings().MayReconnect()) {
        SetErrorMessage(collector, status, steps.item, steps.first, 0, WString());
        return status;
    }
    const DWORD connected = ConnectToComputer(computerName ? computerName : collector.m_strServerName.c_str(), userName,
                                              password, ownerWindow);
    if (connected != ERROR_SUCCESS) {
        collector.m_dwLastStatus = connected;
        SetErrorMessage(collector, connected, steps.item, steps.connect, 0, WString());
        return connected;
    }
    status = call();
    collector.m_dwLastStatus = status;
    if (status != ERROR_SUCCESS) SetErrorMessage(collector, status, steps.item, steps.repeat, 0, WString());
    return status;
}

bool AnsweredAfterReconnect(CBaseInfo& collector, NetEnumeration& listing, LPCWSTR userName, LPCWSTR password,
                            HWND ownerWindow, const EnumerationSteps& steps, LPCWSTR computerName)
{
    // The list's first answer is in hand already; the repeat starts it again.
    bool first = true;
    const auto answered = [&]() -> DWORD {
        if (!first) listing.Start();
        first = false;
        // ERROR_MORE_DATA is turned into success here, otherwise CallWithReconnect would report a
        // partial list as a failure.
        return listing.Answered() ? ERROR_SUCCESS : listing.Status();
    };
    if (CallWithReconnect(collector, steps.Numbered(), ownerWindow, answered, userName, password, computerName) !=
        ERROR_SUCCESS)
        return false;
    collector.m_dwLastStatus = listing.Status();  // ERROR_MORE_DATA stays the list's status
    return true;
}

bool RunningWithList(CBaseInfo& collector, NetEnumeration& listing, const EnumerationSteps& steps)
{
    if (collector.m_bRunning) return true;
    listing.Free();
    SetErrorMessage(collector, collector.m_dwLastStatus, steps.item, steps.step, 0, WString());
    return false;
}

NetEnumeration::Call NormalUserAccounts(const WString& server)
{
    // The server name is captured by reference, and its text is read again on each batch.
    return [&server](LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume) {
        return WithDwordResume(resume, [&](LPDWORD handle) {
            return NetUserEnum(server.c_str(), 0, FILTER_NORMAL_ACCOUNT, buffer, MAX_PREFERRED_LENGTH, read, total,
                               handle);
        });
    };
}

void ReadAllBatches(CBaseInfo& collector, NetEnumeration& listing, const WString& item, const WString& failureStep,
                    const std::function<void()>& batch)
{
    const NET_API_STATUS ended = listing.ForEachBatch([&] { return collector.m_bRunning != 0; }, batch);
    if (ended == NERR_Success) return;
    collector.m_dwLastStatus = ended;
    SetErrorMessage(collector, ended, item, failureStep, 0, WString());
}

}  // namespace corvane
