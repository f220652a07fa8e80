// Converting data sources: a long text value re-encoded piece by piece, skipping to offsets,
// NULL and default values, the pass-through choice and the whole-value conversion.

#include "ConversionTestSupport.h"

#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/DataSource.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"

#include <gtest/gtest.h>
#include <sqlext.h>
#include <unicode/ucnv.h>

#include <stdexcept>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    /// Serves one stored value in whatever pieces are asked for.
    class BytesSource : public DataSource
    {
    public:
        std::string m_value;
        bool m_isNull = false;
        bool m_isDefault = false;
        int m_calls = 0;

        talvo_int64 RetrieveData(DataRequest& io_request) override
        {
            ++m_calls;
            SqlData& data = *io_request.GetSqlData();
            if (m_isDefault)
            {
                io_request.SetIsDefault(true);
                return 0;
            }
            if (m_isNull)
            {
                data.SetNull(true);
                return 0;
            }
            const talvo_int64 offset = io_request.GetOffset();
            const talvo_int64 left = static_cast<talvo_int64>(m_value.size()) - offset;
            const talvo_int64 piece = (io_request.GetMaxSize() < 0) ? left : std::min(left, io_request.GetMaxSize());
            data.SetLength(static_cast<talvo_uint32>(piece));
            std::memcpy(data.GetBuffer(), m_value.data() + offset, static_cast<size_t>(piece));
            return left;
        }
    };

    std::string Utf16Of(const std::string& in_utf8)
    {
        UErrorCode status = U_ZERO_ERROR;
        std::vector<char> out(in_utf8.size() * 2 + 8);
        const int32_t n = ucnv_convert("UTF-16LE", "UTF-8", out.data(), static_cast<int32_t>(out.size()), in_utf8.data(),
                                       static_cast<int32_t>(in_utf8.size()), &status);
        return std::string(out.data(), n);
    }

    std::string LongText()
    {
        std::string text;
        while (text.size() < 200000)
        {
            text += "abc \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 ";  // characters cut by 64 KiB pieces too
        }
        return text;
    }

    std::string Bytes(SqlData& in_data)
    {
        return std::string(static_cast<const char*>(in_data.GetBuffer()), in_data.GetLength());
    }
}

TEST(ConvertingDataSourcesTest, LongTextReEncodedWholeAndInPieces)
{
    ConversionFixture fx;
    BytesSource source;
    source.m_value = LongText();
    const std::string expected = Utf16Of(source.m_value);
    AutoPtr<SqlTypeMetadata> from = fx.SqlType(SQL_LONGVARCHAR);
    AutoPtr<SqlTypeMetadata> to = fx.SqlType(SQL_WLONGVARCHAR);
    unsigned long long counter = 1;
    AutoPtr<DataSource> converting = fx.m_converterFactory.CreateConvertingDataSource(source, counter, *from, *to, fx.m_dataFactory, fx.m_listener);

    AutoPtr<SqlData> target = fx.m_dataFactory.CreateNewSqlData(*to);
    DataRequest whole(*target);
    whole.SetMaxSize(-1);
    EXPECT_EQ(static_cast<talvo_int64>(expected.size()), converting->RetrieveData(whole));
    EXPECT_TRUE(expected == Bytes(*target));

    ++counter;
    std::string joined;
    // Readers move on by what they received: a piece never ends inside a character.
    for (talvo_int64 offset = 0;; offset += target->GetLength())
    {
        DataRequest piece(*target);
        piece.SetOffset(offset);
        piece.SetMaxSize(1000);
        const talvo_int64 result = converting->RetrieveData(piece);
        joined += Bytes(*target);
        if (SQL_NO_TOTAL != result)
        {
            EXPECT_EQ(static_cast<talvo_int64>(target->GetLength()), result);
            break;
        }
    }
    EXPECT_TRUE(expected == joined);

    ++counter;
    DataRequest skip(*target);
    skip.SetOffset(4000);
    skip.SetMaxSize(10);
    converting->RetrieveData(skip);
    EXPECT_LE(target->GetLength(), 10u);
    EXPECT_GE(target->GetLength(), 6u);
    EXPECT_TRUE(expected.substr(4000, target->GetLength()) == Bytes(*target));

    ++counter;
    DataRequest beyond(*target);
    beyond.SetOffset(static_cast<talvo_int64>(expected.size()) + 2);
    beyond.SetMaxSize(10);
    EXPECT_THROW(converting->RetrieveData(beyond), std::runtime_error);
}

