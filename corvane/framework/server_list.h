// The computers a domain's browser lists, or the domains it knows
// (NetServerEnum at level 101), read to their end.
//
// The browser may hand a long list out in batches (ERROR_MORE_DATA with the
// records it gave and a resume handle): a report that stopped at the first
// batch, or took ERROR_MORE_DATA for a failure, would leave computers out
// and read as done.  ServerList reads every batch and keeps its own copy of
// the records, so they stay valid after the browser's buffers are released.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/netapi.h"

namespace corvane {

class ServerList {
public:
    // Reads the computers of `domain` (empty: the computer's own) with any
    // of the `types` bits, batch by batch while `running()` says so.
    // Answers 0 when the list was read to its end or the run stopped, else
    // the status of the call that failed (the records before it are kept),
    // or ERROR_MORE_DATA when a batch said more follows but gave nothing.
    NET_API_STATUS Read(const WString& domain, DWORD types, const std::function<bool()>& running);

    const SERVER_INFO_101* Records() const { return m_records.empty() ? nullptr : m_records.data(); }
    DWORD Count() const { return static_cast<DWORD>(m_records.size()); }

private:
    // A copy of `text` among the records' texts (null stays null).
    LMSTR Keep(LPCWSTR text);

    // The records' texts: a deque, so they do not move as more are added.
    std::deque<WString> m_texts;
    std::vector<SERVER_INFO_101> m_records;
};

}  // namespace corvane
