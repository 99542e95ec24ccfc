/*
 * Reads NetServerEnum batch by batch into records that outlive the network buffers. Each record is
 * copied and its two text pointers are redirected to strings held by the list itself. A later Read
 * clears both containers, so pointers from Records do not survive it.
 */
#include "corvane/framework/server_list.h"

#include "corvane/framework/net_enumeration.h"

namespace corvane {

LMSTR ServerList::Keep(LPCWSTR text) { return text ? m_texts.emplace_back(text).data() : nullptr; }

NET_API_STATUS ServerList::Read(const WString& domain, DWORD types, const std::function<bool()>& running)
{
    m_records.clear();
    m_texts.clear();
    const LPCWSTR domainName = domain.empty() ? nullptr : domain.c_str();
    NetEnumeration listing([&](LPBYTE* buffer, LPDWORD read, LPDWORD total, DWORD_PTR* resume) {
        return WithDwordResume(resume, [&](LPDWORD handle) {
            return NetServerEnum(nullptr, 101, buffer, MAX_PREFERRED_LENGTH, read, total, types, domainName, handle);
        });
    });
    listing.Start();
    if (!listing.Answered()) return listing.Status();
    return listing.ForEachBatch(running, [&] {
        for (DWORD i = 0; i < listing.Read(); ++i) {
            // Copied by value because fetching the next batch releases the buffer this record and
            // its texts lie in.
            SERVER_INFO_101 record = listing.At<SERVER_INFO_101>(i);
            record.sv101_name = Keep(record.sv101_name);
            record.sv101_comment = Keep(record.sv101_comment);
            m_records.push_back(record);
        }
    });
}

}  // namespace corvane
