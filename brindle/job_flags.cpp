// Job.SetFlags and Job.GetFlags: the task's flags exchanged as names.
#include "brindle/error_report.h"
#include "brindle/job.h"
#include "brindle/job_texts.h"
#include "brindle/variant_values.h"

namespace brindle {

// DONT_OVERWRITE_EXISTING adds the named flags to the current ones; otherwise the set starts from
// 0 and unnamed flags are cleared.
HRESULT Job::SetFlags(BSTR bstrFlags, TaskFlagSetting FlagSetting)
{
    return Guarded([&] {
        DWORD flags = 0;
        if (FlagSetting == DONT_OVERWRITE_EXISTING) {
            HRESULT hr = m_pTask->GetFlags(&flags);
            if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        }
        bool stopAtMaxTime = false;
        for (const WString& token : Tokens(bstrFlags)) {
            if (token.empty()) continue;
            for (const NamedBit& name : FlagNames()) {
                // The name may stand anywhere in the token, in exact case, and the search goes on
                // after a match, so one token can set several flags.
                if (token.find(name.name) == WString::npos) continue;
                flags |= name.bit;
                // The entry with bit 0 stands for the run time limit, which is no task flag.
                if (name.bit == 0) stopAtMaxTime = true;
            }
        }
        HRESULT hr = S_OK;
        // When the limit is not named, overwriting removes it and adding leaves it alone.
        if (stopAtMaxTime)
            hr = m_pTask->SetMaxRunTime(kSeventyTwoHours);
        else if (FlagSetting == OVERWRITE_EXISTING)
            hr = m_pTask->SetMaxRunTime(kUnlimitedRunTime);
        if (SUCCEEDED(hr)) hr = m_pTask->SetFlags(flags);
        return FAILED(hr) ? ReportFailure(static_cast<DWORD>(hr)) : S_OK;
    });
}

HRESULT Job::GetFlags(VARIANT* pvarEnabledFlags, VARIANT* pvarDisabledFlags)
{
    return Guarded([&] {
        DWORD flags = 0, maxRunTime = 0;
        HRESULT hr = m_pTask->GetFlags(&flags);
        if (SUCCEEDED(hr)) hr = m_pTask->GetMaxRunTime(&maxRunTime);
        if (FAILED(hr)) return ReportFailure(static_cast<DWORD>(hr));
        std::vector<const WCHAR*> enabled, disabled;
        for (const NamedBit& name : FlagNames()) {
            // Any limit counts as enabled here, not just the seventy-two hours SetFlags writes.
            // Each name lands in exactly one of the two lists.
            const bool set = name.bit == 0 ? maxRunTime != kUnlimitedRunTime : (flags & name.bit) != 0;
            (set ? enabled : disabled).push_back(name.name);
        }
        if (FAILED(PutText(JoinNames(enabled), pvarEnabledFlags)) || FAILED(PutText(JoinNames(disabled), pvarDisabledFlags)))
            return ReportFailure(static_cast<DWORD>(E_OUTOFMEMORY));
        return S_OK;
    });
}

}  // namespace brindle
