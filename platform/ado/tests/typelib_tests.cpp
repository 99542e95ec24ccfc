// The component's type-library description is sound: members in their C++
// declaration order, one member per dispid and kind, parameters that can be
// passed (what late-bound calls and a compiled library rely on).
#include <gtest/gtest.h>

#include "platform/ado/objects/ado_typelib.h"
#include "platform/wtext.h"

TEST(AdoTypeLib, DescriptionIsSound) { EXPECT_EQ(ToUtf8(comrt::ValidateTypeLib(adosql::AdoTypeLib())), ""); }
