// Native parameters as the server's type name and value text: one table of SQL type x value.

#include "Fenro/Utils/FenroUtils.h"

#include "DSI/Core/IParameterSource.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <functional>
#include <memory>

using Talvo::Fenro::FenroUtils;
using namespace Talvo::Support;

namespace
{
/// A source holding one input value in the layout the parameter code keeps it.
class ValueSource : public Talvo::DSI::IParameterSource
{
public:
    template <typename T>
    ValueSource(talvo_int16 in_type, const T& in_value) : m_type(in_type)
    {
        auto held = std::make_shared<T>(in_value);
        m_holder = held;
        m_data = reinterpret_cast<const talvo_uint8*>(held.get());
        m_length = sizeof(T);
    }

    ValueSource(talvo_int16 in_type, const std::string& in_bytes, EncodingType in_encoding) :
        m_type(in_type), m_encoding(in_encoding)
    {
        auto held = std::make_shared<std::string>(in_bytes);
        m_holder = held;
        m_data = reinterpret_cast<const talvo_uint8*>(held->data());
        m_length = static_cast<talvo_uint32>(held->size());
    }

    talvo_int16 m_precision = 0;
    talvo_int16 m_scale = 0;
    bool m_isUnsigned = false;

    talvo_int16 GetSqlType() override { return m_type; }
    talvo_int16 GetPrecision() override { return m_precision; }
    talvo_int16 GetScale() override { return m_scale; }
    bool IsUnsigned() override { return m_isUnsigned; }
    EncodingType GetEncoding() override { return m_encoding; }
    const talvo_uint8* GetInputData(talvo_uint32& out_length) override
    {
        out_length = m_length;
        return m_data;
    }

    talvo_int32 GetIntervalPrecision() override { return 0; }
    talvo_uint64 GetLength() override { return m_length; }
    const talvo_wstring& GetName() override { return m_name; }
    talvo_int32 GetNumPrecRadix() override { return 10; }
    talvo_int64 GetOctetLength() override { return m_length; }
    Talvo::DSI::DSIParameterType GetParameterType() override { return Talvo::DSI::PARAMETER_TYPE_INPUT; }
    talvo_int16 GetDataSourceType() const override { return m_type; }
    Talvo::DSI::DSINullable IsNullable() override { return Talvo::DSI::DSINullable(); }
    talvo_uint16 GetParameterNumber() override { return 1; }
    bool IsCaseSensitive() override { return false; }
    bool IsUnnamed() override { return true; }
    SqlTypeMetadata* GetMetadata() const override { return nullptr; }
    const AttributeData* GetCustomField(talvo_int16) const override { return nullptr; }
    bool HasBindingChanged() override { return false; }
    void SetCaseSensitive(bool) override {}
    void SetIntervalPrecision(talvo_int32) override {}
    void SetLength(talvo_uint64) override {}
    void SetName(const talvo_wstring&) override {}
    void SetParameterType(Talvo::DSI::DSIParameterType) override {}
    void SetPrecision(talvo_int16) override {}
    void SetScale(talvo_int16) override {}
    void SetEncoding(EncodingType) override {}
    void SetNullable(Talvo::DSI::DSINullable) override {}
    void SetSQLType(talvo_int16) override {}
    void SetUnnamed(bool) override {}
    void SetMetadata(AutoPtr<SqlTypeMetadata>) override {}
    void SetUnsigned(bool) override {}
    SqlData* GetSqlDataForOutput() override { return nullptr; }
    bool IsPushedValue() override { return false; }
    bool IsNull() override { return false; }
    bool IsInputDefaultValue() override { return false; }
    SqlData* GetInputSqlData() override { return nullptr; }
    void SetCustomField(talvo_int16, AutoPtr<AttributeData>) override {}

private:
    talvo_int16 m_type;
    EncodingType m_encoding = ENC_UTF8;
    std::shared_ptr<void> m_holder;
    const talvo_uint8* m_data = nullptr;
    talvo_uint32 m_length = 0;
    talvo_wstring m_name;
};

struct Case
{
    const char* name;
    std::function<std::shared_ptr<ValueSource>()> make;
    const char* typeName;
    /// The value text, or the message key of the error.
    const char* value;
};

std::string ValueOrError(ValueSource& io_source)
{
    try
    {
        return FenroUtils::GetParameterValueAsString(io_source);
    }
    catch (const ErrorException& e)
    {
        return "error " + e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8);
    }
}

