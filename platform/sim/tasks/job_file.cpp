/*
 * Converts a scheduled task between a JobFile and the bytes of a job file. Writing goes strictly
 * forward through Writer, which fills in the two 16-bit offsets once their targets are reached and
 * remembers the first problem until the end. Reading goes through Reader in the same field order
 * and stops at the first inconsistency with a message that mostly names the offset. The writing
 * and reading functions mirror each other, so a field added, moved or resized in one must change
 * in the other.
 */
#include "job_file.h"

#include <cstring>

#include "platform/sim/format_error.h"

namespace sim {

namespace {

// Writes forward; a text or an offset too large for its 16-bit field is
// remembered as the first problem instead of being cut short.
class Writer {
public:
    // Room is appended first because PutU16 stores at a position inside the existing bytes.
    void U16(uint16_t value)
    {
        m_bytes.append(2, '\0');
        PutU16(m_bytes, m_bytes.size() - 2, value);
    }
    void U32(uint32_t value)
    {
        m_bytes.append(4, '\0');
        PutU32(m_bytes, m_bytes.size() - 4, value);
    }
    void Bytes(const void* data, size_t size) { m_bytes.append(static_cast<const char*>(data), size); }
    // A counted text: its length in characters with the terminator, the
    // characters, the terminator; an empty text is the count 0 alone.
    void Text(const char* field, const WString& text)
    {
        if (text.empty()) {
            U16(0);
            return;
        }
        // Nothing is written for an overlong text, and the writing goes on. The bytes are then out
        // of step, which does no harm because WriteJobFile discards them once an error is
        // recorded.
        if (text.size() > kJobMaxTextLength) {
            Problem("the " + std::string(field) + " is " + std::to_string(text.size()) +
                    " characters long; a job file holds at most " + std::to_string(kJobMaxTextLength));
            return;
        }
        // The text "abc" takes 10 bytes: the count 4, three characters and the terminator, 2 bytes
        // each.
        U16(static_cast<uint16_t>(text.size() + 1));
        for (WCHAR c : text) U16(static_cast<uint16_t>(c));
        U16(0);
    }
    // The 16-bit offset at `at` made to point here.
    void PatchOffset(size_t at, const char* what)
    {
        // Call this just before writing the target, since the current size is the offset stored.
        // Offset 65535 still fits; 65536 is recorded as a problem and the placeholder stays 0.
        if (m_bytes.size() > 0xFFFF) {
            Problem("the " + std::string(what) + " would lie at offset " + std::to_string(m_bytes.size()) +
                    ", beyond the 65535 a job file can point to");
            return;
        }
        PutU16(m_bytes, at, static_cast<uint16_t>(m_bytes.size()));
    }
    size_t Size() const { return m_bytes.size(); }
    const std::string& Error() const { return m_error; }
    // Moves the bytes out, so it must be the last use of the writer.
    std::string Take() { return std::move(m_bytes); }

private:
    void Problem(std::string what)
    {
        // Later problems are dropped, so the message names the earliest one in file order.
        if (m_error.empty()) m_error = std::move(what);
    }

