// A computer's registry: the standard keys every Windows computer has
// (shared between computers of one kind), with the description's keys and
// values laid over a copy of them.  Keys are written as paths from a root:
//   "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion": {"values": {...}}
#include <algorithm>
#include <cstring>

#include "platform/registry.h"
#include "platform/sim/names.h"
#include "platform/sim/time_math.h"
#include "sections.h"

namespace sim::loader {

namespace {

// Keys the description does not date were last written here.
constexpr uint64_t kDefaultWritten =
    static_cast<uint64_t>(DaysFromCivil(2011, 6, 1) * kTicksPerDay + kUnixEpochTicks + 8 * 3600 * kTicksPerSecond);

// Pairs the two spellings of a root with its enum value; ReadRoot accepts either one.
struct RootName {
    const char* shortName;
    const char* longName;
    RegistryRoot root;
};
constexpr RootName kRootNames[] = {
    {"HKCR", "HKEY_CLASSES_ROOT", RegistryRoot::ClassesRoot},
    {"HKCU", "HKEY_CURRENT_USER", RegistryRoot::CurrentUser},
    {"HKLM", "HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine},
    {"HKU", "HKEY_USERS", RegistryRoot::Users},
    {"HKCC", "HKEY_CURRENT_CONFIG", RegistryRoot::CurrentConfig},
    {"HKDD", "HKEY_DYN_DATA", RegistryRoot::DynData},
};

// Registry text data includes its terminator, so the length is (size + 1) UTF-16 units: "ab" gives
// 6 bytes and an empty text gives 2. Reading one unit past size() is valid because c_str() ends in
// a null.
std::string TextBytes(const WString& text)
{
    std::string bytes(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(WCHAR));
    return bytes;
}

// Each text brings its own terminator and one empty text closes the list: {"a", "b"} gives 4 + 4 +
// 2 = 10 bytes. An empty list is just the closing 2 bytes.
std::string MultiTextBytes(const std::vector<WString>& texts)
{
    std::string bytes;
    for (const WString& text : texts) bytes += TextBytes(text);
    bytes += TextBytes(WString());
    return bytes;
}

// Copies the number in the machine's own byte order. The argument's type decides the length, so
// callers storing a REG_DWORD must pass a uint32_t and not a wider number.
template <typename T>
std::string NumberBytes(T number)
{
    std::string bytes(sizeof number, '\0');
    std::memcpy(bytes.data(), &number, sizeof number);
    return bytes;
}

// Edits a registry tree in place. Names and data are interned in the text pool and the tree holds
// only pointers to them, so the pool must outlive each tree written here. Child and Path return
// references into the subkey lists; inserting another key beside the result or one of its
// ancestors may move it, so use a reference before adding further keys.
class TreeWriter {
public:
    explicit TreeWriter(TextPool& texts) : m_texts(texts) {}

    // Finds the subkey or creates it. The binary search needs the subkeys sorted by CompareNames,
    // and inserting at the position it found keeps them so. An existing key keeps its spelling and
    // date; a new one gets the default date.
    RegistryKey& Child(RegistryKey& key, const WString& name)
    {
        auto at = std::lower_bound(key.subkeys.begin(), key.subkeys.end(), name,
                                   [](const RegistryKey& k, const WString& n) { return CompareNames(*k.name, n) < 0; });
        if (at != key.subkeys.end() && SameName(*at->name, name)) return *at;
        RegistryKey child;
        child.name = m_texts.Intern(name);
        child.written = kDefaultWritten;
        return *key.subkeys.insert(at, std::move(child));
    }

    // Walks down from the root, creating the missing keys on the way: "A\\B" takes Child for A,
    // then for B under it. An empty path is the root itself. Empty names inside a path are not
    // caught here; CheckKeyPath refuses them beforehand for paths from the description.
    RegistryKey& Path(RegistryKey& root, std::u16string_view path)
    {
        RegistryKey* key = &root;
        while (!path.empty()) {
            size_t slash = path.find(u'\\');
            key = &Child(*key, WString(path.substr(0, slash)));
            path = slash == std::u16string_view::npos ? std::u16string_view() : path.substr(slash + 1);
        }
        return *key;
    }

    // A value of the same name is replaced where it stands, taking the new spelling, data and
    // type. Otherwise the value goes to the end, so values keep the order in which they were first
    // written.
    void Set(RegistryKey& key, const WString& name, uint32_t type, const std::string& data)
    {
        const WString* interned = m_texts.Intern(name);
        const std::string* bytes = m_texts.InternBytes(data);
        for (RegistryValue& value : key.values) {
            if (SameName(*value.name, name)) {
                value = {interned, bytes, type};
                return;
            }
        }
        key.values.push_back({interned, bytes, type});
    }

    // Creates the key if needed, then stores the text with its terminator.
    void Text(RegistryKey& root, std::u16string_view path, const char16_t* name, const WString& text,
              uint32_t type = REG_SZ)
    {
        Set(Path(root, path), name, type, TextBytes(text));
    }

    // Removing a value that is not there changes nothing, so a description may rule out a value
    // without knowing whether the standard keys hold it.
    void RemoveValue(RegistryKey& key, const WString& name)
    {
        std::erase_if(key.values, [&](const RegistryValue& value) { return SameName(*value.name, name); });
    }

    // Removes the key at `path` below `root` with everything under it; a
    // key that does not exist is already removed.
    void RemoveKey(RegistryKey& root, std::u16string_view path)
    {
        // Searches without Child, because Child would create the missing keys along the path.
        RegistryKey* parent = &root;
        while (true) {
            size_t slash = path.find(u'\\');
            std::u16string_view name = path.substr(0, slash);
            auto at = std::find_if(parent->subkeys.begin(), parent->subkeys.end(),
                                   [&](const RegistryKey& key) { return SameName(*key.name, name); });
            if (at == parent->subkeys.end()) return;
            if (slash == std::u16string_view::npos) {
                // Subkeys are held by value, so erasing this one destroys everything below it too.
                // Erasing keeps the others sorted.
                parent->subkeys.erase(at);
                return;
            }
            parent = &*at;
            path.remove_prefix(slash + 1);
        }
    }

private:
    TextPool& m_texts;
};

// A computer of each version was installed some months after the version
// came out, on a machine whose firmware is about as old.
struct Installed {
    int16_t year;
    uint8_t month, day;
};
struct Firmware {
    const char16_t* vendorLine;  // SystemBiosVersion: the vendor's revision line, then the BIOS's own
    const char16_t* biosLine;
    const char16_t* date;  // SystemBiosDate, MM/DD/YY
};
// One row per version, picked by WriteStandardKeys through major and minor. The build is a text
// because the registry stores it as REG_SZ.
struct VersionFacts {
    uint8_t major, minor;
    const char16_t* build;
    const char16_t* servicePack;  // null: none
    Installed installed;
    Firmware firmware;
};
// Each major.minor pair may appear only once: the lookup does not stop at a match, so a later row
// would override an earlier one.
constexpr VersionFacts kVersions[] = {
    {4,
     0,
     u"1381",
     u"Service Pack 6",
     {1997, 3, 12},
     {u"PTLTD  - 6040000", u"PhoenixBIOS 4.0 Release 6.0", u"09/30/96"}},
    {5,
     0,
     u"2195",
     u"Service Pack 4",
     {2000, 9, 18},
     {u"DELL   - 7", u"Phoenix ROM BIOS PLUS Version 1.10 A07", u"04/11/00"}},
    {5,
     1,
     u"2600",
     u"Service Pack 3",
     {2002, 4, 15},
     {u"DELL   - 27d60a02", u"Phoenix ROM BIOS PLUS Version 1.10 A02", u"10/02/01"}},
    {5,
     2,
     u"3790",
     u"Service Pack 2",
     {2003, 11, 3},
     {u"COMPAQ - 2", u"ProLiant System BIOS - P51 (04/21/2003)", u"04/21/03"}},
    {6,
     0,
     u"6002",
     u"Service Pack 2",
     {2007, 8, 20},
     {u"DELL   - 15", u"Phoenix ROM BIOS PLUS Version 1.10 1.4.2", u"03/01/07"}},
    {6,
     1,
     u"7601",
     u"Service Pack 1",
     {2010, 5, 10},
     {u"HPQOEM - 20090825", u"BIOS Date: 08/25/09 15:49:11 Ver: 786G1 v01.18", u"08/25/09"}},
    {6, 2, u"9200", nullptr, {2013, 3, 4}, {u"LENOVO - 1330", u"Ver 1.00PARTTBL", u"09/14/12"}},
    {6,
     3,
     u"9600",
     nullptr,
     {2014, 4, 7},
     {u"DELL   - 1072009", u"BIOS Date: 11/07/13 10:22:58 Ver: A05.00", u"11/07/13"}},
};
// The firmware of a computer whose version the table does not know.
constexpr Firmware kOtherFirmware = {u"AMI    - 1072009", u"BIOS Date: 05/02/14 Ver: 04.06.05", u"05/02/14"};

// Seconds since 1970-01-01 UTC at nine in the morning of that day.
uint32_t InstallSeconds(const Installed& day)
{
    // For 2000-09-18 this is 11218 days * 86400 + 32400 = 969267600, which fits the unsigned
    // 32-bit InstallDate value.
    return static_cast<uint32_t>(DaysFromCivil(day.year, day.month, day.day) * 86400 + 9 * 3600);
}

const char16_t* ArchitectureName(Architecture architecture)
{
    switch (architecture) {
        case Architecture::Amd64:
            return u"AMD64";
        case Architecture::Ia64:
            return u"IA64";
        // Any architecture other than the two above counts as x86; ProcessorOf makes the same
        // choice, so the name and the processor agree.
        default:
            return u"x86";
    }
}

// The processor and the firmware's ACPI tables: the processor of the
// computer's architecture, and the DSDT branch named by the table's OEM and
// OEM table ids and its revision, as the firmware of its era writes them.
struct ProcessorFacts {
    const char16_t* identifier;  // PROCESSOR_IDENTIFIER and the CPU key's Identifier
    const char16_t* nameString;
    const char16_t* vendor;
    // Written as the REG_DWORD "~MHz", hence exactly 32 bits wide.
    uint32_t megahertz;
};

ProcessorFacts ProcessorOf(Architecture architecture)
{
    switch (architecture) {
        case Architecture::Amd64:
            return {u"Intel64 Family 6 Model 42 Stepping 7, GenuineIntel",
                    u"Intel(R) Core(TM) i5-2400 CPU @ 3.10GHz", u"GenuineIntel", 3093};
        case Architecture::Ia64:
            return {u"ia64 Family 32 Model 0 Stepping 7, GenuineIntel", u"Intel(R) Itanium 2 Processor",
                    u"GenuineIntel", 1595};
        default:
            return {u"x86 Family 6 Model 15 Stepping 6, GenuineIntel",
                    u"Intel(R) Core(TM)2 CPU 6300 @ 1.86GHz", u"GenuineIntel", 1862};
    }
}

// "DELL   - 7" -> "DELL": the OEM id the firmware's vendor line starts with.
WString OemIdOf(const Firmware& firmware)
{
    WString line = firmware.vendorLine;
    size_t end = line.find(u' ');
    // A line without a space is the id as a whole.
    return line.substr(0, end == WString::npos ? line.size() : end);
}

// Writes what depends on the processor and the firmware. The identifier goes to both the
// environment and the CPU key, from one source, so the two cannot disagree.
void WriteHardwareKeys(TreeWriter& writer, RegistryKey& machine, const Computer& computer, const Firmware& firmware)
{
    const ProcessorFacts cpu = ProcessorOf(computer.architecture);
    writer.Text(machine, u"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", u"PROCESSOR_IDENTIFIER",
                cpu.identifier);
    // The only processor key written is number 0, matching the NUMBER_OF_PROCESSORS of "1" in
    // WriteStandardKeys. A change to one needs the other.
    const std::u16string_view processor = u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
    writer.Set(writer.Path(machine, processor), u"~MHz", REG_DWORD, NumberBytes(cpu.megahertz));
    writer.Text(machine, processor, u"Identifier", cpu.identifier);
    writer.Text(machine, processor, u"ProcessorNameString", cpu.nameString);
    writer.Text(machine, processor, u"VendorIdentifier", cpu.vendor);
    const WString oem = OemIdOf(firmware);
    // Called only to create the keys; they hold no values. For the vendor line "DELL   - 7" the
    // path ends in DSDT\\DELL\\DELL_SYS\\00000001.
    writer.Path(machine, u"HARDWARE\\ACPI\\DSDT\\" + oem + u"\\" + oem + u"_SYS\\00000001");
}

// The application lists every computer has, empty until the description
// fills them: the uninstall entries (in both views of a 64-bit computer)
// and the App Paths of installed programs.
void WriteApplicationKeys(TreeWriter& writer, RegistryKey& machine, const Computer& computer)
{
    // Path is called for its side effect: the keys exist even if the description lists no program,
    // so opening and enumerating them finds an empty key instead of a missing one.
    writer.Path(machine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    writer.Path(machine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths");
    if (computer.Is64Bit()) {
        writer.Path(machine, u"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
        writer.Path(machine, u"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths");
    }
}

// Fills two empty roots with the keys of a computer of this version, system root and architecture.
// The result is shared between computers, so it may depend only on properties that are part of the
// lookup key in Build::StandardRegistry.
void WriteStandardKeys(TreeWriter& writer, RegistryKey& machine, RegistryKey& users, const Computer& computer)
{
    const WString version = FromUtf8(std::to_string(computer.major) + "." + std::to_string(computer.minor));
    // Stays null for a version the table lacks. Such a computer gets build "0", no CSDVersion, no
    // InstallDate and the firmware of kOtherFirmware.
    const VersionFacts* facts = nullptr;
    for (const VersionFacts& known : kVersions)
        if (known.major == computer.major && known.minor == computer.minor) facts = &known;

    // A 64-bit computer has this block twice, in the native and the Wow6432Node view; writing both
    // through one function keeps them equal.
    auto currentVersion = [&](std::u16string_view path) {
        writer.Text(machine, path, u"CurrentVersion", version);
        writer.Text(machine, path, u"CurrentBuildNumber", facts ? facts->build : u"0");
        // Without a service pack the value is left out, not written empty; versions 6.2 and 6.3
        // have none.
        if (facts && facts->servicePack) writer.Text(machine, path, u"CSDVersion", facts->servicePack);
        writer.Text(machine, path, u"SystemRoot", *computer.systemRoot);
        writer.Text(machine, path, u"CurrentType", u"Uniprocessor Free");
        if (facts)
            writer.Set(writer.Path(machine, path), u"InstallDate", REG_DWORD,
                       NumberBytes(InstallSeconds(facts->installed)));
    };
    currentVersion(u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    if (computer.Is64Bit()) currentVersion(u"SOFTWARE\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion");

    const std::u16string_view environment = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
    writer.Text(machine, environment, u"PROCESSOR_ARCHITECTURE", ArchitectureName(computer.architecture));
    writer.Text(machine, environment, u"NUMBER_OF_PROCESSORS", u"1");
    writer.Text(machine, environment, u"OS", u"Windows_NT");
    // Stored unexpanded as REG_EXPAND_SZ, so the reader has to replace %SystemRoot%. The
    // SystemRoot value above is the finished path, as REG_SZ.
    writer.Text(machine, environment, u"windir", u"%SystemRoot%", REG_EXPAND_SZ);
    writer.Text(machine, u"SYSTEM\\CurrentControlSet\\Control\\Windows", u"SystemDirectory", u"%SystemRoot%\\system32",
                REG_EXPAND_SZ);
    writer.Text(machine, u"SYSTEM\\Setup", u"SystemPartition", u"\\Device\\HarddiskVolume1");

    // Both choices live in constant tables, so the reference stays valid for the whole call.
    const Firmware& firmware = facts ? facts->firmware : kOtherFirmware;
    const std::u16string_view system = u"HARDWARE\\DESCRIPTION\\System";
    writer.Text(machine, system, u"Identifier", u"AT/AT COMPATIBLE");
    writer.Text(machine, system, u"SystemBiosDate", firmware.date);
    // A list of two texts: the vendor's revision line first, then the BIOS's own line.
    writer.Set(writer.Path(machine, system), u"SystemBiosVersion", REG_MULTI_SZ,
               MultiTextBytes({firmware.vendorLine, firmware.biosLine}));
    writer.Text(users, u".DEFAULT\\Control Panel\\International", u"sCountry", u"United States");
    WriteHardwareKeys(writer, machine, computer, firmware);
    WriteApplicationKeys(writer, machine, computer);
}

// A root has no name of its own, but comparisons dereference the name pointer, so it must point at
// something. The static empty text outlives every tree and needs no text pool.
std::unique_ptr<RegistryKey> NewRoot()
{
    auto root = std::make_unique<RegistryKey>();
    static const WString empty;
    root->name = &empty;
    root->written = kDefaultWritten;
    return root;
}

// Takes the part of a key path before the first backslash, in the short or long spelling. Fail has
// to leave the function, since no value is returned after it.
RegistryRoot ReadRoot(const Node& node, std::u16string_view name)
{
    for (const RootName& root : kRootNames)
        if (SameName(name, FromUtf8(root.shortName)) || SameName(name, FromUtf8(root.longName))) return root.root;
    node.Fail("unknown registry root \"" + ToUtf8(WString(name)) + "\" (HKCR, HKCU, HKLM, HKU, HKCC, HKDD)");
}

// Turns one JSON member into a registry value. The short forms are null (remove), text (REG_SZ)
// and whole number (REG_DWORD); an object names its type, either by number with raw bytes or by
// one member such as "qword".
void ReadValue(const Node& node, const WString& name, RegistryKey& key, TreeWriter& writer)
{
    const Json& json = node.json;
    if (json.is_null()) return writer.RemoveValue(key, name);  // a standard value this computer lacks
    if (json.is_string()) return writer.Set(key, name, REG_SZ, TextBytes(node.Text()));
    // Negative and fractional numbers are not unsigned, so they fall through to the failure below.
    // Numbers above 0xFFFFFFFF need the "qword" form.
    if (json.is_number_unsigned()) {
        uint64_t number = node.Number(0, 0xFFFFFFFF);
        return writer.Set(key, name, REG_DWORD, NumberBytes(static_cast<uint32_t>(number)));
    }
    if (!json.is_object())
        node.Fail("expected a text, a number, null or an object such as {\"expand_sz\": \"...\"}, found " +
                  json.dump());
    // Handled before the check for exactly one member, because this form may have two. The type
    // can be any 32-bit number and the bytes are stored as given; without "hex" the data is empty.
    if (json.contains("type")) {
        Fields fields(node, {"type", "hex"});
        uint32_t type = static_cast<uint32_t>(fields.Required("type").Number(0, 0xFFFFFFFF));
        return writer.Set(key, name, type, fields.Has("hex") ? ReadHexBytes(fields.Required("hex")) : std::string());
    }
    Fields fields(node, {"sz", "expand_sz", "multi_sz", "dword", "dword_be", "qword", "binary", "none", "link"});
    // Refuses {"sz": ..., "dword": ...}, where the type would be ambiguous, and also the empty
    // object, for which begin() below would have no key to read.
    if (json.size() != 1) node.Fail("a value object has exactly one member naming its type");
    const std::string kind = json.begin().key();
    Node data = fields.Required(kind.c_str());
    if (kind == "sz") return writer.Set(key, name, REG_SZ, TextBytes(data.Text()));
    if (kind == "expand_sz") return writer.Set(key, name, REG_EXPAND_SZ, TextBytes(data.Text()));
    // A link's data carries no terminator, so the last 2 bytes of TextBytes are cut off: 5
    // characters give 12 bytes, of which 10 are kept.
    if (kind == "link")
        return writer.Set(key, name, REG_LINK, TextBytes(data.Text()).substr(0, data.Text().size() * 2));
    if (kind == "multi_sz") return writer.Set(key, name, REG_MULTI_SZ, MultiTextBytes(data.Texts()));
    if (kind == "dword")
        return writer.Set(key, name, REG_DWORD, NumberBytes(static_cast<uint32_t>(data.Number(0, 0xFFFFFFFF))));
    if (kind == "dword_be") {
        uint32_t number = static_cast<uint32_t>(data.Number(0, 0xFFFFFFFF));
        // Reverses the bytes so that the little-endian copy in NumberBytes comes out big-endian:
        // 0x12345678 becomes 0x78563412, which is stored as 12 34 56 78.
        uint32_t swapped = (number >> 24) | ((number >> 8) & 0xFF00) | ((number << 8) & 0xFF0000) | (number << 24);
        return writer.Set(key, name, REG_DWORD_BIG_ENDIAN, NumberBytes(swapped));
    }
    if (kind == "qword") return writer.Set(key, name, REG_QWORD, NumberBytes(data.Number(0, UINT64_MAX)));
    if (kind == "binary") return writer.Set(key, name, REG_BINARY, ReadHexBytes(data));
    // Only "none" is left of the names listed above. A name added to that list needs its own
    // branch before this line, or it would be stored as REG_NONE.
    return writer.Set(key, name, REG_NONE, ReadHexBytes(data));
}

// Lays one described key over what the key already holds. Members that are absent leave the date,
// access, security and values as they were, which is how later layers refine earlier ones.
void ReadKey(const Node& node, RegistryKey& key, TreeWriter& writer, Build& build)
{
    Fields fields(node, {"values", "written", "denied", "security"});
    if (auto written = fields.Get("written")) key.written = ReadTime(*written);
    // The key's present state is the fallback, so a "denied" set by an earlier layer survives
    // unless this one names it.
    key.denied = fields.Bool("denied", key.denied);
    // The descriptor's bytes go to the network's shared list; the key keeps only the index.
    if (auto security = fields.Get("security")) key.security = build.Descriptor(ReadSecurity(*security));
    if (auto values = fields.Get("values")) {
        values->ExpectObject();
        // An upper bound: members that replace or remove a value need no new place.
        key.values.reserve(key.values.size() + values->json.size());
        for (const auto& member : values->json.items()) {
            WString name = FromUtf8(member.key());
            // The length counts UTF-16 units, not bytes of the JSON text. An empty name is let
            // through: it is the key's unnamed default value.
            if (name.size() > 16383) values->Fail("value name too long");
            ReadValue(Node{node.context, member.value(), values->path + "/" + member.key()}, name, key, writer);
        }
    }
}

// Requires each name between backslashes to have 1 to 255 characters. The loop also runs with
// start equal to the path's size, which catches a trailing backslash: for "A\\" the second round
// has start = end = 2 and fails. An empty path fails as well, so a bare root must not be passed
// in.
void CheckKeyPath(const Node& node, std::u16string_view path)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find(u'\\', start);
        size_t end = slash == std::u16string_view::npos ? path.size() : slash;
        if (end == start) node.Fail("empty key name in \"" + ToUtf8(WString(path)) + "\"");
        if (end - start > 255) node.Fail("key name longer than 255 characters");
        if (slash == std::u16string_view::npos) break;
        start = slash + 1;
    }
}

// Only these two roots get a tree. The other places stay empty, and ReadRegistry makes a root for
// them when a description writes there.
std::shared_ptr<Registry> MakeRegistry(std::unique_ptr<RegistryKey> machine, std::unique_ptr<RegistryKey> users)
{
    auto registry = std::make_shared<Registry>();
    registry->roots[static_cast<size_t>(RegistryRoot::LocalMachine)] = std::move(machine);
    registry->roots[static_cast<size_t>(RegistryRoot::Users)] = std::move(users);
    return registry;
}

}  // namespace

std::shared_ptr<const Registry> Build::StandardRegistry(const Computer& computer)
{
    // The lookup key must cover each property that WriteStandardKeys and its helpers read:
    // version, system root and architecture. If one were read there but not added here, computers
    // that differ in it would get the same keys.
    std::string kind = std::to_string(computer.major) + "." + std::to_string(computer.minor) + "|" +
                       ToUtf8(*computer.systemRoot) + "|" + std::to_string(static_cast<int>(computer.architecture));
    // The first request creates an empty entry and fills it below; later computers of this kind
    // get the same tree, which is handed out as const because it is shared.
    auto& shared = m_standardRegistries[kind];
    if (!shared) {
        TreeWriter writer(network->texts);
        auto machine = NewRoot();
        auto users = NewRoot();
        WriteStandardKeys(writer, *machine, *users, computer);
        shared = MakeRegistry(std::move(machine), std::move(users));
    }
    return shared;
}

// Applies the layers in order and the computer's own description last, so for the same key or
// value the later source wins. Shared base trees are never modified: a root is copied at its first
// write and all further writes go to that copy.
std::shared_ptr<const Registry> ReadRegistry(const std::optional<Node>& node, bool standardKeys,
                                             const Computer& computer, Build& build,
                                             const std::vector<RegistryLayer>& layers)
{
    // With nothing to lay over it, the shared registry is returned as it is, without any copy.
    if (!node && layers.empty()) return standardKeys ? build.StandardRegistry(computer) : build.EmptyRegistry();

    TreeWriter writer(build.network->texts);
    std::shared_ptr<const Registry> base = standardKeys ? build.StandardRegistry(computer) : build.EmptyRegistry();
    // Only the roots the description writes to are copied; the others stay
    // shared with every computer of the same kind.
    std::array<std::unique_ptr<RegistryKey>, kRegistryRoots> written;
    std::vector<Node> sources;
    for (const RegistryLayer& layer : layers) sources.push_back(Node{build.context, layer.keys, layer.path});
    if (node) sources.push_back(*node);
    for (const Node& source : sources) {
        source.ExpectObject();
        for (const auto& member : source.json.items()) {
            Node keyNode{source.context, member.value(), source.path + "/" + member.key()};
            WString path = FromUtf8(member.key());
            // Only the first backslash splits root from path: "HKLM\\SOFTWARE\\X" gives root HKLM
            // and below "SOFTWARE\\X". The views point into `path`, which lives until the end of
            // this round.
            size_t slash = path.find(u'\\');
            RegistryRoot root = ReadRoot(keyNode, std::u16string_view(path).substr(0, slash));
            std::u16string_view below =
                slash == WString::npos ? std::u16string_view() : std::u16string_view(path).substr(slash + 1);
            // A bare root such as "HKLM" has nothing to check, whereas "HKLM\\" does have a
            // backslash and is refused for its empty key name.
            if (slash != WString::npos) CheckKeyPath(keyNode, below);
            if (keyNode.json.is_null() && below.empty()) keyNode.Fail("a root cannot be removed");
            auto& rootKey = written[static_cast<size_t>(root)];
            // Done once per root. Later members and layers find the copy and see the changes made
            // before them; copying again would lose those.
            if (!rootKey) {
                const auto& shared = base->roots[static_cast<size_t>(root)];
                rootKey = shared ? std::make_unique<RegistryKey>(*shared) : NewRoot();
            }
            // A removal holds only for the sources so far: a later source naming the key creates
            // it anew, without its former standard values.
            if (keyNode.json.is_null())
                writer.RemoveKey(*rootKey, below);  // a standard key this computer lacks
            else
                ReadKey(keyNode, writer.Path(*rootKey, below), writer, build);
        }
    }
    auto registry = std::make_shared<Registry>();
    for (size_t i = 0; i < kRegistryRoots; ++i) {
        if (written[i])
            registry->roots[i] = std::move(written[i]);
        else
            registry->roots[i] = base->roots[i];
    }
    return registry;
}

std::shared_ptr<const Registry> Build::EmptyRegistry()
{
    // Built at first use and then shared by the computers without standard keys.
    if (!m_emptyRegistry) m_emptyRegistry = MakeRegistry(NewRoot(), NewRoot());
    return m_emptyRegistry;
}

// Gives each distinct name a fixed position in domainNames. The next free position is offered to
// the index, which keeps it only if the name is new: "A", "B", "A" return 0, 1, 0. References are
// positions, so entries must not be removed or reordered.
uint32_t Build::DomainNameReference(const WString& name)
{
    auto [at, added] = m_domainNameIndex.emplace(name, static_cast<uint32_t>(domainNames.size()));
    if (added) domainNames.push_back(name);
    return at->second;
}

// Same scheme as DomainNameReference, for the network's descriptors: keys with identical security
// bytes share one entry.
uint32_t Build::Descriptor(const std::string& bytes)
{
    auto [at, added] = m_descriptorIndex.emplace(bytes, static_cast<uint32_t>(network->descriptors.size()));
    if (added) network->descriptors.push_back(bytes);
    return at->second;
}

}  // namespace sim::loader
