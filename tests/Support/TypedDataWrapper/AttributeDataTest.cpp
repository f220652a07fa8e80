/*
 * Tests a value that carries a type tag and can be read only through the getters its tag allows.
 * One table gives, for each sample value, the text each getter should return or a null where it
 * must refuse; the getter test walks the whole grid, and the clone test reuses the same samples.
 * Other tests cover who owns a string after construction, equality by tag and data, and the
 * assertion raised when the tag has been overwritten with an unknown number.
 */
#include "Support/TypedDataWrapper/AttributeData.h"

#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/InvalidOperationException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

using Talvo::Support::AttributeData;
using Talvo::Support::AttributeType;
using Talvo::Support::AutoPtr;
using Talvo::Support::InvalidOperationException;
using Talvo::Support::talvo_wstring;
using namespace Talvo::Support;

namespace
{
    // The order matters: these values index kGetterNames and the expected column of each case. A
    // new getter goes before G_COUNT and needs an entry in both, as well as a branch in Read.
    enum Getter
    {
        G_POINTER,
        G_WSTRING,
        G_INT32,
        G_UINT32,
        G_INT16,
        G_UINT16,
        G_INT_NATIVE,
        G_UINT_NATIVE,
        G_COUNT
    };

    // Also compared with the first parameter of the refusal error, so the spelling must match the
    // method names exactly.
    const char* const kGetterNames[G_COUNT] = {"GetPointerValue", "GetWStringValue", "GetInt32Value",
                                               "GetUInt32Value",  "GetInt16Value",   "GetUInt16Value",
                                               "GetIntNativeValue", "GetUIntNativeValue"};

    // Reads through one getter and gives the result as text, so one table covers every type.
    std::string Read(const AttributeData& in_value, Getter in_getter)
    {
        switch (in_getter)
        {
            case G_POINTER:
                return std::to_string(in_value.GetPointerValue());
            case G_WSTRING:
                return in_value.GetWStringValue().GetAsAnsiString(ENC_UTF8);
            case G_INT32:
                return std::to_string(in_value.GetInt32Value());
            case G_UINT32:
                return std::to_string(in_value.GetUInt32Value());
            case G_INT16:
                return std::to_string(in_value.GetInt16Value());
            case G_UINT16:
                return std::to_string(in_value.GetUInt16Value());
            case G_INT_NATIVE:
                return std::to_string(in_value.GetIntNativeValue());
            case G_UINT_NATIVE:
                return std::to_string(in_value.GetUIntNativeValue());
            default:
                // A getter without a branch reads as "?", which matches no expected text in the
                // table, so a forgotten one shows up as a failure.
                break;
        }
        return "?";
    }

    struct Case
    {
        const char* name;
        // A function and not a finished object, so each test builds its own value and cannot
        // disturb another through the table.
        std::function<AutoPtr<AttributeData>()> make;
        AttributeType type;
        // What each getter reads; nullptr where the getter refuses the tag.
        const char* expected[G_COUNT];
    };

