/*
 * Reads a type library file in the MSFT format into plain Library structures. File loads all the
 * bytes and gives range-checked little-endian reads; Reader takes the segment directory and then
 * follows offsets from the header to names, strings, GUIDs, types and records. Most offsets count
 * from the start of a segment, so Read() has to fill segments_ before it calls the helpers that
 * add to them. An unreadable file, a wrong magic number or a read outside the bytes throws
 * std::runtime_error.
 */
#include "msft_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace msft {

namespace {

// The file's segment directory, in file order.
enum Segment {
    // The values index segments_, so their order must stay that of the file.
    kTypeInfos,
    kImpInfos,
    kImpFiles,
    kRefs,
    kGuidHash,
    kGuids,
    kNameHash,
    kNames,
    kStrings,
    kTypeDescs,
    kArrayDescs,
    kCustData,
    // Set by hand: the names above stop at 11, but the directory has fifteen entries.
    kSegments = 15
};

// Read as a little-endian number, so the file's first bytes are 4D 53 46 54.
constexpr std::int32_t kMagic = 0x5446534D;  // "MSFT"
constexpr int kHeaderSize = 0x54;
constexpr int kHelpDllFlag = 0x100;
constexpr int kTypeInfoSize = 0x64;
constexpr int kImpInfoIsGuid = 0x10000;
constexpr int kFuncHasDefaults = 0x1000;

class File {
public:
    explicit File(const std::string& path) : path_(path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + path);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The cast makes FFFFFFFF come out as -1, which the callers rely on when they test an offset
    // for being negative.
    std::int32_t I32(long at) const { return static_cast<std::int32_t>(U(at, 4)); }
    std::int16_t I16(long at) const { return static_cast<std::int16_t>(U(at, 2)); }
    std::string Chars(long at, long n) const
    {
        Check(at, n);
        return std::string(bytes_.data() + at, static_cast<size_t>(n));
    }
    // Copied field by field from the 16 bytes in the file: 4, 2, 2, then the 8 bytes of Data4 as
    // they stand.
    GUID Guid(long at) const
    {
        Check(at, 16);
        GUID g;
        std::memcpy(&g.Data1, bytes_.data() + at, 4);
        std::memcpy(&g.Data2, bytes_.data() + at + 4, 2);
        std::memcpy(&g.Data3, bytes_.data() + at + 6, 2);
        std::memcpy(g.Data4, bytes_.data() + at + 8, 8);
        return g;
    }

private:
    // Starts at the highest byte and shifts, so the result does not depend on the host's byte
    // order: 54 00 00 00 gives 0x54.
    std::uint32_t U(long at, int n) const
    {
        Check(at, n);
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes_[at + i]);
        return v;
    }
    void Check(long at, long n) const
    {
        // A read may end exactly at the last byte, and a length of 0 at the end is allowed.
        if (at < 0 || n < 0 || at + n > static_cast<long>(bytes_.size()))
            throw std::runtime_error(path_ + ": read past the end (offset " + std::to_string(at) + ")");
    }

    std::string path_;
    std::vector<char> bytes_;
};

class Reader {
public:
    explicit Reader(const std::string& path) : f_(path) {}

    Library Read()
    {
        if (f_.I32(0) != kMagic) throw std::runtime_error("not an MSFT type library");
        const int typeInfoCount = f_.I32(0x20);
        // The directory follows the header, an extra word if the help DLL flag is set, and one
        // word per typeinfo. With the flag and 3 typeinfos it starts at 84 + 4 + 12 = 100.
        long at = kHeaderSize + ((f_.I32(0x14) & kHelpDllFlag) ? 4 : 0) + 4L * typeInfoCount;
        // An entry takes 16 bytes; only its first word, the segment's file offset, is kept.
        for (int i = 0; i < kSegments; ++i) segments_[i] = f_.I32(at + 16L * i);

        Library lib;
        lib.guid = GuidAt(f_.I32(0x08));
        lib.lcid = static_cast<LCID>(f_.I32(0x0C));
        // The low half is the major version and the high half the minor: 0x000A0001 is 1.10.
        lib.major = f_.I32(0x18) & 0xFFFF;
        lib.minor = (f_.I32(0x18) >> 16) & 0xFFFF;
        lib.help = StringAt(f_.I32(0x24));
        lib.name = NameAt(f_.I32(0x38));
        const int importCount = f_.I32(0x50);
        for (int i = 0; i < importCount; ++i) lib.imports.push_back(ImportAt(12L * i));
        for (int i = 0; i < typeInfoCount; ++i)
            lib.typeInfos.push_back(TypeInfoAt(segments_[kTypeInfos] + kTypeInfoSize * i));
        return lib;
    }

private:
    GUID GuidAt(int offset) const { return f_.Guid(segments_[kGuids] + offset); }

    // A name record has a 12-byte head with the length in the low byte of its third word, then the
    // characters. A negative offset stands for no name.
    std::string NameAt(int offset) const
    {
        if (offset < 0) return "";
        const long at = segments_[kNames] + offset;
        return f_.Chars(at + 12, f_.I32(at + 8) & 0xFF);
    }