    std::string m_bytes;
    std::string m_error;
};

void WriteGuid(Writer& out, const GUID& guid)
{
    out.U32(guid.Data1);
    out.U16(guid.Data2);
    out.U16(guid.Data3);
    out.Bytes(guid.Data4, 8);
}

void WriteTime(Writer& out, const SYSTEMTIME& time)
{
    out.U16(time.wYear);
    out.U16(time.wMonth);
    out.U16(time.wDayOfWeek);
    out.U16(time.wDay);
    out.U16(time.wHour);
    out.U16(time.wMinute);
    out.U16(time.wSecond);
    out.U16(time.wMilliseconds);
}

// The fields add up to the 48 bytes announced in the first word, and ReadTrigger reads them in
// this same order. The size written is that of the file's layout, not the structure's
// cbTriggerSize.
void WriteTrigger(Writer& out, const TASK_TRIGGER& trigger)
{
    out.U16(kJobTriggerSize);
    out.U16(trigger.Reserved1);
    out.U16(trigger.wBeginYear);
    out.U16(trigger.wBeginMonth);
    out.U16(trigger.wBeginDay);
    out.U16(trigger.wEndYear);
    out.U16(trigger.wEndMonth);
    out.U16(trigger.wEndDay);
    out.U16(trigger.wStartHour);
    out.U16(trigger.wStartMinute);
    out.U32(trigger.MinutesDuration);
    out.U32(trigger.MinutesInterval);
    out.U32(trigger.rgFlags);
    out.U32(static_cast<uint32_t>(trigger.TriggerType));
    // The three type-specific words, as the union lays them out.
    uint16_t specific[3] = {};
    // Copied as raw bytes, so the code need not know which member of the union the trigger type
    // uses; a daily trigger's interval, for example, is in the first word.
    std::memcpy(specific, &trigger.Type, sizeof specific);
    out.U16(specific[0]);
    out.U16(specific[1]);
    out.U16(specific[2]);
    out.U16(0);  // padding
    out.U16(trigger.Reserved2);
    out.U16(trigger.wRandomMinutesInterval);
}

// Reads forward through the bytes; every read checks what is left.
class Reader {
public:
    // Keeps only a view, so the bytes must outlive the reader.
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    size_t Position() const { return m_at; }
    // Cannot wrap below zero, because Seek and the reads never move the position past the end.
    size_t Left() const { return m_bytes.size() - m_at; }
    bool Seek(size_t at)
    {
        // The end itself is a valid position, with nothing left to read.
        if (at > m_bytes.size()) return false;
        m_at = at;
        return true;
    }
    bool U16(uint16_t& value)
    {
        // A read that fails changes neither the value nor the position, so the position can still
        // be reported as where the problem lies.
        if (Left() < 2) return false;
        value = ReadU16(Here());
        m_at += 2;
        return true;
    }
    bool U32(uint32_t& value)
    {
        if (Left() < 4) return false;
        value = ReadU32(Here());
        m_at += 4;
        return true;
    }
    bool Bytes(size_t size, std::string& out)
    {
        if (Left() < size) return false;
        out.assign(m_bytes.data() + m_at, size);
        m_at += size;
        return true;
    }

private:
    const uint8_t* Here() const { return reinterpret_cast<const uint8_t*>(m_bytes.data()) + m_at; }

    std::string_view m_bytes;
    size_t m_at = 0;
};

std::string At(size_t offset) { return " (at offset " + std::to_string(offset) + ")"; }

bool Fail(std::string& error, const std::string& what)
{
    error = what;
    return false;
}

bool ReadGuid(Reader& in, GUID& guid)
{
    std::string data4;
    // The comma expression runs the copy only after all four reads have succeeded, and then yields
    // true.
    return in.U32(guid.Data1) && in.U16(guid.Data2) && in.U16(guid.Data3) && in.Bytes(8, data4) &&
           (std::memcpy(guid.Data4, data4.data(), 8), true);
}

bool ReadTime(Reader& in, SYSTEMTIME& time)
{
    return in.U16(time.wYear) && in.U16(time.wMonth) && in.U16(time.wDayOfWeek) && in.U16(time.wDay) &&
           in.U16(time.wHour) && in.U16(time.wMinute) && in.U16(time.wSecond) && in.U16(time.wMilliseconds);
}

// Reads what Writer::Text writes and reports problems at the offset of the count, not of the
// faulty character. The text is cleared once the count has been read, so a failure after that can
// leave part of it behind.
bool ReadText(Reader& in, const char* field, WString& text, std::string& error)
{
    const size_t start = in.Position();
    uint16_t count = 0;
    if (!in.U16(count)) return Fail(error, std::string("the file ends before the length of the ") + field + At(start));
    text.clear();
    if (count == 0) return true;
    // The whole text is known to be present before the loop starts, which is why the reads inside
    // it go unchecked. With 7 bytes left there is room for 3 characters, so a count of 4 is
    // refused.
    if (in.Left() / 2 < count)
        return Fail(error, std::string("the ") + field + " claims " + std::to_string(count) +
                               " characters but the file ends after " + std::to_string(in.Left() / 2) + At(start));
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t c = 0;
        in.U16(c);
        // The count includes the terminator: with a count of 4, characters 0 to 2 are kept and
        // character 3 must be null. A count of 1 holds just the terminator and gives an empty
        // text.
        if (i + 1 < count) {
            if (c == 0)
                return Fail(error, std::string("the ") + field + " holds a null character before its end" + At(start));
            text.push_back(static_cast<WCHAR>(c));
        } else if (c != 0) {
            return Fail(error, std::string("the ") + field + " does not end with a null character" + At(start));
        }
    }
    return true;
}

bool ReadTrigger(Reader& in, size_t number, TASK_TRIGGER& trigger, std::string& error)
{
    const size_t start = in.Position();
    // One check for the full trigger covers all the reads below, so their results are not tested.
    if (in.Left() < kJobTriggerSize)
        return Fail(error, "the file ends inside trigger " + std::to_string(number) + At(start));
    // The three words copied at the end need not fill the whole union, so the rest is set to zero
    // first.
    std::memset(&trigger, 0, sizeof trigger);
    uint16_t size = 0, padding = 0;
    uint32_t type = 0;
    uint16_t specific[3] = {};
    in.U16(size);
    in.U16(trigger.Reserved1);
    in.U16(trigger.wBeginYear);
    in.U16(trigger.wBeginMonth);
    in.U16(trigger.wBeginDay);
    in.U16(trigger.wEndYear);
    in.U16(trigger.wEndMonth);
    in.U16(trigger.wEndDay);
    in.U16(trigger.wStartHour);
    in.U16(trigger.wStartMinute);
    in.U32(trigger.MinutesDuration);
    in.U32(trigger.MinutesInterval);
    in.U32(trigger.rgFlags);
    in.U32(type);
    in.U16(specific[0]);
    in.U16(specific[1]);
    in.U16(specific[2]);
    in.U16(padding);
    in.U16(trigger.Reserved2);
    in.U16(trigger.wRandomMinutesInterval);
    if (size != kJobTriggerSize)
        return Fail(error, "trigger " + std::to_string(number) + " gives its size as " + std::to_string(size) +
                               " bytes instead of 48" + At(start));
    // The type is unsigned, so one upper bound is enough. It has to come before the cast to the
    // enumeration.
    if (type > TASK_EVENT_TRIGGER_AT_LOGON)
        return Fail(error, "trigger " + std::to_string(number) + " has the unknown type " + std::to_string(type) +
                               At(start));
    // In memory the field holds the size of the structure, which callers of the task interfaces
    // expect, and not the size just read from the file.
    trigger.cbTriggerSize = static_cast<WORD>(sizeof(TASK_TRIGGER));
    trigger.TriggerType = static_cast<TASK_TRIGGER_TYPE>(type);
    std::memcpy(&trigger.Type, specific, sizeof specific);
    return true;
}

}  // namespace