    // The tag decides what can be read, not the number. An int32 also reads as int native and a
    // uint32 as uint native; an int16 widens to int32, and a uint16 to int32 or uint32, but
    // neither reaches the native getters. The small uint native 7 is refused by the narrower
    // getters although it would fit.
    const Case kCases[] = {
        {"pointer", [] { return AttributeData::MakeNewPointerAttributeData(0xDEADBEEF); }, ATTR_POINTER,
         {"3735928559", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {"wstring", [] { return AttributeData::MakeNewWStringAttributeData(talvo_wstring("abc")); }, ATTR_WSTRING,
         {nullptr, "abc", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {"int32 -2", [] { return AttributeData::MakeNewInt32AttributeData(-2); }, ATTR_INT32,
         {nullptr, nullptr, "-2", nullptr, nullptr, nullptr, "-2", nullptr}},
        {"uint32 max", [] { return AttributeData::MakeNewUInt32AttributeData(4294967295U); }, ATTR_UINT32,
         {nullptr, nullptr, nullptr, "4294967295", nullptr, nullptr, nullptr, "4294967295"}},
        {"int16 -1", [] { return AttributeData::MakeNewInt16AttributeData(-1); }, ATTR_INT16,
         {nullptr, nullptr, "-1", nullptr, "-1", nullptr, nullptr, nullptr}},
        {"uint16 max", [] { return AttributeData::MakeNewUInt16AttributeData(65535); }, ATTR_UINT16,
         {nullptr, nullptr, "65535", "65535", nullptr, "65535", nullptr, nullptr}},
        {"int native min",
         [] { return AttributeData::MakeNewIntNativeAttributeData(std::numeric_limits<talvo_intnative>::min()); },
         ATTR_INT_NATIVE,
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "-9223372036854775808", nullptr}},
        {"uint native small", [] { return AttributeData::MakeNewUIntNativeAttributeData(7); }, ATTR_UINT_NATIVE,
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "7"}},
        {"uint native max",
         [] { return AttributeData::MakeNewUIntNativeAttributeData(std::numeric_limits<talvo_uintnative>::max()); },
         ATTR_UINT_NATIVE,
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "18446744073709551615"}},
    };

    // Overwrites the tag of a value, as memory corruption would; the class is standard layout
    // with the tag as its first member.
    void BreakTag(AttributeData& io_value, talvo_int32 in_tag)
    {
        // Standard layout guarantees that the object and its first member share an address, which
        // is what lets the copy below reach the tag without access to it.
        static_assert(std::is_standard_layout<AttributeData>::value, "the tag must sit at offset 0");
        std::memcpy(static_cast<void*>(&io_value), &in_tag, sizeof(in_tag));
    }

    void ExpectAssertion(const std::function<void()>& in_call, const std::string& in_reason)
    {
        try
        {
            in_call();
            ADD_FAILURE() << "no assertion";
        }
        catch (const std::runtime_error& e)
        {
            const std::string text = e.what();
            // Position 0 means that the message has to start with this text, while the reason may
            // stand anywhere in it.
            EXPECT_EQ(0u, text.find("Assertion Failed at ")) << text;
            EXPECT_NE(std::string::npos, text.find(in_reason)) << text;
        }
    }
}

TEST(AttributeDataTest, EveryGetterReadsOrRefusesEveryTag)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const AutoPtr<AttributeData> value = c.make();
        // Stops the test on a null result, because the lines below dereference it.
        ASSERT_NE(nullptr, value.Get());
        EXPECT_EQ(c.type, value->GetType());
        for (int g = 0; g < G_COUNT; ++g)
        {
            SCOPED_TRACE(kGetterNames[g]);
            // A null entry means refusal, so an expected empty text would have to be written as ""
            // and not as nullptr.
            if (nullptr != c.expected[g])
            {
                // Compares contents and not addresses, because Read returns a std::string.
                EXPECT_EQ(c.expected[g], Read(*value, static_cast<Getter>(g)));
                continue;
            }
            try
            {
                Read(*value, static_cast<Getter>(g));
                // Records the failure without leaving the loop, so the remaining getters are still
                // tried.
                ADD_FAILURE() << "read was not refused";
            }
            catch (const InvalidOperationException& e)
            {
                EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
                EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
                EXPECT_EQ(talvo_wstring("InvalidOperation"), e.GetMessageKeyOrText());
                // The parameters are the getter's name, the source file and the line number. The
                // count is asserted first because the next lines index into the list.
                ASSERT_EQ(3u, e.GetMessageParams().size());
                EXPECT_EQ(talvo_wstring(kGetterNames[g]), e.GetMessageParams()[0].GetText());
                EXPECT_NE(-1, e.GetMessageParams()[1].GetText().Find("AttributeData.cpp"));
                // The line number itself is not fixed, only that it is positive, so edits to
                // AttributeData.cpp do not break the test.
                EXPECT_LT(0, std::stoi(e.GetMessageParams()[2].GetText().GetAsAnsiString(ENC_UTF8)));
            }
            // A refused read leaves the value as it was.
            EXPECT_EQ(c.type, value->GetType());
        }
    }
}