    // A 16-bit length, taken as unsigned, comes before the characters; a negative offset gives an
    // empty text.
    std::string StringAt(int offset) const
    {
        if (offset < 0) return "";
        const long at = segments_[kStrings] + offset;
        return f_.Chars(at + 2, static_cast<unsigned short>(f_.I16(at)));
    }

    // Small values are kept in the word itself (high bit set, the type in
    // bits 26-30); others in the custom-data segment after their type.
    Value ValueAt(std::int32_t word) const
    {
        const auto bits = static_cast<std::uint32_t>(word);
        // For example 0x8C000005 has the high bit set, type 3 (VT_I4) in bits 26-30 and the value
        // 5 in the low 26 bits.
        if (bits & 0x80000000u) return {static_cast<VARTYPE>((bits >> 26) & 0x1F), bits & 0x03FFFFFFu};
        const long at = segments_[kCustData] + word;
        Value v{static_cast<VARTYPE>(f_.I16(at)), 0};
        // These types take two bytes, so reading four would pick up bytes that are not part of the
        // value. The result is not sign-extended: a stored VARIANT_TRUE gives 0xFFFF.
        const bool narrow = v.vt == VT_BOOL || v.vt == VT_I2 || v.vt == VT_UI2;
        v.bits = narrow ? static_cast<std::uint16_t>(f_.I16(at + 2)) : static_cast<std::uint32_t>(f_.I32(at + 2));
        return v;
    }

    // An odd reference is an import: 25 without its two low bits is 24, and 24 / 12 is import 2.
    // An even one is a byte offset into the typeinfo segment: 200 / 100 is typeinfo 2.
    Ref RefAt(std::int32_t href) const
    {
        Ref r;
        if (href & 1)
            r.import = (href & ~3) / 12;
        else
            r.typeInfo = href / kTypeInfoSize;
        return r;
    }

    std::string RefName(std::int32_t href) const
    {
        const Ref r = RefAt(href);
        if (r.import >= 0) return "import " + std::to_string(r.import);
        // Offset 52 is the name field that TypeInfoAt also reads. The name is looked up directly,
        // so it works for typeinfos not yet read.
        return NameAt(f_.I32(segments_[kTypeInfos] + kTypeInfoSize * r.typeInfo + 52));
    }

    static std::string VtName(int vt)
    {
        switch (vt) {
            case VT_I2:
                return "I2";
            case VT_I4:
                return "I4";
            case VT_R8:
                return "R8";
            case VT_BSTR:
                return "BSTR";
            case VT_DISPATCH:
                return "DISPATCH";
            case VT_BOOL:
                return "BOOL";
            case VT_VARIANT:
                return "VARIANT";
            case VT_UNKNOWN:
                return "UNKNOWN";
            case VT_UI4:
                return "UI4";
            case VT_INT:
                return "INT";
            case VT_UINT:
                return "UINT";
            case VT_VOID:
                return "VOID";
            case VT_HRESULT:
                return "HRESULT";
            default:
                // Types without a name here still show their number, such as VT(7), so a
                // comparison fails with something readable.
                return "VT(" + std::to_string(vt) + ")";
        }
    }

    // A type is kept in the word itself (high bit set) or as an entry of the
    // type-description segment: its type, then what it points to or names.
    std::string TypeAt(std::int32_t word) const
    {
        if (word < 0) return VtName(word & 0xFFFF);
        const long at = segments_[kTypeDescs] + word;
        const int vt = f_.I32(at) & 0xFFFF;
        // Follows pointers until another kind of type ends the chain, so a BSTR* becomes
        // PTR(BSTR).
        if (vt == VT_PTR) return "PTR(" + TypeAt(f_.I32(at + 4)) + ")";
        if (vt == VT_USERDEFINED) return "USERDEFINED(" + RefName(f_.I32(at + 4)) + ")";
        return VtName(vt);
    }

    Import ImportAt(long offset) const
    {
        const long at = segments_[kImpInfos] + offset;
        Import imp;
        const int flags = f_.I32(at);
        // The flag decides what the third word is: an offset into the GUID segment or a plain
        // index.
        imp.byGuid = flags & kImpInfoIsGuid;
        if (imp.byGuid)
            imp.guid = GuidAt(f_.I32(at + 8));
        else
            imp.index = f_.I32(at + 8);
        const long file = segments_[kImpFiles] + f_.I32(at + 4);
        imp.fileGuid = GuidAt(f_.I32(file));
        imp.lcid = static_cast<LCID>(f_.I32(file + 4));
        imp.major = f_.I32(file + 8) & 0xFFFF;
        imp.minor = (f_.I32(file + 8) >> 16) & 0xFFFF;
        // The stored length is shifted left by two, with other bits below it: 45 >> 2 gives the 11
        // characters of stdole2.tlb.
        imp.file = f_.Chars(file + 14, static_cast<unsigned short>(f_.I16(file + 12)) >> 2);
        return imp;
    }

