// The IMirelInfo members, called late-bound by name as the host calls them.
#include <filesystem>

#include "test_support.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

// Records what reached two members, to see how other members call them.
class RecordingMirelInfo : public MirelInfo {
public:
    struct FolderCall {
        std::string server, reportType, shares, listOption, dbName;
        enumOBJECTTYPE objectType;
        LONG enumSub, level, hide;
    };
    // Static, because the tests hold the object only as an IDispatch pointer and could not reach a
    // member of the instance.
    inline static FolderCall lastFolderCall{};
    // Starts at a value other than 0, since 0 is what an omitted filter must produce.
    inline static ULONG lastFilter = 0xFFFFFFFF;

    STDMETHOD(GetFolderDetails)
    (BSTR server, BSTR reportType, BSTR shares, BSTR listOption, enumOBJECTTYPE objectType, LONG enumSub, LONG level,
     LONG hide, BSTR dbName) override
    {
        // The texts are copied as UTF-8 during the call, so the record does not depend on the
        // arguments once the call is over.
        lastFolderCall = {ToUtf8(server),
                          ToUtf8(reportType),
                          ToUtf8(shares),
                          ToUtf8(listOption),
                          ToUtf8(dbName),
                          objectType,
                          enumSub,
                          level,
                          hide};
        return S_OK;
    }
    STDMETHOD(GetComputersInDomain)(BSTR, BSTR, ULONG dwFilter, LONG* count) override
    {
        // Writes through count without a null test, so the dispatch layer must supply a place for
        // it even when the caller wants no result.
        lastFilter = dwFilter;
        *count = 7;
        return S_OK;
    }
};

template <class T>
IDispatch* New()
{
    IDispatch* object = nullptr;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. The caller owns the returned reference and must release it.
    EXPECT_EQ(comrt::ComObject<T>::CreateInstance(IID_IDispatch, reinterpret_cast<void**>(&object)), S_OK);
    return object;
}

}  // namespace

TEST(MirelInfoMembers, FileDetailsIsTheFolderReportWithPermissionAndFiles)
{
    IDispatch* object = New<RecordingMirelInfo>();
    // The three integers 1, 2 and 0 differ, so a mix-up of sub-folder flag, level and hide flag on
    // the way to GetFolderDetails would show below.
    EXPECT_EQ(CallByName(object, OLESTR("GetFileDetails"),
                         {Text(OLESTR("SRV")), Text(OLESTR("Files")), Text(OLESTR("Data,C:\\Data")), I4(1), I4(2),
                          I4(0), Text(OLESTR("r.mdb"))}),
              S_OK);
    const auto& call = RecordingMirelInfo::lastFolderCall;
    EXPECT_EQ(call.server, "SRV");
    EXPECT_EQ(call.reportType, "Files");
    EXPECT_EQ(call.shares, "Data,C:\\Data");
    // List option and object type are not among the arguments above; GetFileDetails adds them
    // itself.
    EXPECT_EQ(call.listOption, "PERMISSION");
    EXPECT_EQ(call.objectType, FILES);
    EXPECT_EQ(call.enumSub, 1);
    EXPECT_EQ(call.level, 2);
    EXPECT_EQ(call.hide, 0);
    EXPECT_EQ(call.dbName, "r.mdb");
    object->Release();
}

TEST(MirelInfoMembers, OmittedFilterBehavesAsZero)
{
    IDispatch* object = New<RecordingMirelInfo>();
    Var count;
    // 99 is neither the expected 0 nor a value passed in, so a call that never reaches the
    // override cannot pass.
    RecordingMirelInfo::lastFilter = 99;
    // Only two arguments are given: the filter is left out, and the record count comes back as the
    // result, 7 from the override.
    EXPECT_EQ(CallByName(object, OLESTR("GetComputersInDomain"), {Text(OLESTR("DOM")), Text(OLESTR("r.mdb"))}, &count),
              S_OK);
    EXPECT_EQ(RecordingMirelInfo::lastFilter, 0u);
    EXPECT_EQ(count.vt, VT_I4);
    EXPECT_EQ(count.lVal, 7);

    VARIANT missing;
    VariantInit(&missing);
    missing.vt = VT_ERROR;
    // VT_ERROR with DISP_E_PARAMNOTFOUND is Automation's way to mark an optional argument as left
    // out while its position stays filled.
    missing.scode = DISP_E_PARAMNOTFOUND;
    RecordingMirelInfo::lastFilter = 99;
    EXPECT_EQ(CallByName(object, OLESTR("GetComputersInDomain"), {Text(OLESTR("DOM")), Text(OLESTR("r.mdb")), missing},
                         nullptr),
              S_OK);
    EXPECT_EQ(RecordingMirelInfo::lastFilter, 0u);
    object->Release();
}

