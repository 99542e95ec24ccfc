// The class registry kept in one JSON file.
//
// The file holds the root key; every key is an object with three optional
// members, in UTF-8:
//
//   {
//     "default": {"type": "sz", "data": "MirelInfo Class"},
//     "values":  {"ThreadingModel": {"type": "sz", "data": "Apartment"},
//                 "Flags": {"type": "dword", "data": 1}},
//     "keys":    {"CLSID": { ...a key... }, "Corvane.MirelInfo": { ... }}
//   }
//
// "values" and "keys" keep their order in the file, which is the order the
// entries were created in.  Anything else (unknown members, other value
// types, a DWORD outside 0..4294967295, two names equal but for letter case)
// makes the file malformed: it is refused rather than half-read, because a
// writer would otherwise silently drop what it did not understand.
#include "platform/com/class_registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/wtext.h"

namespace comrt {

namespace {
// Counts the registry files this process has renamed into place. Activation keeps the number with
// its cached tree and reads the file again as soon as the two differ, without waiting for its
// recheck interval.
std::atomic<uint64_t> g_localWrites{0};
}  // namespace

// The acquire load pairs with the release increment in WriteTree, which comes after the rename, so
// a caller that sees the new count and then opens the file finds that version or a later one.
uint64_t LocalRegistryWrites() { return g_localWrites.load(std::memory_order_acquire); }

}  // namespace comrt

namespace comrt {

using Json = nlohmann::ordered_json;

// ---- RegistryKey ----

RegistryKey* RegistryKey::FindSubkey(const WString& name) const
{
    // The key returned stays owned by `subkeys`, so the pointer lasts only until that key or one
    // above it is deleted.
    for (const auto& key : subkeys)
        if (EqualsNoCase(key->name, name)) return key.get();
    return nullptr;
}

// A key that exists under another letter case is returned with its old spelling. The reference
// survives later additions beside it, because the list holds pointers and the key itself does not
// move.
RegistryKey& RegistryKey::CreateSubkey(const WString& name)
{
    if (RegistryKey* key = FindSubkey(name)) return *key;
    subkeys.push_back(std::make_unique<RegistryKey>());
    subkeys.back()->name = name;
    return *subkeys.back();
}

// Erasing the entry destroys the whole subtree below it, and pointers into that subtree die with
// it.
bool RegistryKey::DeleteSubkey(const WString& name)
{
    for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
        if (EqualsNoCase((*it)->name, name)) {
            subkeys.erase(it);
            return true;
        }
    }
    return false;
}

const RegistryValue* RegistryKey::FindValue(const WString& name) const
{
    // An empty name means the key's default value, here and in SetValue and DeleteValue. The
    // pointer leads into the key's own storage, so copy the value before changing the key.
    if (name.empty()) return defaultValue ? &*defaultValue : nullptr;
    for (const auto& [valueName, value] : values)
        if (EqualsNoCase(valueName, name)) return &value;
    return nullptr;
}

void RegistryKey::SetValue(const WString& name, RegistryValue value)
{
    if (name.empty()) {
        defaultValue = std::move(value);
        return;
    }
    // An existing value is replaced where it stands and keeps its position and first spelling; a
    // new one goes to the end. This keeps the order in the file equal to the order of creation.
    for (auto& [valueName, existing] : values) {
        if (EqualsNoCase(valueName, name)) {
            existing = std::move(value);
            return;
        }
    }
    values.emplace_back(name, std::move(value));
}

bool RegistryKey::DeleteValue(const WString& name)
{
    if (name.empty()) {
        bool had = defaultValue.has_value();
        defaultValue.reset();
        return had;
    }
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (EqualsNoCase(it->first, name)) {
            values.erase(it);
            return true;
        }
    }
    return false;
}

// Empty components ("A\\B", a trailing backslash) are skipped, as a path
// typed by hand often has one.
RegistryKey* RegistryKey::FindPath(const WString& path) const
{
    // An empty path answers this key itself, which needs the cast; nothing is modified here.
    auto* key = const_cast<RegistryKey*>(this);
    size_t start = 0;
    // For CLSID\{X}, nine characters long, the first round looks up [0,5), the second starts at 6
    // and looks up [6,9), and start becomes 10, which ends the loop. A missing component makes
    // `key` null and ends it early.
    while (key && start <= path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == WString::npos) end = path.size();
        if (end > start) key = key->FindSubkey(path.substr(start, end - start));
        start = end + 1;
    }
    return key;
}

