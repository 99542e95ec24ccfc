// What a command runs: its text and connection.  The Command object and its
// Parameters collection share it (Parameters.Refresh reads it), so neither
// object holds the other.
#pragma once

#include <mutex>

#include "platform/ado.h"
#include "platform/com_ptr.h"

namespace adosql {

class CommandSource {
public:
    WString Text() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_text;
    }
    void SetText(WString text)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_text = std::move(text);
    }
    comrt::ComPtr<_Connection> Connection() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_connection;
    }
    void SetConnection(comrt::ComPtr<_Connection> connection)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_connection = std::move(connection);
    }

private:
    mutable std::mutex m_mutex;
    WString m_text;
    comrt::ComPtr<_Connection> m_connection;
};

}  // namespace adosql
