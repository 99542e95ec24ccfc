#include "net_enumeration.h"

#include "corvane/framework/error_message.h"
#include "corvane/framework/host_utils.h"
#include "corvane/server/module_settings.h"

namespace corvane {

NET_API_STATUS NetEnumeration::CallOnce()
{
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

NET_API_STATUS NetEnumeration::ForEachBatch(const std::function<bool()>& running, const std::function<void()>& batch)
{
    for (;;) {
        batch();
        if (m_status != ERROR_MORE_DATA || !running()) return NERR_Success;
        // More follows but nothing came: asking again would get nothing again.
        if (m_read == 0) return ERROR_MORE_DATA;
        Next();
        if (!Answered()) return m_status;
    }
}

bool AnsweredAfterReconnect(CBaseInfo& collector, NetEnumeration& listing, LPCWSTR userName, LPCWSTR password,
                            HWND ownerWindow, const EnumerationSteps& steps)
{
    collector.m_dwLastStatus = listing.Status();
    if (listing.Answered()) return true;
    const DWORD status = listing.Status();
    if ((status != ERROR_ACCESS_DENIED && status != ERROR_LOGON_FAILURE) || !Settings().MayReconnect()) {
        SetErrorMessage(collector, status, steps.item, steps.step + OLESTR("-1"), 0, WString());
        return false;
    }
    const DWORD connected = ConnectToComputer(collector.m_strServerName.c_str(), userName, password, ownerWindow);
    if (connected != 0) {
        collector.m_dwLastStatus = connected;
        SetErrorMessage(collector, connected, steps.item, steps.step + OLESTR("-2"), 0, WString());
        return false;
    }
    listing.Start();
    collector.m_dwLastStatus = listing.Status();
    if (listing.Answered()) return true;
    SetErrorMessage(collector, listing.Status(), steps.item, steps.step + OLESTR("-3"), 0, WString());
    return false;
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
