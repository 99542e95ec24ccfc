// Type-library registration: the TypeLib and Interface entries Windows'
// RegisterTypeLib writes, and their removal down to a registry as fresh as
// before.
#include "platform/atl.h"
#include "platform/com/tests/registry_fixture.h"

namespace {

using comrt::InterfaceDesc;
using comrt::RegistryKey;
using comrt::TypeLibDesc;

// Registers hand-written library descriptions, compares the whole resulting registry tree with the
// expected text, then unregisters and checks what is left. The registration calls take no registry
// argument; the fixture's registry object reads back what they wrote. Two libraries list the same
// interface, so the one registered last takes over its Interface entry, and removing the first
// must spare it.
const GUID kLibId = {0xA0A0A0A0, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};
const GUID kOtherLibId = {0xB0B0B0B0, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};

const InterfaceDesc kFirst{{0xC1C1C1C1, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}},
                           u"IFirst", u"", TYPEFLAG_FDUAL, {}};
const InterfaceDesc kSecond{{0xC2C2C2C2, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}},
                            u"ISecond", u"", TYPEFLAG_FDUAL, {}};

// Version 1.10: registry versions are hexadecimal, "1.a".
const TypeLibDesc kLib{kLibId, u"WidgetLib", u"Widget 1.10 Type Library", 1, 10, {}, {&kFirst, &kSecond}, {}};
// Lists kSecond as kLib does, so both libraries write the same Interface key.
const TypeLibDesc kOtherLib{kOtherLibId, u"OtherLib", u"", 2, 0, {}, {&kSecond}, {}};

class TypeLibRegistration : public ::testing::Test {
protected:
    comrt_test::TempRegistry registry;
};

TEST_F(TypeLibRegistration, RegisterThenUnregisterRestoresAFreshRegistry)
{
    // The path is absolute, so HELPDIR can be checked as its directory part, /opt/widgets/lib.
    ASSERT_EQ(comrt::RegisterTypeLibDesc(kLib, u"/opt/widgets/lib/libwidget.so"), S_OK);
    const std::string lib = "TypeLib\\{A0A0A0A0-1111-2222-3333-444455556666}";
    const std::string first = "Interface\\{C1C1C1C1-1111-2222-3333-444455556666}";
    const std::string second = "Interface\\{C2C2C2C2-1111-2222-3333-444455556666}";
    const std::string psoa = "'{00020424-0000-0000-C000-000000000046}'";
    // The dump is compared as one string, so the order of the keys counts as well as their
    // content. Minor version 10 appears as the hexadecimal a, both in the key name and in each
    // interface's Version value.
    EXPECT_EQ(registry.Dump(),
              "TypeLib\n" +
                  lib + "\n" +
                  lib + "\\1.a = 'Widget 1.10 Type Library'\n" +
                  lib + "\\1.a\\0\n" +
                  lib + "\\1.a\\0\\win32 = '/opt/widgets/lib/libwidget.so'\n" +
                  lib + "\\1.a\\FLAGS = '0'\n" +
                  lib + "\\1.a\\HELPDIR = '/opt/widgets/lib'\n"
                  "Interface\n" +
                  first + " = 'IFirst'\n" +
                  first + "\\ProxyStubClsid32 = " + psoa + "\n" +
                  first + "\\ProxyStubClsid = " + psoa + "\n" +
                  first + "\\TypeLib = '{A0A0A0A0-1111-2222-3333-444455556666}' Version='1.a'\n" +
                  second + " = 'ISecond'\n" +
                  second + "\\ProxyStubClsid32 = " + psoa + "\n" +
                  second + "\\ProxyStubClsid = " + psoa + "\n" +
                  second + "\\TypeLib = '{A0A0A0A0-1111-2222-3333-444455556666}' Version='1.a'\n");

    ASSERT_EQ(comrt::UnRegisterTypeLibDesc(kLib), S_OK);
    // An empty root means the TypeLib and Interface parents are gone too, not just the entries
    // beneath them.
    EXPECT_TRUE(registry.Load().IsEmpty()) << registry.Dump();
}

TEST_F(TypeLibRegistration, UnregisterKeepsOtherVersionsAndInterfacesOfOtherLibraries)
{
    // Has the library id of kLib but another version and no interfaces. Removing 1.10 must
    // therefore delete the 1.a key and leave the library's own key standing for 2.0.
    TypeLibDesc version2 = kLib;
    version2.majorVersion = 2;
    version2.minorVersion = 0;
    version2.interfaces = {};
    ASSERT_EQ(comrt::RegisterTypeLibDesc(kLib, u"libwidget.so"), S_OK);
    ASSERT_EQ(comrt::RegisterTypeLibDesc(version2, u"/opt/widgets/2/libwidget.so"), S_OK);
    // The other library registers ISecond last, so ISecond is now its.
    ASSERT_EQ(comrt::RegisterTypeLibDesc(kOtherLib, u"/opt/other/libother.so"), S_OK);

    ASSERT_EQ(comrt::UnRegisterTypeLibDesc(kLib), S_OK);
    RegistryKey root = registry.Load();
    EXPECT_EQ(root.FindPath(u"TypeLib\\{A0A0A0A0-1111-2222-3333-444455556666}\\1.a"), nullptr);
    EXPECT_NE(root.FindPath(u"TypeLib\\{A0A0A0A0-1111-2222-3333-444455556666}\\2.0"), nullptr);
    EXPECT_NE(root.FindPath(u"TypeLib\\{B0B0B0B0-1111-2222-3333-444455556666}\\2.0"), nullptr);
    // IFirst was registered by kLib alone and goes with it, while ISecond below stays for the
    // other library.
    EXPECT_EQ(root.FindPath(u"Interface\\{C1C1C1C1-1111-2222-3333-444455556666}"), nullptr);
    EXPECT_NE(root.FindPath(u"Interface\\{C2C2C2C2-1111-2222-3333-444455556666}"), nullptr);
}

}  // namespace