// On success `bytes` is replaced and `error` is left alone; on failure it is the other way round,
// so a caller never receives a half-written file.
bool WriteJobFile(const JobFile& job, std::string& bytes, std::string& error)
{
    Writer out;
    out.U16(job.productVersion);
    out.U16(kJobFileVersion);
    WriteGuid(out, job.uuid);
    // Both offsets are still unknown, so their place is remembered: the application name's is at
    // byte 20 and the triggers' at byte 22.
    const size_t offsets = out.Size();
    out.U16(0);  // application name offset, patched below
    out.U16(0);  // trigger offset, patched below
    out.U16(job.errorRetryCount);
    out.U16(job.errorRetryInterval);
    out.U16(job.idleDeadline);
    out.U16(job.idleWait);
    out.U32(job.priority);
    out.U32(job.maxRunTime);
    out.U32(job.exitCode);
    out.U32(static_cast<uint32_t>(job.status));
    out.U32(job.flags);
    WriteTime(out, job.lastRun);

    out.U16(job.runningInstances);
    // The fixed section and the instance count are complete here, so the offset stored is 70. The
    // five texts follow without offsets of their own, and the reader finds them only by their
    // order.
    out.PatchOffset(offsets, "application name");
    out.Text("application name", job.application);
    out.Text("parameters", job.parameters);
    out.Text("working directory", job.workingDirectory);
    out.Text("author", job.author);
    out.Text("comment", job.comment);
    // Checked before the cast, which would otherwise cut the length to 16 bits and put the reader
    // out of step.
    if (job.userData.size() > 0xFFFF) return Fail(error, "the user data is longer than 65535 bytes");
    out.U16(static_cast<uint16_t>(job.userData.size()));
    out.Bytes(job.userData.data(), job.userData.size());
    // A size word always comes first: 8 followed by the start error and the task flags, or 0 with
    // nothing after it.
    if (job.hasReserved) {
        out.U16(kJobReservedSize);
        out.U32(static_cast<uint32_t>(job.startError));
        out.U32(job.taskFlags);
    } else {
        out.U16(0);
    }
    // Points at the trigger count and not at the first trigger; the reader expects the same.
    out.PatchOffset(offsets + 2, "triggers");
    if (job.triggers.size() > 0xFFFF) return Fail(error, "a job file holds at most 65535 triggers");
    out.U16(static_cast<uint16_t>(job.triggers.size()));
    for (const TASK_TRIGGER& trigger : job.triggers) WriteTrigger(out, trigger);
    // Overlong texts and unreachable offsets come to light here, since the writer only records
    // them.
    if (!out.Error().empty()) return Fail(error, out.Error());
    bytes = out.Take();
    return true;
}