TEST(MirelInfoMembers, EveryReportMemberReturnsSOk)
{
    // Each member with arguments of its declared types; none may fail.
    struct Case {
        LPCOLESTR name;
        std::vector<char> args;  // 's' text, 'i' 32-bit integer
    };
    // Each letter list must follow the member's parameter list in mirel_info.h; an enumeration
    // counts as 'i'. The members with output parameters, such as GetOS, are not listed here.
    const Case cases[] = {
        {OLESTR("GetDomainList"), {'s'}},
        {OLESTR("GetDomainListx"), {'s'}},
        {OLESTR("GetDomainDetails"), {'s', 's', 's', 's', 's', 'i', 's'}},
        {OLESTR("GetEventDetails"), {'s', 's', 's', 's'}},
        {OLESTR("GetResourceDetails"), {'s', 's', 's', 's', 's'}},
        {OLESTR("GetServiceDetails"), {'s', 's', 's'}},
        {OLESTR("GetApplicationDetails"), {'s', 's', 's'}},
        {OLESTR("GetUserDetails"), {'s', 's', 's', 's'}},
        {OLESTR("GetPolicyDetails"), {'s', 's', 's'}},
        {OLESTR("GetSystemDetails"), {'s', 's', 's'}},
        {OLESTR("GetRegistryInfo"), {'s', 's', 's', 's', 's'}},
        {OLESTR("EnumRegistryKey"), {'s', 's', 's', 's'}},
        {OLESTR("GetSharesInComputer"), {'s', 's', 's', 's'}},
        {OLESTR("GetFolderDetails"), {'s', 's', 's', 's', 'i', 'i', 'i', 'i', 's'}},
        {OLESTR("GetFileDetails"), {'s', 's', 's', 'i', 'i', 'i', 's'}},
        {OLESTR("GetRasInfo"), {'s', 's', 's'}},
        {OLESTR("EnumerateObjects"), {'s', 's', 's'}},
        {OLESTR("EnumerateObjectsEx"), {'s', 's', 's', 's', 's'}},
        {OLESTR("Connect"), {'s'}},
    };
    IDispatch* object = New<MirelInfo>();
    for (const auto& c : cases) {
        std::vector<VARIANT> args;
        // CallByName clears the arguments it receives, so each case builds a new list.
        for (char kind : c.args) args.push_back(kind == 's' ? Text(OLESTR("X")) : I4(1));
        EXPECT_EQ(CallByName(object, c.name, args), S_OK) << ToUtf8(c.name);
    }
    object->Release();
}

TEST(MirelInfoMembers, EnumerateObjectsCollectsNothing)
{
    auto db = std::filesystem::temp_directory_path() / "corvane-enumerate-objects.mdb";
    // Removes a file left by an earlier run, which would otherwise make the last check fail.
    std::filesystem::remove(db);
    IDispatch* object = New<MirelInfo>();
    WString path = FromUtf8(db.string());
    EXPECT_EQ(CallByName(object, OLESTR("EnumerateObjects"),
                         {Text(OLESTR("SRV")), Text(OLESTR("Accounts")), Text(path.c_str())}),
              S_OK);
    // The path was passed as lptszDbName, so a missing file shows that no report database was
    // opened for writing.
    EXPECT_FALSE(std::filesystem::exists(db));
    object->Release();
}

TEST(MirelInfoMembers, NetbiosNameReportsAFailureThroughItsOutputs)
{
    IDispatch* object = New<MirelInfo>();
    // All three start as null, so an output that the member leaves alone can be told from one it
    // sets.
    BSTR computer = nullptr, domain = nullptr, description = nullptr;
    Var code;
    EXPECT_EQ(CallByName(object, OLESTR("GetNETBIOSName"),
                         {Text(OLESTR("NOWHERE")), Text(OLESTR("")), Text(OLESTR("")), I4(0), OutBstr(&computer),
                          OutBstr(&domain), OutBstr(&description)},
                         &code),
              S_OK);
    EXPECT_EQ(code.vt, VT_I4);
    // Only a non-zero code is required, as the exact status is not the point here; the cases in
    // network_identity_tests.cpp check exact ones.
    EXPECT_NE(code.lVal, 0);
    EXPECT_EQ(computer, nullptr);
    EXPECT_EQ(domain, nullptr);
    // Fatal, because the next line reads the text.
    ASSERT_NE(description, nullptr);
    EXPECT_FALSE(ToUtf8(description).empty());
    // An output BSTR belongs to the caller. The two names were found null above and need no
    // release.
    SysFreeString(description);
    object->Release();
}

TEST(MirelInfoMembers, GetOsAnswersUnknownForAComputerThatCannotBeAsked)
{
    IDispatch* object = New<MirelInfo>();
    Var name;
    // The lower-case name shows that members are found without regard to letter case, as
    // Automation clients expect.
    EXPECT_EQ(CallByName(object, OLESTR("getos"), {Text(OLESTR("NOWHERE"))}, &name), S_OK);
    ASSERT_EQ(name.vt, VT_BSTR);
    EXPECT_EQ(ToUtf8(name.bstrVal), "Unknown");
    object->Release();
}
