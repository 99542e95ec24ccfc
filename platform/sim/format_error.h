// Files of real Windows formats that the simulated network reads from this
// machine's disk (event-log files, message DLLs): reading them is reading
// outside input, so every offset and size is checked before it is used and a
// damaged file is refused with a FormatError saying where and what is wrong.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace sim {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "0x1a2b", for the offsets and values a FormatError names.
std::string HexNumber(uint64_t value);

// Little-endian reads from bytes whose bounds the caller has checked.
inline uint16_t ReadU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
inline uint32_t ReadU32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

// Little-endian writes into bytes the caller has sized.
inline void PutU16(std::string& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}
inline void PutU32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A span of bytes read only through checked offsets: `Fits` never
// overflows, and the readers throw FormatError naming `what` when the bytes
// are not there.
class ByteSpan {
public:
    ByteSpan(const uint8_t* data, uint64_t size) : m_data(data), m_size(size) {}

    uint64_t size() const { return m_size; }
    const uint8_t* data() const { return m_data; }
    bool Fits(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }
    void Require(uint64_t offset, uint64_t length, const std::string& what) const
    {
        if (!Fits(offset, length))
            throw FormatError(what + " at " + HexNumber(offset) + " runs past the end (" + HexNumber(m_size) +
                              " bytes)");
    }
    uint16_t U16(uint64_t offset, const std::string& what) const
    {
        Require(offset, 2, what);
        return ReadU16(m_data + offset);
    }
    uint32_t U32(uint64_t offset, const std::string& what) const
    {
        Require(offset, 4, what);
        return ReadU32(m_data + offset);
    }

private:
    const uint8_t* m_data;
    uint64_t m_size;
};

}  // namespace sim
