/*
 * Checks the ConnectionSetting value class by itself: its status flags and defaults, which
 * inserted values it keeps, and whether copies stand apart from their source. The status given at
 * construction decides both the flags and how many values are kept.
 */
#include "DSI/Client/ConnectionSetting.h"

#include <gtest/gtest.h>

using Talvo::DSI::ConnectionSetting;
using Talvo::DSI::SETTING_OPTIONAL;
using Talvo::DSI::SETTING_PROCESSED;
using Talvo::DSI::SETTING_REQUIRED;
using Talvo::Support::talvo_wstring;
using Talvo::Support::Variant;

TEST(ConnectionSettingTest, StatusFlagsAndDefaults)
{
    struct Case
    {
        ConnectionSetting setting;
        bool optional;
        bool required;
        bool processed;
    };
    // Exactly one flag is true in each row, and a setting made without a status counts as
    // optional.
    const Case cases[] = {
        {ConnectionSetting(), true, false, false},
        {ConnectionSetting(SETTING_OPTIONAL), true, false, false},
        {ConnectionSetting(SETTING_REQUIRED), false, true, false},
        {ConnectionSetting(SETTING_PROCESSED), false, false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.optional, c.setting.IsOptional());
        EXPECT_EQ(c.required, c.setting.IsRequired());
        EXPECT_EQ(c.processed, c.setting.IsProcessed());
        EXPECT_TRUE(c.setting.AllowsEmpty());
        EXPECT_TRUE(c.setting.GetValues().empty());
        // The label starts with a text so that the check below proves GetLabel overwrites it with
        // NULL when no label was set.
        talvo_wstring label("not touched");
        c.setting.GetLabel(label);
        EXPECT_TRUE(label.IsNull());
    }
}

TEST(ConnectionSettingTest, InsertValueSkipsNoValueAndProcessedKeepsOnlyTheFirst)
{
    for (const auto status : {SETTING_OPTIONAL, SETTING_REQUIRED, SETTING_PROCESSED})
    {
        SCOPED_TRACE(status);
        ConnectionSetting setting(status);
        // Neither a Variant without a value nor one holding a NULL string is stored. For a
        // processed setting they must not use up its single place either, so "first" is still the
        // value kept.
        setting.InsertValue(Variant());
        setting.InsertValue(Variant(talvo_wstring()));
        EXPECT_TRUE(setting.GetValues().empty());

        setting.InsertValue(Variant(talvo_wstring("first")));
        setting.InsertValue(Variant(talvo_wstring("second")));
        setting.InsertValue(Variant(talvo_wstring("first")));
        // Duplicates are kept, so the second "first" counts and the other statuses end with 3
        // values.
        const size_t expected = (SETTING_PROCESSED == status) ? 1 : 3;
        ASSERT_EQ(expected, setting.GetValues().size());
        EXPECT_EQ(talvo_wstring("first"), setting.GetValues()[0].GetWStringValue());
        if (expected > 1)
        {
            EXPECT_EQ(talvo_wstring("second"), setting.GetValues()[1].GetWStringValue());
        }
    }
}

TEST(ConnectionSettingTest, CopiesAreIndependent)
{
    ConnectionSetting original(SETTING_REQUIRED);
    original.SetLabel(talvo_wstring("Host name"));
    original.SetAllowEmpty(false);
    original.InsertValue(Variant(talvo_wstring("?")));

    ConnectionSetting copy(original);
    // Starts out optional, so IsRequired below shows that assignment replaces the status too.
    ConnectionSetting assigned;
    assigned = original;
    // The source changes only after both copies exist; if they shared its values, they would now
    // hold two.
    original.SetLabel(talvo_wstring("changed"));
    original.InsertValue(Variant(talvo_wstring("more")));

    for (const ConnectionSetting* s : {&copy, &assigned})
    {
        talvo_wstring label;
        s->GetLabel(label);
        EXPECT_EQ(talvo_wstring("Host name"), label);
        EXPECT_TRUE(s->IsRequired());
        EXPECT_FALSE(s->AllowsEmpty());
        ASSERT_EQ(1u, s->GetValues().size());
        EXPECT_EQ(talvo_wstring("?"), s->GetValues()[0].GetWStringValue());
    }
}