bool ReadJobFile(std::string_view bytes, JobFile& job, std::string& error)
{
    // The result is reset first, so nothing from an earlier read survives. After a failure it may
    // hold the fields read so far and should not be used.
    job = JobFile();
    // This length covers everything up to and including the instance count, which is why none of
    // those reads is checked.
    if (bytes.size() < kJobFixedLength + 2)
        return Fail(error, "the file is " + std::to_string(bytes.size()) +
                               " bytes long; a job file has at least 70 (its fixed-length section and the running "
                               "instance count)");
    Reader in(bytes);
    uint16_t applicationOffset = 0, triggerOffset = 0;
    uint32_t status = 0;
    in.U16(job.productVersion);
    in.U16(job.fileVersion);
    ReadGuid(in, job.uuid);
    in.U16(applicationOffset);
    in.U16(triggerOffset);
    in.U16(job.errorRetryCount);
    in.U16(job.errorRetryInterval);
    in.U16(job.idleDeadline);
    in.U16(job.idleWait);
    in.U32(job.priority);
    in.U32(job.maxRunTime);
    in.U32(job.exitCode);
    in.U32(status);
    in.U32(job.flags);
    ReadTime(in, job.lastRun);
    job.status = static_cast<HRESULT>(status);
    if (job.fileVersion != kJobFileVersion)
        return Fail(error, "the file format version is " + std::to_string(job.fileVersion) + "; only 1 is known");
    in.U16(job.runningInstances);

    // The name may start later than byte 70, but not inside the fixed section or at the end of the
    // file. The test also guarantees that the Seek below succeeds.
    if (applicationOffset < kJobFixedLength + 2 || applicationOffset >= bytes.size())
        return Fail(error, "the application name offset " + std::to_string(applicationOffset) +
                               " lies outside the variable-length section (70 to " + std::to_string(bytes.size() - 1) +
                               ")");
    in.Seek(applicationOffset);
    if (!ReadText(in, "application name", job.application, error) ||
        !ReadText(in, "parameters", job.parameters, error) ||
        !ReadText(in, "working directory", job.workingDirectory, error) ||
        !ReadText(in, "author", job.author, error) || !ReadText(in, "comment", job.comment, error))
        return false;

    uint16_t size = 0;
    // Kept for the message, because the position has moved past the length word if the data itself
    // is missing.
    size_t start = in.Position();
    if (!in.U16(size) || !in.Bytes(size, job.userData))
        return Fail(error, "the user data runs past the end of the file" + At(start));
    start = in.Position();
    std::string reserved;
    if (!in.U16(size) || !in.Bytes(size, reserved))
        return Fail(error, "the reserved data runs past the end of the file" + At(start));
    // Any size above 8 also sets the flag, but the next check refuses it, so past that point the
    // flag means exactly 8 bytes.
    job.hasReserved = size >= kJobReservedSize;
    if (size != 0 && size != kJobReservedSize)
        return Fail(error, "the reserved data is " + std::to_string(size) + " bytes long instead of 8" + At(start));
    if (job.hasReserved) {
        // A second reader over the copied block keeps these reads apart from the position in the
        // file.
        Reader fields(reserved);
        uint32_t startError = 0;
        fields.U32(startError);
        fields.U32(job.taskFlags);
        job.startError = static_cast<HRESULT>(startError);
    }

    // The stored offset is compared and not followed: the triggers must begin right after the
    // reserved data, with no gap or overlap.
    if (triggerOffset != in.Position())
        return Fail(error, "the trigger offset " + std::to_string(triggerOffset) +
                               " does not follow the reserved data (which ends at " + std::to_string(in.Position()) +
                               ")");
    uint16_t count = 0;
    if (!in.U16(count)) return Fail(error, "the file ends before the trigger count" + At(triggerOffset));
    // Tested before the resize, so a false count cannot cause a large allocation. With 100 bytes
    // left there is room for 100 / 48 = 2 triggers, and a count of 3 is refused.
    if (in.Left() / kJobTriggerSize < count)
        return Fail(error, "the file claims " + std::to_string(count) + " triggers but holds room for " +
                               std::to_string(in.Left() / kJobTriggerSize) + At(triggerOffset));
    job.triggers.resize(count);
    // Triggers are numbered from 1 in the messages.
    for (uint16_t i = 0; i < count; ++i)
        if (!ReadTrigger(in, i + 1u, job.triggers[i], error)) return false;

    // The file may end right after the triggers, in which case the signature stays as the reset
    // left it.
    if (in.Left() != 0) {
        if (in.Left() != kJobSignatureLength)
            return Fail(error, std::to_string(in.Left()) +
                                   " bytes follow the triggers; only a signature of 68 bytes may" + At(in.Position()));
        std::string signature;
        in.Bytes(kJobSignatureLength, signature);
        job.signature = std::move(signature);
    }
    return true;
}

}  // namespace sim