TEST(AttributeDataTest, InPlaceConstructorsMatchFactories)
{
    // The second argument carries no data; its type alone selects the kind under which the number
    // is stored.
    const AttributeData onStack(static_cast<talvo_uintnative>(42), AttributeData::TypeTag<ATTR_UINT_NATIVE>());
    // The temporary owner returned by the factory lives until the end of this comparison, so
    // dereferencing it here is valid.
    EXPECT_EQ(*AttributeData::MakeNewUIntNativeAttributeData(42), onStack);

    // The value takes over the string from the owner passed in, so nothing is deleted here.
    const AttributeData text(AutoPtr<talvo_wstring>(new talvo_wstring("x")), AttributeData::TypeTag<ATTR_WSTRING>());
    EXPECT_EQ(talvo_wstring("x"), text.GetWStringValue());

    // An empty owner still gives a readable (NULL) string rather than a dangling reference.
    const AutoPtr<AttributeData> empty = AttributeData::MakeNewWStringAttributeData(AutoPtr<talvo_wstring>());
    EXPECT_TRUE(empty->GetWStringValue().IsNull());
}

TEST(AttributeDataTest, StringFactoriesCopyTakeOverOrMove)
{
    talvo_wstring source("moved text");
    const AutoPtr<AttributeData> moved = AttributeData::MakeNewWStringAttributeData(std::move(source));
    // A NULL source shows that the text was moved out and not copied.
    EXPECT_TRUE(source.IsNull());
    EXPECT_EQ(talvo_wstring("moved text"), moved->GetWStringValue());

    talvo_wstring kept("copied");
    const AutoPtr<AttributeData> copied = AttributeData::MakeNewWStringAttributeData(kept);
    // Changes the source after the call; the stored text must not follow.
    kept += "!";
    EXPECT_EQ(talvo_wstring("copied"), copied->GetWStringValue());

    // The raw pointer is kept only to compare addresses. Ownership passes to the AutoPtr and then
    // to the value, so it must not be deleted here.
    talvo_wstring* owned = new talvo_wstring("owned");
    const AutoPtr<AttributeData> taken = AttributeData::MakeNewWStringAttributeData(AutoPtr<talvo_wstring>(owned));
    // The same address proves that the string object itself was taken over, not a copy of its
    // text.
    EXPECT_EQ(owned, &taken->GetWStringValue());
}

TEST(AttributeDataTest, CloneCopiesKindAndDataAndOwnsItsOwnString)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const AutoPtr<AttributeData> value = c.make();
        const AutoPtr<AttributeData> clone = value->Clone();
        // Without this, a Clone that returned the same object would pass the comparisons below.
        EXPECT_NE(value.Get(), clone.Get());
        EXPECT_EQ(value->GetType(), clone->GetType());
        EXPECT_TRUE(*value == *clone);
        EXPECT_FALSE(*value != *clone);
    }

    AutoPtr<AttributeData> original = AttributeData::MakeNewWStringAttributeData(talvo_wstring("shared?"));
    const AutoPtr<AttributeData> clone = original->Clone();
    EXPECT_NE(&original->GetWStringValue(), &clone->GetWStringValue());
    // The getter gives a const reference, so the cast is needed to change the original in place.
    // If the two shared a string, they would still be equal on the next line.
    const_cast<talvo_wstring&>(original->GetWStringValue()) += "!";
    EXPECT_NE(*original, *clone);
    // Lets go of the original first, so the clone has to read from a string of its own.
    original.Clear();
    EXPECT_EQ(talvo_wstring("shared?"), clone->GetWStringValue());
}

