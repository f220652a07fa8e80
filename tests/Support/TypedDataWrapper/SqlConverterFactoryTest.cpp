// The converter factory: hooks first, then the tables; SQL_C_DEFAULT; one error for every
// unsupported pair; the tables fill only the blocks of their direction.

#include "ConversionTestSupport.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <gtest/gtest.h>
#include <sqlext.h>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlConverterFactoryTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    /// Answers every conversion into SQL_C_GUID itself.
    class HookedFactory : public SqlConverterFactory
    {
    public:
        // Returning an empty pointer means "not handled here" and sends the factory on to its
        // tables. A converter returned from here is used as it is.
        AutoPtr<ISqlToCConverter> CreateNewCustomSqlToCConverter(const SqlData&, const SqlCData& in_target, IWarningListener*) override
        {
            // Counts the refused requests too, so the tests can tell whether the hook was asked at
            // all.
            ++m_calls;
            if (TDW_C_GUID != in_target.GetMetadata()->GetTDWType())
            {
                return AutoPtr<ISqlToCConverter>();
            }
            return AutoPtr<ISqlToCConverter>(new Marker());
        }

        // Recognized by its type alone. The test does not run Convert, so the empty result is not
        // read.
        class Marker : public ISqlToCConverter
        {
        public:
            AutoPtr<ConversionResult> Convert(SqlData&, SqlCData&) override { return AutoPtr<ConversionResult>(); }
        };

        int m_calls = 0;
    };

    // Keeps the order of the parameters, which matters because the message names the source type
    // before the target type.
    std::vector<std::string> Params(const ErrorException& e)
    {
        std::vector<std::string> params;
        for (const auto& p : e.GetMessageParams())
        {
            params.push_back(Narrow(p.GetText()));
        }
        return params;
    }
}

TEST(SqlConverterFactoryTest, AnUnsupportedPairNamesBothTypes)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> day = fx.SqlType(SQL_INTERVAL_DAY);
    AutoPtr<SqlData> value = fx.m_dataFactory.CreateNewSqlData(*day);
    SqlCData guid(fx.m_cTypeFactory, SQL_C_GUID);
    // A try block instead of EXPECT_THROW, because the state key, message key and parameters of
    // the exception are examined afterwards.
    try
    {
        fx.m_converterFactory.CreateNewSqlToCConverter(*value, guid, &fx.m_listener);
        ADD_FAILURE() << "no throw";
    }
    catch (const InvalidTypeConversionException& e)
    {
        EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
        EXPECT_EQ("DataConvAlgorithmNotSupported", Narrow(e.GetMessageKeyOrText()));
        EXPECT_EQ((std::vector<std::string>{ "SQL_INTERVAL_DAY", "SQL_C_GUID" }), Params(e));
    }
    // The same kind of mismatch in the other two directions, interval to GUID between SQL types
    // and GUID to interval from C, must raise the same exception type.
    AutoPtr<SqlTypeMetadata> guidType = fx.SqlType(SQL_GUID);
    AutoPtr<SqlData> other = fx.m_dataFactory.CreateNewSqlData(*guidType);
    EXPECT_THROW(fx.m_converterFactory.CreateNewSqlToSqlConverter(*value, *other, &fx.m_listener), InvalidTypeConversionException);
    EXPECT_THROW(fx.m_converterFactory.CreateNewCToSqlConverter(guid, *value, &fx.m_listener), InvalidTypeConversionException);
}

TEST(SqlConverterFactoryTest, TheHookIsAskedFirstAndTheTablesDecideWithoutIt)
{
    ConversionFixture fx;
    HookedFactory factory;
    AutoPtr<SqlTypeMetadata> day = fx.SqlType(SQL_INTERVAL_DAY);
    AutoPtr<SqlData> value = fx.m_dataFactory.CreateNewSqlData(*day);
    SqlCData guid(fx.m_cTypeFactory, SQL_C_GUID);
    // The tables refuse this pair, as the test above shows, so getting a Marker proves that the
    // hook answered before they were consulted.
    AutoPtr<ISqlToCConverter> converter = factory.CreateNewSqlToCConverter(*value, guid, &fx.m_listener);
    EXPECT_NE(nullptr, dynamic_cast<HookedFactory::Marker*>(converter.Get()));

    AutoPtr<SqlTypeMetadata> text = fx.SqlType(SQL_VARCHAR);
    AutoPtr<SqlData> textValue = fx.m_dataFactory.CreateNewSqlData(*text);
    SqlCData chars(fx.m_cTypeFactory, SQL_C_CHAR);
    // The hook declines this pair, so the converter must come from the tables. The count of 2
    // below covers one accepted and one declined request.
    EXPECT_FALSE(factory.CreateNewSqlToCConverter(*textValue, chars, &fx.m_listener).IsNull());
    EXPECT_EQ(2, factory.m_calls);

    // A missing listener is the caller's fault, found before the hook runs.
    EXPECT_THROW(factory.CreateNewSqlToCConverter(*value, guid, nullptr), std::runtime_error);
    // An unchanged count shows that the listener was checked before the hook was called.
    EXPECT_EQ(2, factory.m_calls);
}

