// Printers of a print server (the computer's "printers"), at level 2.
//
// The records and their texts go into the caller's buffer: the records
// first, then the texts they point to.  A buffer too small for all of them
// (none at all included) answers FALSE with ERROR_INSUFFICIENT_BUFFER and
// the bytes needed, so the caller asks again with a buffer of that size.
// Enumerated by server name ("\\SRV"), the printer names come as
// "\\SRV\name" and pServerName is "\\SRV"; enumerated locally they are the
// bare names and pServerName is null.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/printing.h"
#include "platform/sim/gate.h"
#include "platform/sim/names.h"

namespace {

using namespace sim;

// The texts of one record, in the order of its fields; null: a null field.
constexpr size_t kTexts = 10;  // server, printer, share, port, driver, comment, location, separator, processor, datatype

class PrinterLayout {
public:
    PrinterLayout(const Computer& computer, bool byName, bool sharedOnly)
        : m_server(u"\\\\" + computer.name), m_byName(byName)
    {
        if (!computer.printers) return;
        for (const Printer& printer : *computer.printers) {
            if (sharedOnly && !printer.shareName) continue;
            m_printers.push_back(&printer);
            m_names.push_back(byName ? m_server + u"\\" + *printer.name : *printer.name);
        }
    }

    DWORD Count() const { return static_cast<DWORD>(m_printers.size()); }

    size_t Bytes() const
    {
        size_t bytes = m_printers.size() * sizeof(PRINTER_INFO_2W);
        for (size_t i = 0; i < m_printers.size(); ++i)
            for (const WString* text : Texts(i))
                if (text) bytes += (text->size() + 1) * sizeof(WCHAR);
        return bytes;
    }

    void Write(LPBYTE buffer) const
    {
        auto* records = reinterpret_cast<PRINTER_INFO_2W*>(buffer);
        auto* tail = reinterpret_cast<WCHAR*>(buffer + m_printers.size() * sizeof(PRINTER_INFO_2W));
        auto place = [&tail](const WString* text) -> LPWSTR {
            if (!text) return nullptr;
            LPWSTR at = tail;
            std::memcpy(at, text->c_str(), (text->size() + 1) * sizeof(WCHAR));
            tail += text->size() + 1;
            return at;
        };
        for (size_t i = 0; i < m_printers.size(); ++i) {
            const Printer& printer = *m_printers[i];
            const std::array<const WString*, kTexts> texts = Texts(i);
            PRINTER_INFO_2W& record = records[i];
            std::memset(&record, 0, sizeof record);
            record.pServerName = place(texts[0]);
            record.pPrinterName = place(texts[1]);
            record.pShareName = place(texts[2]);
            record.pPortName = place(texts[3]);
            record.pDriverName = place(texts[4]);
            record.pComment = place(texts[5]);
            record.pLocation = place(texts[6]);
            record.pSepFile = place(texts[7]);
            record.pPrintProcessor = place(texts[8]);
            record.pDatatype = place(texts[9]);
            record.Attributes = PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_LOCAL |
                                (printer.shareName ? PRINTER_ATTRIBUTE_SHARED : 0);
            record.Priority = 1;
            record.DefaultPriority = 1;
            record.Status = printer.status;
            record.cJobs = printer.jobs;
        }
    }

private:
    std::array<const WString*, kTexts> Texts(size_t i) const
    {
        const Printer& printer = *m_printers[i];
        return {m_byName ? &m_server : nullptr,
                &m_names[i],
                printer.shareName,
                printer.portName,
                printer.driverName,
                printer.comment,
                printer.location,
                &kEmpty,
                &kProcessor,
                &kDatatype};
    }

    static inline const WString kEmpty;
    static inline const WString kProcessor = u"WinPrint";
    static inline const WString kDatatype = u"RAW";

    WString m_server;
    bool m_byName;
    std::vector<const Printer*> m_printers;
    std::vector<WString> m_names;
};

}  // namespace

BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                          LPDWORD pcReturned)
{
    if (!pcbNeeded || !pcReturned) {
        SetLastError(RPC_X_NULL_REF_POINTER);
        return FALSE;
    }
    *pcbNeeded = 0;
    *pcReturned = 0;
    if (Level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    if (!(Flags & (PRINTER_ENUM_NAME | PRINTER_ENUM_LOCAL))) return TRUE;  // connections, the network: none
    Target target;
    const WCHAR* server = (Flags & PRINTER_ENUM_NAME) ? Name : nullptr;
    if (DWORD status = Reach(server, "EnumPrintersW", target)) {
        SetLastError(status == ERROR_BAD_NETPATH ? ERROR_INVALID_NAME : status);
        return FALSE;
    }
    const bool byName = server && *server;
    const PrinterLayout layout(*target.computer, byName, (Flags & PRINTER_ENUM_SHARED) != 0);
    const size_t needed = layout.Bytes();
    if (needed > cbBuf || (needed && !pPrinterEnum)) {
        *pcbNeeded = static_cast<DWORD>(needed);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (needed) layout.Write(pPrinterEnum);
    *pcbNeeded = static_cast<DWORD>(needed);
    *pcReturned = layout.Count();
    return TRUE;
}
