// A computer's printers over the spoolss pipe (Samba's public DCE/RPC
// client): the level-2 list EnumPrinters answers, in the buffer the server
// fills (records of offsets relative to each record, then the texts and
// descriptors), read by printer_buffer.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samba {

// `flags` as EnumPrintersW takes them (PRINTER_ENUM_*).  ERROR_BAD_NETPATH
// when the computer cannot be reached.
uint32_t ListPrinterBuffer(const std::string& server, uint32_t flags, std::vector<uint8_t>& buffer,
                           uint32_t& count);

}  // namespace samba