TEST(SqlConverterFactoryTest, DefaultCTypeResolvesButTheBuilderSeesTheDefault)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> text = fx.SqlType(SQL_VARCHAR);
    AutoPtr<SqlData> value = fx.Text(*text, "ab");
    AutoPtr<SqlCTypeMetadata> byDefault = fx.CType(SQL_C_DEFAULT);
    // Metadata for SQL_C_DEFAULT does not start with the character encoding of SQL_C_CHAR, so the
    // encoding is set by hand. The text comes out as UTF-8 only if the converter reads this object
    // and not fresh metadata for the resolved type.
    byDefault->SetEncoding(ENC_UTF8);
    Outcome out = fx.Convert(*value, *byDefault, 8);
    EXPECT_EQ("", out.m_state);
    EXPECT_EQ("ab", out.Text());
    // Two bytes of text in a buffer of 8: the reported length is that of the data, without a
    // terminator or the unused space.
    EXPECT_EQ(2, out.m_length);

    AutoPtr<SqlTypeMetadata> guidType = fx.SqlType(SQL_GUID);
    AutoPtr<SqlData> guid = fx.m_dataFactory.CreateNewSqlData(*guidType);
    // The target is SQL_C_NUMERIC, whatever the variable's name suggests. A GUID has no conversion
    // to it.
    SqlCData binary(fx.m_cTypeFactory, SQL_C_NUMERIC);
    EXPECT_THROW(fx.m_converterFactory.CreateNewSqlToCConverter(*guid, binary, &fx.m_listener), InvalidTypeConversionException);
}

TEST(SqlConverterFactoryTest, TablesFillOnlyTheBlocksOfTheirDirection)
{
    SqlConverterFactory factory;
    for (talvo_int32 s = 0; s < TDW_TYPE_COUNT; ++s)
    {
        for (talvo_int32 t = 0; t < TDW_TYPE_COUNT; ++t)
        {
            const TDWType source = static_cast<TDWType>(s);
            const TDWType target = static_cast<TDWType>(t);
            // Depends on the order of the enumeration: the SQL types must lie together between
            // TDW_SQL_CHAR and TDW_SQL_GUID. The C checks below test an upper bound only, so the C
            // types must come before all others.
            const bool sqlSource = (s >= TDW_SQL_CHAR) && (s <= TDW_SQL_GUID);
            const bool sqlTarget = (t >= TDW_SQL_CHAR) && (t <= TDW_SQL_GUID);
            const bool cSource = (s <= TDW_C_GUID);
            const bool cTarget = (t <= TDW_C_GUID);
            // Checks one direction of the rule. An entry outside the block is an error, but a gap
            // inside it is allowed, since unsupported pairs such as day interval to GUID have no
            // builder.
            if (nullptr != factory.GetSqlToCBuilder(source, target))
            {
                EXPECT_TRUE(sqlSource && cTarget) << s << "," << t;
            }
            if (nullptr != factory.GetSqlToSqlBuilder(source, target))
            {
                EXPECT_TRUE(sqlSource && sqlTarget) << s << "," << t;
            }
            if (nullptr != factory.GetCToSqlBuilder(source, target))
            {
                EXPECT_TRUE(cSource && sqlTarget) << s << "," << t;
            }
        }
    }
}

TEST(SqlConverterFactoryTest, CanConvertReadsTheTablesOfTheAssociatedFactory)
{
    SqlConverterFactory factory;
    // The first two arguments can be null because CanConvert needs nothing but the factory here.
    TypeConversionInfo info(nullptr, nullptr, &factory);
    EXPECT_TRUE(info.CanConvert(TDW_SQL_VARCHAR, TDW_C_CHAR));
    EXPECT_FALSE(info.CanConvert(TDW_SQL_INTERVAL_DAY, TDW_C_GUID));
    // Types that stand for no concrete data give a plain false instead of an exception, both as
    // source and as target.
    EXPECT_FALSE(info.CanConvert(TDW_SQL_NOTYPE, TDW_C_CHAR));
    EXPECT_FALSE(info.CanConvert(TDW_SQL_VARCHAR, TDW_SQL_CUSTOM));
}
}  // namespace SqlConverterFactoryTestScope
