// EnumPrintersW by name for another computer, over spoolss: the server's
// level-2 records laid out again as Windows hands them to the caller (the
// records, then the texts and descriptors they point to, in the caller's
// buffer; too small a buffer answers ERROR_INSUFFICIENT_BUFFER with the
// bytes needed).  The device mode is left out (null).  This computer's
// printers, and every other kind of listing, go to the simulated network.
#include <cstring>

#include "platform/sim/backend/calls.h"
#include "platform/wtext.h"
#include "printer_buffer.h"
#include "printer_calls.h"
#include "spoolss_client.h"

namespace samba {

namespace {

BOOL Fail(DWORD status)
{
    SetLastError(status);
    return FALSE;
}

size_t Align(size_t value, size_t to) { return (value + to - 1) / to * to; }

// The caller's buffer: the records, then what they point to.  One pass
// lays it out, measuring only (null) or writing, so the room asked for is
// the room written.
class PrinterLayout {
public:
    explicit PrinterLayout(const std::vector<PrinterRecord>& printers) : m_printers(printers) {}

    size_t Bytes() const { return Align(Lay(nullptr), 8); }
    void Write(LPBYTE out) const { Lay(out); }

private:
    size_t Lay(LPBYTE out) const
    {
        size_t tail = m_printers.size() * sizeof(PRINTER_INFO_2W);
        const auto place = [&](const void* data, size_t bytes, size_t align) -> void* {
            tail = Align(tail, align);
            void* at = out ? out + tail : nullptr;
            if (out) std::memcpy(at, data, bytes);
            tail += bytes;
            return at;
        };
        const auto text = [&](const std::string& value) {
            WString wide = FromUtf8(value);
            wide.push_back(0);
            return static_cast<LPWSTR>(place(wide.data(), wide.size() * sizeof(WCHAR), alignof(WCHAR)));
        };
        for (size_t i = 0; i < m_printers.size(); ++i) {
            const PrinterRecord& printer = m_printers[i];
            PRINTER_INFO_2W record{};
            record.pServerName = text(printer.serverName);
            record.pPrinterName = text(printer.printerName);
            record.pShareName = text(printer.shareName);
            record.pPortName = text(printer.portName);
            record.pDriverName = text(printer.driverName);
            record.pComment = text(printer.comment);
            record.pLocation = text(printer.location);
            record.pSepFile = text(printer.sepFile);
            record.pPrintProcessor = text(printer.printProcessor);
            record.pDatatype = text(printer.datatype);
            record.pParameters = text(printer.parameters);
            if (!printer.descriptor.empty())
                record.pSecurityDescriptor = place(printer.descriptor.data(), printer.descriptor.size(), 8);
            record.Attributes = printer.attributes;
            record.Priority = printer.priority;
            record.DefaultPriority = printer.defaultPriority;
            record.StartTime = printer.startTime;
            record.UntilTime = printer.untilTime;
            record.Status = printer.status;
            record.cJobs = printer.jobs;
            record.AveragePPM = printer.averagePpm;
            if (out) std::memcpy(out + i * sizeof(PRINTER_INFO_2W), &record, sizeof record);
        }
        return tail;
    }

    const std::vector<PrinterRecord>& m_printers;
};

}  // namespace

BOOL WINAPI EnumPrintersOf(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                           LPDWORD pcReturned)
{
    std::string server = (Flags & PRINTER_ENUM_NAME) ? ToUtf8(Name) : std::string();
    while (!server.empty() && server.front() == '\\') server.erase(0, 1);
    if (server.empty()) return sim_EnumPrintersW(Flags, Name, Level, pPrinterEnum, cbBuf, pcbNeeded, pcReturned);
    if (!pcbNeeded || !pcReturned) return Fail(RPC_X_NULL_REF_POINTER);
    *pcbNeeded = 0;
    *pcReturned = 0;
    if (Level != 2) return Fail(ERROR_INVALID_LEVEL);

    std::vector<uint8_t> buffer;
    uint32_t count = 0;
    if (const uint32_t status = ListPrinterBuffer(server, Flags, buffer, count))
        // A print server that cannot be reached is a name EnumPrintersW does not know.
        return Fail(status == ERROR_BAD_NETPATH ? ERROR_INVALID_NAME : status);
    std::vector<PrinterRecord> printers;
    if (!ParsePrinterBuffer(buffer, count, printers)) return Fail(ERROR_INVALID_DATA);

    const PrinterLayout layout(printers);
    const size_t needed = printers.empty() ? 0 : layout.Bytes();
    *pcbNeeded = static_cast<DWORD>(needed);
    if (needed > cbBuf || (needed && !pPrinterEnum)) return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (needed) layout.Write(pPrinterEnum);
    *pcReturned = static_cast<DWORD>(printers.size());
    return TRUE;
}

}  // namespace samba