TEST(AttributeDataTest, EqualityNeedsSameTagAndSameData)
{
    struct Pair
    {
        const char* name;
        AutoPtr<AttributeData> left;
        AutoPtr<AttributeData> right;
        bool equal;
    };
    // Equal numbers under different tags are unequal, even for int16 5, which can be read as int32
    // 5. The native pair is 1 and 1 + 2^40 = 1099511627777, whose low 32 bits are the same, so
    // comparing only those would wrongly match. NULL and empty strings differ, but two NULL
    // strings are equal.
    Pair pairs[] = {
        {"int32 vs uint32 of the same number", AttributeData::MakeNewInt32AttributeData(5),
         AttributeData::MakeNewUInt32AttributeData(5), false},
        {"int16 vs int32 of the same number", AttributeData::MakeNewInt16AttributeData(5),
         AttributeData::MakeNewInt32AttributeData(5), false},
        {"int native vs uint native zero", AttributeData::MakeNewIntNativeAttributeData(0),
         AttributeData::MakeNewUIntNativeAttributeData(0), false},
        {"pointer vs uint native", AttributeData::MakeNewPointerAttributeData(9),
         AttributeData::MakeNewUIntNativeAttributeData(9), false},
        {"uint16 different", AttributeData::MakeNewUInt16AttributeData(1),
         AttributeData::MakeNewUInt16AttributeData(2), false},
        {"int native high bits differ", AttributeData::MakeNewIntNativeAttributeData(1),
         AttributeData::MakeNewIntNativeAttributeData(1 + (static_cast<talvo_intnative>(1) << 40)), false},
        {"strings differ in case", AttributeData::MakeNewWStringAttributeData(talvo_wstring("Abc")),
         AttributeData::MakeNewWStringAttributeData(talvo_wstring("abc")), false},
        {"NULL vs empty string", AttributeData::MakeNewWStringAttributeData(talvo_wstring()),
         AttributeData::MakeNewWStringAttributeData(talvo_wstring("")), false},
        {"NULL vs NULL string", AttributeData::MakeNewWStringAttributeData(talvo_wstring()),
         AttributeData::MakeNewWStringAttributeData(talvo_wstring()), true},
        {"equal strings", AttributeData::MakeNewWStringAttributeData(talvo_wstring("abc")),
         AttributeData::MakeNewWStringAttributeData(talvo_wstring("abc")), true},
        {"equal int16", AttributeData::MakeNewInt16AttributeData(-7),
         AttributeData::MakeNewInt16AttributeData(-7), true},
    };
    for (const Pair& p : pairs)
    {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.equal, *p.left == *p.right);
        // Compares the other way round as well, so the answer cannot depend on which side is on
        // the left.
        EXPECT_EQ(p.equal, *p.right == *p.left);
        EXPECT_EQ(!p.equal, *p.left != *p.right);
    }
}

TEST(AttributeDataTest, BrokenTagFailsTheAssertionEverywhereButOnDifferentTags)
{
    // Numbers that belong to no kind, one of them negative; each has to appear as it is in the
    // message, such as "Invalid attribute type 9".
    for (const talvo_int32 tag : {1, 9, -1})
    {
        SCOPED_TRACE(tag);
        // Built as int32, so no owned string depends on the tag about to be overwritten.
        AttributeData broken(static_cast<talvo_int32>(3), AttributeData::TypeTag<ATTR_INT32>());
        // A second value with the same broken tag is needed for the equality check: only when the
        // tags match does the comparison go on to the data, where the assertion is raised.
        AttributeData brokenToo(static_cast<talvo_int32>(3), AttributeData::TypeTag<ATTR_INT32>());
        BreakTag(broken, tag);
        BreakTag(brokenToo, tag);
        const std::string reason = "Invalid attribute type " + std::to_string(tag);

        for (int g = 0; g < G_COUNT; ++g)
        {
            SCOPED_TRACE(kGetterNames[g]);
            ExpectAssertion([&] { Read(broken, static_cast<Getter>(g)); }, reason);
        }
        ExpectAssertion([&] { broken.Clone(); }, reason);
        // The cast discards the result, since only the assertion matters here.
        ExpectAssertion([&] { (void)(broken == brokenToo); }, reason);

        // Different tags answer before the broken one is looked at.
        const AttributeData healthy(static_cast<talvo_int32>(3), AttributeData::TypeTag<ATTR_INT32>());
        // Both hold the number 3, so the tag alone makes them unequal. The two orders show that a
        // broken tag on either side gives a plain false and no assertion.
        EXPECT_FALSE(broken == healthy);
        EXPECT_FALSE(healthy == broken);
    }
}
