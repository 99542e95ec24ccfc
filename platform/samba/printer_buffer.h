// The level-2 printer records of a spoolss EnumPrinters buffer: fixed
// records (thirteen offsets, then eight numbers), each offset counted from
// the start of its own record, pointing at a terminated UTF-16 text, the
// device mode or the self-relative security descriptor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samba {

struct PrinterRecord {
    std::string serverName, printerName, shareName, portName, driverName, comment, location, sepFile,
        printProcessor, datatype, parameters;
    std::vector<uint8_t> descriptor;  // self-relative; empty when the server gave none
    uint32_t attributes = 0, priority = 0, defaultPriority = 0, startTime = 0, untilTime = 0, status = 0,
             jobs = 0, averagePpm = 0;
};

// False when the buffer cannot hold `count` records or an offset points
// outside it (nothing of it is taken then).
bool ParsePrinterBuffer(const std::vector<uint8_t>& buffer, uint32_t count, std::vector<PrinterRecord>& printers);

}  // namespace samba
