// The Pellmoor module as a COM server: its registration, its type
// information, its class's identity and the ErrorLogFileName property.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "pellmoor/iscan_profile_helper.h"
#include "pellmoor/pellmoor_typelib.h"
#include "pellmoor_testing.h"
#include "platform/com/server_modules.h"
#include "platform/wtext.h"

namespace pellmoor_testing {
namespace {

using testing::HasSubstr;

using Server = PellmoorTest;

// Makes two registry dumps comparable whatever the order of their keys.
std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Needs neither COM nor a registry, hence no fixture. The validator answers with a text, and an
// empty one means it found nothing to object to.
TEST(PellmoorTypeLibDescription, IsSound)
{
    EXPECT_EQ(ToUtf8(comrt::ValidateTypeLib(pellmoor::PellmoorTypeLib())), "");
}

TEST_F(Server, RegistrationWritesTheClassAndUnregistrationLeavesOnlyClsid)
{
    const std::string clsid = "CLSID\\{285609CB-B8E9-4426-87D1-A66EAA75C9BF}";
    const std::string registered = m_registry.Dump();
    // Each fragment is a run of whole lines that must stand together in this order. The leading
    // line break ties it to the start of a line and the closing one to the end, so a longer path
    // that merely ends the same way does not match. The dump gets a line break in front for the
    // sake of its first line.
    for (const std::string& line : std::vector<std::string>{
             "\nPellmoor.ScanProfileHelper.1 = 'ScanProfileHelper Class'\n"
             "Pellmoor.ScanProfileHelper.1\\CLSID = '{285609CB-B8E9-4426-87D1-A66EAA75C9BF}'\n",
             "\nPellmoor.ScanProfileHelper = 'ScanProfileHelper Class'\n"
             "Pellmoor.ScanProfileHelper\\CLSID = '{285609CB-B8E9-4426-87D1-A66EAA75C9BF}'\n"
             "Pellmoor.ScanProfileHelper\\CurVer = 'Pellmoor.ScanProfileHelper.1'\n",
             "\n" + clsid + " = 'ScanProfileHelper Class'\n" + clsid + "\\ProgID = 'Pellmoor.ScanProfileHelper.1'\n" +
                 clsid + "\\VersionIndependentProgID = 'Pellmoor.ScanProfileHelper'\n" + clsid + "\\Programmable\n" +
                 clsid + "\\InprocServer32 = '" PELLMOOR_MODULE "' ThreadingModel='Apartment'\n" + clsid +
                 "\\TypeLib = '{59A988D9-583F-43FF-9046-C3DC37E10930}'\n",
             "\nTypeLib\\{59A988D9-583F-43FF-9046-C3DC37E10930}\\1.0 = 'Pellmoor 1.0 Type Library'\n",
             "\nInterface\\{64CAED93-86E2-4616-B72B-C2B05D048D50} = 'IScanProfileHelper'\n",
         })
        EXPECT_THAT("\n" + registered, HasSubstr(line));

    ASSERT_EQ(comrt::CallServerExport(PELLMOOR_MODULE, "DllUnregisterServer"), S_OK);
    // The shared CLSID key stays behind without any subkeys, while the ProgIDs, the type library
    // and the interface are gone entirely.
    EXPECT_EQ(m_registry.Dump(), "CLSID\n");
    // Registering again restores everything.
    ASSERT_EQ(comrt::CallServerExport(PELLMOOR_MODULE, "DllRegisterServer"), S_OK);
    // Sorted, because CLSID outlived the unregistration and the other keys are added after it,
    // which may change their order.
    EXPECT_EQ(SortedLines(m_registry.Dump()), SortedLines(registered));
}

TEST_F(Server, BothProgIdsCreateTheClassWithErrorInfoSupport)
{
    // The versioned and the version-independent ProgID have to lead to the same CLSID.
    for (const char16_t* progId : {u"Pellmoor.ScanProfileHelper", u"Pellmoor.ScanProfileHelper.1"}) {
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
        EXPECT_EQ(clsid, CLSID_ScanProfileHelper);
        ComPtr<IDispatch> helper = Create(progId);
        ASSERT_TRUE(helper);
        ComPtr<ISupportErrorInfo> support;
        ASSERT_EQ(helper->QueryInterface(IID_ISupportErrorInfo, support.PutVoid()), S_OK);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IScanProfileHelper), S_OK);
        // Only the object's own interface promises error information; IDispatch is refused
        // although the object answers to it.
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    }
}