TEST(FenroParameterTextTest, TypeNameAndValueText)
{
    const auto decimal = [](talvo_int16 in_precision) {
        auto source = std::make_shared<ValueSource>(SQL_DECIMAL, TDWExactNumericType("-0.50", 5, true));
        source->m_precision = in_precision;
        source->m_scale = 2;
        return source;
    };
    const auto tinyint = [](bool in_isUnsigned) {
        auto source = std::make_shared<ValueSource>(SQL_TINYINT, static_cast<talvo_uint8>(200));
        source->m_isUnsigned = in_isUnsigned;
        return source;
    };
    const std::u16string wide = u"it's \u00e9";
    const Case cases[] = {
        { "decimal(10,2)", [&] { return decimal(10); }, "DECIMAL(10,2)", "-0.50" },
        { "decimal precision 0", [&] { return decimal(0); }, "DECIMAL", "-0.50" },
        { "numeric", [] { return std::make_shared<ValueSource>(SQL_NUMERIC, TDWExactNumericType("12.5", 4, true)); }, "STRING", "12.5" },
        { "unsigned tinyint 200", [&] { return tinyint(true); }, "TINYINT", "200" },
        { "signed tinyint 200", [&] { return tinyint(false); }, "TINYINT", "-56" },
        { "smallint", [] { return std::make_shared<ValueSource>(SQL_SMALLINT, static_cast<talvo_int16>(-32768)); }, "SMALLINT", "-32768" },
        { "integer", [] { return std::make_shared<ValueSource>(SQL_INTEGER, static_cast<talvo_int32>(-7)); }, "INTEGER", "-7" },
        { "bigint", [] { return std::make_shared<ValueSource>(SQL_BIGINT, static_cast<talvo_int64>(INT64_MIN)); }, "BIGINT",
          "-9223372036854775808" },
        { "bit 2", [] { return std::make_shared<ValueSource>(SQL_BIT, static_cast<talvo_uint8>(2)); }, "BOOLEAN", "TRUE" },
        { "bit 0", [] { return std::make_shared<ValueSource>(SQL_BIT, static_cast<talvo_uint8>(0)); }, "BOOLEAN", "FALSE" },
        { "double", [] { return std::make_shared<ValueSource>(SQL_DOUBLE, 0.25); }, "DOUBLE", "0.25" },
        { "real", [] { return std::make_shared<ValueSource>(SQL_REAL, 1.5f); }, "FLOAT", "1.5" },
        { "char with a quote", [] { return std::make_shared<ValueSource>(SQL_CHAR, std::string("it's"), ENC_UTF8); }, "CHAR", "it's" },
        { "varchar", [] { return std::make_shared<ValueSource>(SQL_VARCHAR, std::string("a\\b"), ENC_UTF8); }, "STRING", "a\\b" },
        { "wide text converted",
          [&] {
              return std::make_shared<ValueSource>(SQL_WVARCHAR,
                                 std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2), ENC_UTF16_LE);
          },
          "STRING", "it's \xc3\xa9" },
        { "binary, not UTF-8", [] { return std::make_shared<ValueSource>(SQL_VARBINARY, std::string("\xff\x00\x80'", 4), ENC_UTF8); },
          "BINARY", nullptr },
        { "date", [] { return std::make_shared<ValueSource>(SQL_TYPE_DATE, TDWDate(2024, 2, 29)); }, "DATE", "2024-02-29" },
        { "timestamp", [] { return std::make_shared<ValueSource>(SQL_TYPE_TIMESTAMP, TDWTimestamp(2024, 2, 29, 13, 5, 9, 120000000)); },
          "TIMESTAMP", "2024-02-29 13:05:09.120000000" },
        { "timestamp, zero fraction", [] { return std::make_shared<ValueSource>(SQL_TYPE_TIMESTAMP, TDWTimestamp(2024, 1, 2, 3, 4, 5, 0)); },
          "TIMESTAMP", "2024-01-02 03:04:05" },
        { "interval month", [] { return std::make_shared<ValueSource>(SQL_INTERVAL_MONTH, TDWSingleFieldInterval(14, true)); },
          "INTERVAL MONTH", "INTERVAL '-14' MONTH" },
        { "interval day", [] { return std::make_shared<ValueSource>(SQL_INTERVAL_DAY, TDWSingleFieldInterval(3, false)); },
          "INTERVAL DAY", "INTERVAL '3' DAY" },
        { "interval hour", [] { return std::make_shared<ValueSource>(SQL_INTERVAL_HOUR, TDWSingleFieldInterval(3, false)); },
          "INTERVAL DAY", "error FenroUnknownType" },
        { "time", [] { return std::make_shared<ValueSource>(SQL_TYPE_TIME, static_cast<talvo_int64>(0)); }, "STRING",
          "error FenroUnknownType" },
        { "guid", [] { return std::make_shared<ValueSource>(SQL_GUID, static_cast<talvo_int64>(0)); }, "STRING",
          "error FenroUnknownType" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<ValueSource> made = c.make();
        ValueSource& source = *made;
        EXPECT_EQ(c.typeName, FenroUtils::GetParameterTypeAsString(source));
        if (nullptr != c.value)
        {
            EXPECT_EQ(c.value, ValueOrError(source));
        }
        else
        {
            EXPECT_EQ(std::string("\xff\x00\x80'", 4), ValueOrError(source));
        }
    }
}
}