namespace {

// ---- The file format ----

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The JSON library turns a braced list of pairs that each begin with a text into an object, so a
// DWORD of 1 becomes {"type": "dword", "data": 1}, the form ValueFromJson reads back.
Json ValueToJson(const RegistryValue& value)
{
    if (value.type == RegistryValue::Type::DWord) return Json{{"type", "dword"}, {"data", value.number}};
    return Json{{"type", "sz"}, {"data", ToUtf8(value.text)}};
}

// Recurses through the subtree. Empty parts are left out, so a key with nothing in it becomes {}.
// Equal trees in equal order give equal text, which Update relies on to detect a change.
Json KeyToJson(const RegistryKey& key)
{
    Json out = Json::object();
    if (key.defaultValue) out["default"] = ValueToJson(*key.defaultValue);
    if (!key.values.empty()) {
        Json values = Json::object();
        for (const auto& [name, value] : key.values) values[ToUtf8(name)] = ValueToJson(value);
        out["values"] = std::move(values);
    }
    if (!key.subkeys.empty()) {
        Json keys = Json::object();
        for (const auto& sub : key.subkeys) keys[ToUtf8(sub->name)] = KeyToJson(*sub);
        out["keys"] = std::move(keys);
    }
    return out;
}

// `where` names the value's place for the error message. Whatever does not fit the format is
// thrown as a FormatError, which ReadTree turns into a failure code.
RegistryValue ValueFromJson(const Json& json, const std::string& where)
{
    if (!json.is_object()) throw FormatError(where + " is not an object");
    for (const auto& [member, ignored] : json.items())
        if (member != "type" && member != "data")
            throw FormatError(where + " has an unknown member \"" + member + "\"");
    auto type = json.find("type");
    auto data = json.find("data");
    if (type == json.end() || !type->is_string()) throw FormatError(where + " has no \"type\" text");
    if (data == json.end()) throw FormatError(where + " has no \"data\"");
    RegistryValue value;
    if (*type == "sz") {
        if (!data->is_string()) throw FormatError(where + ": \"sz\" data must be a text");
        value.type = RegistryValue::Type::String;
        value.text = FromUtf8(data->get<std::string>());
    } else if (*type == "dword") {
        // A negative number or a fraction is not an unsigned number to the parser and is refused.
        // The range check must come before the cast below, which would turn 4294967296 into 0.
        if (!data->is_number_unsigned() || data->get<uint64_t>() > 0xFFFFFFFFu)
            throw FormatError(where + ": \"dword\" data must be a number from 0 to 4294967295");
        value.type = RegistryValue::Type::DWord;
        value.number = static_cast<DWORD>(data->get<uint64_t>());
    } else {
        throw FormatError(where + " has the unknown type \"" + type->get<std::string>() + "\"");
    }
    return value;
}

// Fills `key` from its JSON object and calls itself for each subkey. When it throws, `key` may be
// half filled, so the caller has to discard the tree, as ReadTree does.
void KeyFromJson(const Json& json, RegistryKey& key, const std::string& where)
{
    if (!json.is_object()) throw FormatError(where + " is not an object");
    for (const auto& [member, content] : json.items()) {
        if (member == "default") {
            key.defaultValue = ValueFromJson(content, where + " default value");
        } else if (member == "values") {
            if (!content.is_object()) throw FormatError(where + " \"values\" is not an object");
            for (const auto& [name, value] : content.items()) {
                WString wname = FromUtf8(name);
                std::string valueWhere = where + " value \"" + name + "\"";
                // An empty name would mean the default value to FindValue and SetValue, so it
                // cannot name an entry here.
                if (wname.empty()) throw FormatError(where + " has a value without a name");
                // FindValue ignores letter case, so "Flags" followed by "flags" is caught here.
                if (key.FindValue(wname)) throw FormatError(valueWhere + " appears twice");
                key.values.emplace_back(std::move(wname), ValueFromJson(value, valueWhere));
            }
        } else if (member == "keys") {
            if (!content.is_object()) throw FormatError(where + " \"keys\" is not an object");
            for (const auto& [name, sub] : content.items()) {
                WString wname = FromUtf8(name);
                std::string subWhere = (where == "root" ? "" : where + "\\") + name;
                // FindPath splits at backslashes and skips empty components, so a key with such a
                // name could not be reached by a path.
                if (wname.empty() || wname.find(u'\\') != WString::npos)
                    throw FormatError("key \"" + subWhere + "\" has an invalid name");
                if (key.FindSubkey(wname)) throw FormatError("key \"" + subWhere + "\" appears twice");
                key.subkeys.push_back(std::make_unique<RegistryKey>());
                key.subkeys.back()->name = std::move(wname);
                KeyFromJson(sub, *key.subkeys.back(), "key \"" + subWhere + "\"");
            }
        } else {
            throw FormatError(where + " has an unknown member \"" + member + "\"");
        }
    }
}

// Indents by two spaces and writes non-ASCII characters as plain UTF-8. The replace handler puts a
// substitute character for invalid UTF-8, where the default would throw.
std::string Serialize(const RegistryKey& root)
{
    return KeyToJson(root).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void SetMessage(std::string* message, std::string text)
{
    if (message) *message = std::move(text);
}

std::string ErrnoText(int error) { return std::strerror(error); }

// ---- File handles ----

class FileDescriptor {
public:
    // Takes ownership of `fd`; a negative number means no file.
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closes now, so that a failing close (a late write error) is seen.
    bool Close()
    {
        // The member is cleared before the close, so the destructor cannot close the same number
        // again after the system has given it to another file. Closing an empty handle counts as
        // success.
        int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// flock on "<registry>.lock".  The lock lives on a file of its own because
// the registry file itself is replaced by rename on every write, and a lock
// on a replaced file would guard nothing.
class RegistryLock {
public:
    // A reader that cannot create the lock file (a directory it may not
    // write) still reads: writers replace the file atomically, so an
    // unlocked read sees one whole version or another.
    static RegistryLock Shared(const std::string& registryPath)
    {
        std::string lockPath = registryPath + ".lock";
        int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // A lock file that exists but may not be written can still be locked, since flock works on
        // a read-only descriptor.
        if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        RegistryLock lock(fd);
        if (lock.fd_.Valid()) lock.Acquire(LOCK_SH);
        return lock;
    }

    // On failure the lock comes back not held with the reason in `error`, so the caller must ask
    // Held() before it writes.
    static RegistryLock Exclusive(const std::string& registryPath, std::string& error)
    {
        std::string lockPath = registryPath + ".lock";
        RegistryLock lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
        if (!lock.fd_.Valid()) {
            error = "cannot open the lock file " + lockPath + ": " + ErrnoText(errno);
        } else if (!lock.Acquire(LOCK_EX)) {
            error = "cannot lock " + lockPath + ": " + ErrnoText(errno);
        }
        return lock;
    }

    bool Held() const { return held_; }

    RegistryLock(RegistryLock&& other) noexcept : fd_(std::move(other.fd_)), held_(std::exchange(other.held_, false)) {}
    RegistryLock& operator=(RegistryLock&&) = delete;
    ~RegistryLock()
    {
        // The descriptor is still open here, as members are destroyed after this body. Unlocking
        // explicitly frees the lock even if a forked child still has a copy of the descriptor.
        if (held_) ::flock(fd_.Get(), LOCK_UN);
    }

private:
    explicit RegistryLock(int fd) : fd_(fd) {}

    bool Acquire(int operation)
    {
        int rc;
        // flock waits until the lock is granted; a signal can interrupt the wait, which then
        // starts again.
        do rc = ::flock(fd_.Get(), operation);
        while (rc != 0 && errno == EINTR);
        held_ = rc == 0;
        return held_;
    }

    FileDescriptor fd_;
    bool held_ = false;
};

// A temporary file beside the registry that is removed again unless it was
// renamed into place.
class TempFile {
public:
    explicit TempFile(const std::string& registryPath)
    {
        // The file must be in the registry's own directory, because rename cannot move it across
        // file systems. mkostemp writes the chosen name over the X characters, hence the writable,
        // NUL-terminated copy.
        std::string pattern = registryPath + ".tmp-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd_ = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
        if (fd_.Valid()) path_ = name.data();
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile()
    {
        fd_.Close();
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    FileDescriptor& Fd() { return fd_; }
    const std::string& Path() const { return path_; }
    // Called once the rename has succeeded: the destructor then has no name left to unlink.
    void Release() { path_.clear(); }

private:
    FileDescriptor fd_;
    std::string path_;
};

bool WriteAll(int fd, const std::string& text)
{
    // A write may take only part of the text. If 4 of 10 bytes go out, the next round starts at
    // offset 4 with 6 left. On failure errno is left for the caller to report.
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string ParentDirectory(const std::string& path)
{
    std::string parent = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent part and lies in the current directory.
    return parent.empty() ? "." : parent;
}

// ---- Reading and writing the whole tree ----

HRESULT ReadTree(const std::string& path, RegistryKey& root, std::string* message)
{
    root = RegistryKey{};
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.Valid()) {
        if (errno == ENOENT || errno == ENOTDIR) return S_OK;  // no registry yet: an empty one
        SetMessage(message, "cannot read the class registry " + path + ": " + ErrnoText(errno));
        return REGDB_E_READREGDB;
    }
    std::string text;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(file.Get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetMessage(message, "cannot read the class registry " + path + ": " + ErrnoText(errno));
            return REGDB_E_READREGDB;
        }
        if (n == 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    // A file someone created empty (touch) holds no keys yet.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return S_OK;
    try {
        // Syntax errors from the parser and FormatErrors from KeyFromJson end in the same handler
        // below. bad_alloc is also a std::exception, so its handler has to come first.
        KeyFromJson(Json::parse(text), root, "root");
    } catch (const std::bad_alloc&) {
        root = RegistryKey{};
        return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        root = RegistryKey{};
        SetMessage(message, "the class registry " + path + " is malformed: " + e.what());
        return REGDB_E_READREGDB;
    }
    return S_OK;
}

HRESULT WriteTree(const std::string& path, const std::string& text, std::string* message)
{
    auto fail = [&](const std::string& what) {
        SetMessage(message, "cannot write the class registry " + path + ": " + what);
        return REGDB_E_WRITEREGDB;
    };
    // From here on an early return destroys `temp`, which removes the unfinished file; until the
    // rename the old registry stays untouched.
    TempFile temp(path);
    if (!temp.Fd().Valid()) return fail("cannot create a temporary file: " + ErrnoText(errno));
    // mkstemp makes the file private; the registry is as readable as any
    // other per-user data file.
    if (::fchmod(temp.Fd().Get(), 0644) != 0) return fail(ErrnoText(errno));
    if (!WriteAll(temp.Fd().Get(), text)) return fail(ErrnoText(errno));
    // The content must reach the disk before the rename, or a crash could leave the registry's
    // name on an incomplete file.
    if (::fsync(temp.Fd().Get()) != 0) return fail(ErrnoText(errno));
    if (!temp.Fd().Close()) return fail(ErrnoText(errno));
    if (::rename(temp.Path().c_str(), path.c_str()) != 0) return fail(ErrnoText(errno));
    temp.Release();
    g_localWrites.fetch_add(1, std::memory_order_release);
    // The rename is only durable once the directory entry is.
    FileDescriptor dir(::open(ParentDirectory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The result is not checked: the new file is already in place for every reader.
    if (dir.Valid()) ::fsync(dir.Get());
    return S_OK;
}

std::string HomeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // The texts `entry` points to live in this buffer; the return below copies the directory into
    // a string before the buffer goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    // A user without an entry gives return code 0 and a null result, so both are checked.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return ".";
}

}  // namespace

// ---- ClassRegistry ----

ClassRegistry::ClassRegistry() : path_(DefaultPath()) {}

ClassRegistry::ClassRegistry(std::string path) : path_(std::move(path)) {}

std::string ClassRegistry::DefaultPath()
{
    // A variable that is set but empty counts as unset. The environment is read when a
    // ClassRegistry is constructed, so a later change affects only objects made after it.
    if (const char* path = std::getenv("COMRT_CLASS_REGISTRY"); path && *path) return path;
    // XDG says a relative XDG_DATA_HOME is invalid and to be ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return std::string(data) + "/comrt/class-registry.json";
    return HomeDirectory() + "/.local/share/comrt/class-registry.json";
}

HRESULT ClassRegistry::Load(RegistryKey& root, std::string* message) const
{
    // Whether the lock is held is deliberately not asked, as reading works without it. When held,
    // it lasts until ReadTree has returned.
    RegistryLock lock = RegistryLock::Shared(path_);
    return ReadTree(path_, root, message);
}

HRESULT ClassRegistry::Update(const std::function<HRESULT(RegistryKey& root)>& change, std::string* message)
{
    try {
        std::error_code ignored;
        // An error here needs no report of its own: without the directory, opening the lock file
        // fails and says why.
        std::filesystem::create_directories(ParentDirectory(path_), ignored);
        std::string lockError;
        // Held from before the read until after the rename, so two processes updating at once
        // cannot overwrite each other's changes.
        RegistryLock lock = RegistryLock::Exclusive(path_, lockError);
        if (!lock.Held()) {
            SetMessage(message, "cannot write the class registry " + path_ + ": " + lockError);
            return REGDB_E_WRITEREGDB;
        }
        RegistryKey root;
        HRESULT hr = ReadTree(path_, root, message);
        if (FAILED(hr)) return hr;
        const std::string before = Serialize(root);
        // `change` runs under the exclusive lock. It must not call Load or Update on the same
        // registry, since their lock would wait for this one for good. If it fails, the edited
        // tree is dropped and nothing is written.
        hr = change(root);
        if (FAILED(hr)) return hr;
        const std::string after = Serialize(root);
        // Nothing changed: leave the file (or its absence) as it is.
        if (after == before) return hr;
        HRESULT written = WriteTree(path_, after, message);
        // A success code of `change` other than S_OK, such as S_FALSE, reaches the caller.
        return FAILED(written) ? written : hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Reads the whole file on each call. An unreadable registry, a missing key, an absent default
// value and a DWORD default all give the same empty answer.
std::optional<WString> ClassRegistry::QueryDefaultText(const WString& keyPath) const
{
    RegistryKey root;
    if (FAILED(Load(root))) return std::nullopt;
    const RegistryKey* key = root.FindPath(keyPath);
    if (!key || !key->defaultValue || key->defaultValue->type != RegistryValue::Type::String) return std::nullopt;
    return key->defaultValue->text;
}

}  // namespace comrt