TEST_F(Server, TypeInformationDescribesTheMembers)
{
    ComPtr<IDispatch> helper = Create();
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(helper->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, IID_IScanProfileHelper);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
    // Copied out because `attr` belongs to the type information and is invalid once released.
    const WORD functions = attr->cFuncs;
    info->ReleaseTypeAttr(attr);

    // "dispid kind name(parameters) -- help" for every function.
    std::vector<std::string> described;
    for (UINT i = 0; i < functions; ++i) {
        FUNCDESC* func = nullptr;
        ASSERT_EQ(info->GetFuncDesc(i, &func), S_OK);
        // Room for the member's name and up to seven parameters; the longest member here,
        // GetComputerList, fills six.
        BSTR names[8] = {};
        UINT count = 0;
        info->GetNames(func->memid, names, 8, &count);
        BSTR help = nullptr;
        info->GetDocumentation(func->memid, nullptr, &help, nullptr, nullptr);
        // The kind is the INVOKEKIND value: 1 is a method, 2 a property get and 4 a property put.
        // So "1 2" is the getter of dispid 1 and "1 4" its setter.
        std::string text =
            std::to_string(func->memid) + " " + std::to_string(func->invkind) + " " + ToUtf8(names[0]) + "(";
        // The first name is the member's own, so the parameters start at index 1 and the comma at
        // index 2.
        for (UINT n = 1; n < count; ++n) text += (n > 1 ? "," : "") + ToUtf8(names[n]);
        text += ") -- " + ToUtf8(help);
        described.push_back(text);
        // The caller owns every name GetNames returned, and the array is declared anew for the
        // next function.
        for (UINT n = 0; n < count; ++n) SysFreeString(names[n]);
        SysFreeString(help);
        info->ReleaseFuncDesc(func);
    }
    // Compared in any order, since clients bind by name or dispid and not by a function's
    // position.
    EXPECT_THAT(described,
                testing::UnorderedElementsAre(
                    // Both kinds share the dispid, so the names are the getter's.
                    "1 2 ErrorLogFileName(pVal) -- property ErrorLogFileName",
                    "1 4 ErrorLogFileName(pVal) -- property ErrorLogFileName",
                    "2 1 GetComputerList(bstrDomainName,pvarEntriesRead,pvarComputers,dwOSType,pbSuccess) -- "
                    "Returns the list of computers based on OS Type",
                    "3 1 GetDomainList(pvarDomains,pvarEntriesRead,pbSuccess) -- Returns the list of domains"));

    ComPtr<ITypeLib> library;
    UINT index = 0;
    ASSERT_EQ(info->GetContainingTypeLib(library.Put(), &index), S_OK);
    BSTR name = nullptr, help = nullptr;
    // Index -1 asks for the documentation of the library itself and not of one of its types.
    ASSERT_EQ(library->GetDocumentation(-1, &name, &help, nullptr, nullptr), S_OK);
    EXPECT_EQ(ToUtf8(name), "PellmoorLib");
    EXPECT_EQ(ToUtf8(help), "Pellmoor 1.0 Type Library");
    SysFreeString(name);
    SysFreeString(help);
    TLIBATTR* libAttr = nullptr;
    ASSERT_EQ(library->GetLibAttr(&libAttr), S_OK);
    EXPECT_EQ(libAttr->guid, LIBID_PellmoorLib);
    EXPECT_EQ(libAttr->wMajorVerNum, 1);
    EXPECT_EQ(libAttr->wMinorVerNum, 0);
    library->ReleaseTLibAttr(libAttr);
    ComPtr<ITypeInfo> coclass;
    ASSERT_EQ(library->GetTypeInfoOfGuid(CLSID_ScanProfileHelper, coclass.Put()), S_OK);
    // `name` and `help` are reused, so they must be freed after each round; the call overwrites
    // the pointers without releasing what they held.
    ASSERT_EQ(coclass->GetDocumentation(MEMBERID_NIL, &name, &help, nullptr, nullptr), S_OK);
    EXPECT_EQ(ToUtf8(name), "ScanProfileHelper");
    EXPECT_EQ(ToUtf8(help), "ScanProfileHelper Class");
    SysFreeString(name);
    SysFreeString(help);
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, &help, nullptr, nullptr), S_OK);
    EXPECT_EQ(ToUtf8(help), "IScanProfileHelper Interface");
    SysFreeString(name);
    SysFreeString(help);
}

TEST_F(Server, ErrorLogFileNameKeepsACopyOfTheText)
{
    ComPtr<IDispatch> helper = Create();
    Var initial;
    ASSERT_EQ(CallByName(helper.Get(), u"ErrorLogFileName", {}, &initial, DISPATCH_PROPERTYGET).hr, S_OK);
    // A property that was never set reads as an empty string, not as VT_EMPTY.
    ASSERT_EQ(initial.vt, VT_BSTR);
    EXPECT_EQ(ToUtf8(initial.bstrVal), "");

    // CallByName clears its arguments, so reading the text back afterwards proves that the object
    // holds its own copy.
    ASSERT_EQ(CallByName(helper.Get(), u"ErrorLogFileName", {Text(u"/var/log/scan errors.log")}, nullptr,
                         DISPATCH_PROPERTYPUT)
                  .hr,
              S_OK);  // the text is freed by then
    Var stored;
    // The name is in lower case on purpose: members are looked up regardless of case, as scripting
    // hosts expect.
    ASSERT_EQ(CallByName(helper.Get(), u"errorlogfilename", {}, &stored, DISPATCH_PROPERTYGET).hr, S_OK);
    EXPECT_EQ(ToUtf8(stored.bstrVal), "/var/log/scan errors.log");

    // Each object has its own.
    Var other;
    // The temporary object lives until the end of the full expression, long enough for the call.
    ASSERT_EQ(CallByName(Create().Get(), u"ErrorLogFileName", {}, &other, DISPATCH_PROPERTYGET).hr, S_OK);
    EXPECT_EQ(ToUtf8(other.bstrVal), "");
}

}  // namespace
}  // namespace pellmoor_testing
