// The permission words of file, folder and share entries, the apply-to
// texts and the inherited text, for every case the reports meet.
#include <gtest/gtest.h>

#include "platform/wtext.h"
#include "security_text/permission_text.h"

namespace {

using namespace security_text;

std::string Word(DWORD mask)
{
    WString text;
    GetPermissionText(mask, text);
    return ToUtf8(text);
}

std::string ShareWord(DWORD mask, DWORD type = 0)
{
    WString text = OLESTR("left over");
    GetSharePermissionText(mask, type, text);
    return ToUtf8(text);
}

std::string ApplyTo(BYTE flags)
{
    WString text = OLESTR("left over");
    GetApplyToText(flags, text);
    return ToUtf8(text);
}

TEST(PermissionText, FileAndFolderWords)
{
    struct Case {
        DWORD mask;
        const char* word;
    };
    const Case cases[] = {
        {0x1F01FF, "Full Control"},
        {0xF01FF, "Full Control"},
        {0x1301BF, "Special Access (R-W-X-D-L-M)"},
        {0x1200A9, "Special Access (R-X-L)"},
        {0x1F01BF, "Special Access (R-W-X-D-P-O-L-M)"},
        {0x10000000, "Special Access ()"},  // GENERIC_ALL alone
        {0, "Special Access ()"},
        {0x120089, "Special Access (R)"},
        {0x120116, "Special Access (W)"},
        {0x1200A0, "Special Access (X)"},
        {0x10000, "Special Access (D)"},
        {0x40000, "Special Access (P)"},
        {0x80000, "Special Access (O)"},
        {0xD0000, "Special Access (D-P-O)"},
        {0x1F01FE, "Special Access (W-X-D-P-O)"},         // one bit short of full control
        {0x11F01FF, "Special Access (R-W-X-D-P-O-L-M)"},  // more than full control is not "Full Control"
    };
    for (const Case& c : cases) EXPECT_EQ(Word(c.mask), c.word) << std::hex << c.mask;
}

TEST(PermissionText, ShareWords)
{
    struct Case {
        DWORD mask;
        DWORD type;
        const char* word;
    };
    const Case cases[] = {
        {0x1200A9, 0, "Read"},
        {0x1301BF, 0, "Change"},
        {0x1F01FF, 0, "Full Control"},
        {0x120089, 0, "Special Access (R)"},
        {0x1F01BF, 0, "Special Access (RWXDPO)"},
        {0xF01FF, 0, "Special Access (DPO)"},  // R, W and X include SYNCHRONIZE
        {0, 0, "Special Access "},
        {0x10000000, 0, "Special Access "},  // generic rights alone
        {0x1F01FF, 1, ""},                   // not a disk share
        {0x1200A9, 0x80000000, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ShareWord(c.mask, c.type), c.word) << std::hex << c.mask << " " << c.type;
}

TEST(PermissionText, ApplyToTexts)
{
    struct Case {
        BYTE flags;
        const char* text;
    };
    const Case cases[] = {
        {0x00, "This folder only"},
        {0x02, "This folder and subfolders"},
        {0x01, "This folder and files"},
        {0x03, "This folder, subfolders and files"},
        {0x08, ""},
        {0x0A, "Subfolders only"},
        {0x09, "Files only"},
        {0x0B, "Subfolders and files only"},
        {0x10, "This folder only"},           // inherited: still where it applies
        {0x1B, "Subfolders and files only"},  // and the no-propagation bit is ignored
        {0x07, "This folder, subfolders and files"},
    };
    for (const Case& c : cases) EXPECT_EQ(ApplyTo(c.flags), c.text) << std::hex << int{c.flags};
}

TEST(PermissionText, InheritedText)
{
    EXPECT_EQ(ToUtf8(GetInheritedText(0x10)), "Yes");
    EXPECT_EQ(ToUtf8(GetInheritedText(0x1B)), "Yes");
    EXPECT_EQ(ToUtf8(GetInheritedText(0x0B)), "No");
    EXPECT_EQ(ToUtf8(GetInheritedText(0)), "No");
}

}  // namespace
