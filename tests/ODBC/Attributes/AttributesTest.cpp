// Moving attribute values between ODBC arguments and AttributeData, and wide-string returns.

#include "ODBC/Attributes/Attributes.h"

#include "ODBC/Attributes/TalvoWStringHelper.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/ODBCTestSupport.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

#include <cstring>

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    class AttributesTest : public ODBCPlatformTest
    {
    protected:
        AttributesTest() : m_diag(m_source, "", "") {}

        std::string StateOfError(const std::function<void()>& in_call)
        {
            try
            {
                in_call();
            }
            catch (const ErrorException& e)
            {
                return SQLState(e.GetStateKey()).c_str() + std::string(":") + Utf8(e.GetMessageKeyOrText());
            }
            return "none";
        }

        KeyEchoMessageSource m_source;
        DiagManager m_diag;
    };

    /// Records what it was told.
    class Listener : public IAttributeChangedListener
    {
    public:
        void AttributeChanged(int in_attribute, void*, int) override { m_seen.push_back(in_attribute); }
        std::vector<int> m_seen;
    };

    /// A store of plain values that tells its listeners.
    class PlainAttributes : public Attributes
    {
    public:
        PlainAttributes() : Attributes(nullptr) {}
        void GetAttribute(int, void*, int, int*) override {}
        void SetAttribute(int in_attribute, void* in_value, int in_length) override
        {
            NotifyAttributeChanged(in_attribute, in_value, in_length);
        }
        void AttributeChanged(int, void*, int) override {}
    };
}

TEST_F(AttributesTest, IntegersAreNarrowedWithoutRangeCheck)
{
    void* big = reinterpret_cast<void*>((1ULL << 32) + 5);
    EXPECT_EQ(5, Attributes::MakeNewAttrData(big, ATTR_INT32, 0)->GetInt32Value());
    EXPECT_EQ(-32768, Attributes::MakeNewAttrData(reinterpret_cast<void*>(1ULL << 15), ATTR_INT16, 0)->GetInt16Value());
    EXPECT_EQ(65535u, Attributes::MakeNewAttrData(reinterpret_cast<void*>(-1LL), ATTR_UINT16, 0)->GetUInt16Value());
    EXPECT_EQ(-1, Attributes::MakeNewAttrData(reinterpret_cast<void*>(-1LL), ATTR_INT_NATIVE, 0)->GetIntNativeValue());
    EXPECT_EQ("HY000:AttrTypeNotSupported",
              StateOfError([&]() { Attributes::MakeNewAttrData(nullptr, static_cast<AttributeType>(1), 0); }));
}

TEST_F(AttributesTest, ExtractWritesEachTypeAtItsOwnWidth)
{
    const struct
    {
        AutoPtr<AttributeData> (*m_make)();
        int m_width;
    } cases[] = {
        {[]() { return AttributeData::MakeNewInt16AttributeData(-2); }, 2},
        {[]() { return AttributeData::MakeNewUInt16AttributeData(2); }, 2},
        {[]() { return AttributeData::MakeNewInt32AttributeData(-3); }, 4},
        {[]() { return AttributeData::MakeNewUInt32AttributeData(3); }, 4},
        {[]() { return AttributeData::MakeNewIntNativeAttributeData(-4); }, 8},
        {[]() { return AttributeData::MakeNewUIntNativeAttributeData(4); }, 8},
        {[]() { return AttributeData::MakeNewPointerAttributeData(0x1234); }, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_width);
        unsigned char buffer[16];
        std::memset(buffer, 0xAB, sizeof(buffer));
        int length = 0;
        // The declared buffer length is not examined for fixed-size values.
        Attributes::ExtractAttrData(&m_diag, *c.m_make(), SQL_IS_SMALLINT, buffer, &length);
        EXPECT_EQ(c.m_width, length);
        EXPECT_EQ(0xAB, buffer[c.m_width]);
        length = 0;
        Attributes::ExtractAttrData(&m_diag, *c.m_make(), 0, nullptr, &length);
        EXPECT_EQ(c.m_width, length);
    }
}

TEST_F(AttributesTest, StringsInBytes)
{
    const AutoPtr<AttributeData> value = AttributeData::MakeNewWStringAttributeData(talvo_wstring("abcdefghij"));
    int length = 0;
    Attributes::ExtractAttrData(&m_diag, *value, 0, nullptr, &length);
    EXPECT_EQ(20, length);
    EXPECT_FALSE(m_diag.HasWarning());

    char16_t buffer[10];
    std::fill(buffer, buffer + 10, u'#');
    Attributes::ExtractAttrData(&m_diag, *value, 12, buffer, &length);
    EXPECT_EQ(U16("abcde"), ReadUtf16(buffer));
    EXPECT_EQ(u'#', buffer[6]);
    EXPECT_EQ(20, length);
    EXPECT_TRUE(m_diag.HasWarning());

    m_diag.Clear();
    for (const char* text : {"abc", ""})
    {
        std::fill(buffer, buffer + 10, u'#');
        bool truncated = false;
        TalvoWStringHelper::ExtractWStringForODBCReturnValue(talvo_wstring(text), false, reinterpret_cast<wchar_t*>(buffer),
                                                             static_cast<talvo_int32>(0), nullptr, nullptr, &truncated);
        EXPECT_TRUE(truncated) << text;
        EXPECT_EQ(u'#', buffer[0]);
    }
    EXPECT_EQ("HY000:InvalidArgument",
              StateOfError([&]() { Attributes::ExtractAttrData(&m_diag, *value, -1, buffer, &length); }));
}

TEST_F(AttributesTest, StringsFromTheApplication)
{
    const char16_t text[] = {u'a', u'b', 0, u'c', u'd', 0};
    EXPECT_EQ("ab", Utf8(Attributes::MakeNewAttrData(const_cast<char16_t*>(text), ATTR_WSTRING, 10)->GetWStringValue()));
    EXPECT_EQ("ab", Utf8(Attributes::MakeNewAttrData(const_cast<char16_t*>(text), ATTR_WSTRING, SQL_NTS)->GetWStringValue()));
    EXPECT_TRUE(Attributes::MakeNewAttrData(const_cast<char16_t*>(text), ATTR_WSTRING, 0)->GetWStringValue().GetLength() == 0);
    EXPECT_FALSE(Attributes::MakeNewAttrData(const_cast<char16_t*>(text), ATTR_WSTRING, 0)->GetWStringValue().IsNull());
    EXPECT_TRUE(Attributes::MakeNewAttrData(nullptr, ATTR_WSTRING, 4)->GetWStringValue().IsNull());
    EXPECT_EQ("HY000:StrByteAlignErr",
              StateOfError([&]() { Attributes::MakeNewAttrData(const_cast<char16_t*>(text), ATTR_WSTRING, 7); }));
    EXPECT_EQ("HY090:InvalidStrOrBuffLen",
              StateOfError([&]() { Attributes::MakeNewAttrData(const_cast<char16_t*>(text), ATTR_WSTRING, -1); }));
}

TEST_F(AttributesTest, ListenersAreToldInOrderAndOnce)
{
    PlainAttributes store;
    Listener first;
    Listener second;
    store.RegisterListener(&first);
    store.RegisterListener(&second);
    store.RegisterListener(&first);
    store.SetAttribute(7, nullptr, 0);
    store.UnregisterListener(&first);
    store.UnregisterListener(&first);
    store.SetAttribute(8, nullptr, 0);
    EXPECT_EQ(std::vector<int>({7}), first.m_seen);
    EXPECT_EQ(std::vector<int>({7, 8}), second.m_seen);
}