    TypeInfo TypeInfoAt(long at) const
    {
        TypeInfo t;
        t.kind = static_cast<TYPEKIND>(f_.I32(at) & 0xF);
        const int guidOffset = f_.I32(at + 44);
        // A negative offset means the type has no GUID, and GuidAt does not test for that itself.
        if (guidOffset >= 0) t.guid = GuidAt(guidOffset);
        t.flags = static_cast<WORD>(f_.I32(at + 48));
        t.name = NameAt(f_.I32(at + 52));
        t.help = StringAt(f_.I32(at + 60));
        const int implCount = f_.I16(at + 76);
        t.vtableSize = f_.I16(at + 78);
        // Its meaning depends on the kind: for a class the first reference record, for an
        // interface the reference to its base.
        const std::int32_t datatype1 = f_.I32(at + 84);
        if (t.kind == TKIND_COCLASS) {
            // A chain of reference records: the interface and its flags.
            for (std::int32_t ref = datatype1; ref >= 0 && static_cast<int>(t.implTypes.size()) < implCount;) {
                const long r = segments_[kRefs] + ref;
                t.implTypes.push_back(RefAt(f_.I32(r)));
                t.implFlags.push_back(f_.I32(r + 4));
                ref = f_.I32(r + 12);
            }
        } else if (t.kind == TKIND_INTERFACE || t.kind == TKIND_DISPATCH) {
            if (implCount > 0) t.implTypes.push_back(RefAt(datatype1));
            t.inheritedFuncs = (f_.I32(at + 88) >> 16) & 0xFFFF;
        }

        const int elements = f_.I32(at + 24);
        // Functions are in the low half and variables in the high half: 0x00020009 is 9 functions
        // and 2 variables.
        const int funcCount = elements & 0xFFFF, varCount = (elements >> 16) & 0xFFFF;
        if (funcCount + varCount == 0) return t;
        // The records, then one memid, one name and one record offset each.
        const long block = f_.I32(at + 4);
        const long records = block + 4, tables = records + f_.I32(block);
        long record = records;
        for (int i = 0; i < funcCount + varCount; ++i) {
            const DISPID memid = f_.I32(tables + 4L * i);
            // The names follow all the memids: with 2 members they start 8 bytes into the tables.
            // Functions come before variables in the tables as in the records.
            const std::string name = NameAt(f_.I32(tables + 4L * (funcCount + varCount) + 4L * i));
            const int size = f_.I32(record) & 0xFFFF;
            if (i < funcCount)
                t.funcs.push_back(FuncAt(record, size, memid, name));
            else
                t.vars.push_back(Var{name, memid, ValueAt(f_.I32(record + 16))});
            // Records vary in length, so the next one can be found only through this one's size.
            record += size;
        }
        return t;
    }

    Func FuncAt(long at, int size, DISPID memid, const std::string& name) const
    {
        Func fn;
        fn.name = name;
        fn.memid = memid;
        fn.returnType = TypeAt(f_.I32(at + 4));
        fn.vtableOffset = f_.I16(at + 12);
        const int kinds = f_.I32(at + 16);
        // Four bits are enough for the INVOKEKIND values 1, 2, 4 and 8.
        fn.invokeKind = (kinds >> 3) & 0xF;
        const int argCount = f_.I16(at + 20);
        // Parameters are found from the end of the record, because the optional fields before them
        // vary. In a 64-byte record with 2 parameters they start at 40, and their defaults, if
        // present, at 32.
        const long params = at + size - 12L * argCount;
        const bool defaults = kinds & kFuncHasDefaults;
        const long defaultsAt = params - (defaults ? 4L * argCount : 0);
        // Optional fields between the fixed part and the defaults: help
        // context, then the help string.
        if (defaultsAt - (at + 24) >= 8) fn.help = StringAt(f_.I32(at + 28));
        for (int i = 0; i < argCount; ++i) {
            Param p;
            p.type = TypeAt(f_.I32(params + 12L * i));
            p.name = NameAt(f_.I32(params + 12L * i + 4));
            p.flags = static_cast<USHORT>(f_.I32(params + 12L * i + 8));
            if (defaults) {
                const std::int32_t word = f_.I32(defaultsAt + 4L * i);
                // -1 marks a parameter without a default. ValueAt would take it for a value kept
                // in the word, as its high bit is set.
                if (word != -1) p.defaultValue = ValueAt(word);
            }
            fn.params.push_back(p);
        }
        return fn;
    }

    File f_;
    long segments_[kSegments]{};
};

}  // namespace

// Exact match, letter case included; the first hit wins, and nullptr means none. The pointer goes
// into typeInfos, so it lasts only as long as this Library and its list stay as they are.
const TypeInfo* Library::Find(const std::string& wanted) const
{
    for (const TypeInfo& t : typeInfos)
        if (t.name == wanted) return &t;
    return nullptr;
}

// The result holds copies of what was read, so it outlives the Reader and the loaded bytes.
Library Read(const std::string& path) { return Reader(path).Read(); }

}  // namespace msft