TEST(ConvertingDataSourcesTest, NullAndDefaultValues)
{
    ConversionFixture fx;
    BytesSource source;
    source.m_isNull = true;
    AutoPtr<SqlTypeMetadata> from = fx.SqlType(SQL_VARCHAR);
    AutoPtr<SqlTypeMetadata> to = fx.SqlType(SQL_WVARCHAR);
    unsigned long long counter = 1;
    AutoPtr<DataSource> converting = fx.m_converterFactory.CreateConvertingDataSource(source, counter, *from, *to, fx.m_dataFactory, fx.m_listener);
    AutoPtr<SqlData> target = fx.m_dataFactory.CreateNewSqlData(*to);
    DataRequest first(*target);
    first.SetMaxSize(-1);
    EXPECT_EQ(0, converting->RetrieveData(first));
    EXPECT_TRUE(target->IsNull());
    ++counter;
    DataRequest atTen(*target);
    atTen.SetOffset(10);
    EXPECT_THROW(converting->RetrieveData(atTen), std::runtime_error);

    source.m_isNull = false;
    source.m_isDefault = true;
    ++counter;
    DataRequest byDefault(*target);
    byDefault.SetMaxSize(-1);
    EXPECT_EQ(0, converting->RetrieveData(byDefault));
    EXPECT_TRUE(byDefault.IsDefault());
}

TEST(ConvertingDataSourcesTest, EquivalentTypesPassThrough)
{
    ConversionFixture fx;
    BytesSource source;
    source.m_value = "passed as it is";
    AutoPtr<SqlTypeMetadata> from = fx.SqlType(SQL_VARCHAR);
    AutoPtr<SqlTypeMetadata> to = fx.SqlType(SQL_LONGVARCHAR);
    unsigned long long counter = 1;
    AutoPtr<DataSource> converting = fx.m_converterFactory.CreateConvertingDataSource(source, counter, *from, *to, fx.m_dataFactory, fx.m_listener);
    AutoPtr<SqlData> target = fx.m_dataFactory.CreateNewSqlData(*to);
    DataRequest request(*target);
    request.SetMaxSize(-1);
    EXPECT_EQ(15, converting->RetrieveData(request));
    EXPECT_EQ("passed as it is", Bytes(*target));
}

namespace
{
    /// Writes an INTEGER as decimal text; stands in for the engine's converter of the pair.
    class IntToText : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            const std::string text = std::to_string(*static_cast<int*>(in_source.GetBuffer()));
            io_target.SetLength(static_cast<talvo_uint32>(text.size()));
            std::memcpy(io_target.GetBuffer(), text.data(), text.size());
            io_target.SetNull(false);
            return AutoPtr<ConversionResult>();
        }
    };

    class EngineFactory : public SqlConverterFactory
    {
    public:
        AutoPtr<ISqlToSqlConverter> CreateNewCustomSqlToSqlConverter(const SqlData&, const SqlData&, IWarningListener*) override
        {
            return AutoPtr<ISqlToSqlConverter>(new IntToText());
        }
    };

    class IntegerSource : public DataSource
    {
    public:
        int m_value = 0;
        talvo_int64 RetrieveData(DataRequest& io_request) override
        {
            std::memcpy(io_request.GetSqlData()->GetBuffer(), &m_value, sizeof(int));
            return sizeof(int);
        }
    };
}

TEST(ConvertingDataSourcesTest, OtherPairsConvertTheWholeValueOnce)
{
    ConversionFixture fx;
    EngineFactory factory;
    IntegerSource source;
    source.m_value = 1234567;
    AutoPtr<SqlTypeMetadata> from = fx.SqlType(SQL_INTEGER);
    AutoPtr<SqlTypeMetadata> to = fx.SqlType(SQL_VARCHAR);
    unsigned long long counter = 1;
    AutoPtr<DataSource> converting = factory.CreateConvertingDataSource(source, counter, *from, *to, fx.m_dataFactory, fx.m_listener);
    AutoPtr<SqlData> target = fx.m_dataFactory.CreateNewSqlData(*to);
    DataRequest request(*target);
    request.SetOffset(2);
    request.SetMaxSize(3);
    EXPECT_EQ(5, converting->RetrieveData(request));
    EXPECT_EQ("345", Bytes(*target));
    DataRequest past(*target);
    past.SetOffset(9);
    EXPECT_EQ(0, converting->RetrieveData(past));
    EXPECT_EQ(0u, target->GetLength());

    // Without a converter for the pair the data source cannot be made.
    AutoPtr<SqlTypeMetadata> guid = fx.SqlType(SQL_GUID);
    EXPECT_THROW(fx.m_converterFactory.CreateConvertingDataSource(source, counter, *from, *guid, fx.m_dataFactory, fx.m_listener), ErrorException);
}
