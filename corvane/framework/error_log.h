// The error log: a plain-text file, path set by the ErrorLogFileName
// setting, opened and closed for every line so that it can be moved, read
// or deleted between lines and no two writers ever hold it open together.
#pragma once

#include "platform/wintypes.h"

namespace corvane {

class CErrorLog {
public:
    CErrorLog() = default;
    explicit CErrorLog(WString collectorName) : m_strCollectorName(std::move(collectorName)) {}
    virtual ~CErrorLog() = default;

    void SetCollectorName(WString name) { m_strCollectorName = std::move(name); }
    const WString& CollectorName() const { return m_strCollectorName; }

    // One error line: UTC date, local time, "C ", prefix-collector-step in
    // 60 columns, item in 30 columns, the code in hex, a tab and the text.
    void WriteError(DWORD code, const WString& text, const WString& step, const WString& item,
                    const WString& prefix) const;
    // One trace line: UTC date, local time, a tab and the text.
    void WriteLine(const WString& text) const;

private:
    void Append(const std::string& line) const;

    WString m_strCollectorName;
};

}  // namespace corvane
