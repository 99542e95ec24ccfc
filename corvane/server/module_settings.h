// The module-wide settings of Corvane: process-wide values shared by every
// MirelInfo object, written by the property members between reports and read
// by the collectors while a report runs.  They live until the module is
// unloaded.  No lock: the host changes them between reports, never during one.
#pragma once

#include "platform/oleauto.h"

namespace corvane {

struct ModuleSettings {
    WString errorLogFileName;           // path of the error log
    WString interactive = OLESTR("Y");  // "Y" (any case) allows reconnecting; anything else is stored as "N"
    LONG windowHWND = 0;                // owner window of the connection prompt
    LONG isMDB = 0;                     // non-zero: database-file mode; 0: host-recordset mode

    // The host's recordsets for host-recordset mode.  Each is a bit-for-bit
    // copy of the VARIANT the host passed: no reference is added and nothing
    // is released when a setting is replaced, so the host keeps each
    // recordset alive for as long as reports may use it.
    VARIANT rsSQLConnct{};
    VARIANT rsSQLConSec{};
    VARIANT rsShareothers{};
    VARIANT rsStatus{};
    VARIANT rsErrorInfo{};
    VARIANT rsEnumeration{};

    // Accepted and kept, read by nothing.
    WString isSpecial;
    BSTR* servername = nullptr;     // the reference as passed
    VARIANT* varServers = nullptr;  // the reference as passed

    // True when reconnecting after an access-denied status is allowed.
    bool MayReconnect() const;
};

ModuleSettings& Settings();

// Stores a bstrInteractive text: kept as given when it equals "Y" ignoring
// letter case, otherwise "N".
void StoreInteractive(ModuleSettings& settings, const WCHAR* text);

}  // namespace corvane
