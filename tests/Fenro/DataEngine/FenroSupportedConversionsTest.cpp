// The driver's type rules: signed integer types, the conversions from timestamps, and the
// comparison of binary values.

#include "Fenro/DataEngine/FenroCustomBehaviorProvider.h"
#include "Fenro/DataEngine/FenroSqlTypeMetadataFactory.h"
#include "Fenro/DataEngine/FenroSupportedConversions.h"

#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>
#include <sqlext.h>

namespace
{
class FenroSupportedConversionsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Talvo::Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Talvo::Support::SqlDataTypeUtilities());
    }

    static void TearDownTestSuite() { Talvo::Support::SqlDataTypeUtilitiesSingleton::DeleteInstance(); }
};

TEST_F(FenroSupportedConversionsTest, EveryIntegerTypeIsSigned)
{
    Talvo::Fenro::FenroSqlTypeMetadataFactory driver(nullptr);
    Talvo::Support::SqlTypeMetadataFactory base(Talvo::Support::ENC_UTF8, Talvo::Support::ENC_UTF8);
    EXPECT_TRUE(base.CreateNewSqlTypeMetadata(SQL_TINYINT, base.GetStandardSignednessDefaults(SQL_TINYINT))->IsUnsigned());
    for (talvo_int16 type : {SQL_TINYINT, SQL_SMALLINT, SQL_INTEGER, SQL_BIGINT})
    {
        EXPECT_FALSE(driver.GetStandardSignednessDefaults(type)) << type;
        EXPECT_FALSE(driver.CreateNewSqlTypeMetadata(type, driver.GetStandardSignednessDefaults(type))->IsUnsigned()) << type;
    }
}

TEST_F(FenroSupportedConversionsTest, TimestampsReachNumbersButNotTimesOrLongTypes)
{
    const Talvo::Fenro::FenroSupportedConversions conversions;
    const Talvo::SQLEngine::DSIExtSupportedConversions engine;
    struct Case
    {
        talvo_int16 target;
        bool supported;
    };
    const Case cases[] = {
        {SQL_CHAR, true}, {SQL_NUMERIC, true}, {SQL_DECIMAL, true}, {SQL_INTEGER, true}, {SQL_SMALLINT, true},
        {SQL_REAL, true}, {SQL_DOUBLE, true}, {SQL_VARCHAR, true}, {SQL_VARBINARY, true}, {SQL_BIT, true},
        {SQL_TINYINT, true}, {SQL_BIGINT, true}, {SQL_DATE, true}, {SQL_TYPE_DATE, true}, {SQL_TIMESTAMP, true},
        {SQL_TYPE_TIMESTAMP, true}, {SQL_WCHAR, true}, {SQL_WVARCHAR, true},
        {SQL_FLOAT, false}, {SQL_LONGVARCHAR, false}, {SQL_BINARY, false}, {SQL_TIME, false}, {SQL_TYPE_TIME, false},
        {SQL_LONGVARBINARY, false}, {SQL_INTERVAL_DAY, false}, {SQL_INTERVAL_YEAR_TO_MONTH, false},
        {SQL_WLONGVARCHAR, false}, {SQL_GUID, false},
    };
    for (talvo_int16 source : {SQL_TIMESTAMP, SQL_TYPE_TIMESTAMP})
    {
        for (const Case& c : cases)
        {
            EXPECT_EQ(c.supported, conversions.IsSupportedConversion(source, c.target)) << source << " -> " << c.target;
        }
    }
    EXPECT_EQ(0u, TalvoTest::ErrorOf([&] { conversions.IsSupportedConversion(SQL_TYPE_TIMESTAMP, -150); })
                      .rfind("HY004|4|InvalidSqlDataType|", 0));

    // Other sources keep the engine's answers.
    for (talvo_int16 source : {SQL_TYPE_DATE, SQL_INTEGER, SQL_VARCHAR, SQL_TYPE_TIME})
    {
        for (const Case& c : cases)
        {
            EXPECT_EQ(engine.IsSupportedConversion(source, c.target), conversions.IsSupportedConversion(source, c.target))
                << source << " -> " << c.target;
        }
    }
    EXPECT_FALSE(conversions.IsSupportedConversion(SQL_TYPE_DATE, SQL_TYPE_TIME));
}
TEST_F(FenroSupportedConversionsTest, BinaryValuesCompareAsTheLongerBinaryType)
{
    Talvo::Support::SqlTypeMetadataFactory factory(Talvo::Support::ENC_UTF8, Talvo::Support::ENC_UTF8);
    const auto make = [&factory](talvo_int16 in_type, talvo_uint64 in_length) {
        Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata> type = factory.CreateNewSqlTypeMetadata(in_type);
        type->SetLength(in_length);
        return type;
    };
    struct Case
    {
        talvo_int16 left;
        talvo_uint64 leftLength;
        talvo_int16 right;
        talvo_uint64 rightLength;
        talvo_int16 type;  // 0: the engine's own rule (which refuses binary beside another type)
        talvo_uint64 length;
    };
    const Case cases[] = {
        {SQL_BINARY, 8, SQL_BINARY, 8, SQL_BINARY, 8},
        {SQL_BINARY, 8, SQL_VARBINARY, 20, SQL_VARBINARY, 20},
        {SQL_VARBINARY, 20, SQL_BINARY, 4, SQL_VARBINARY, 20},
        {SQL_LONGVARBINARY, 10, SQL_VARBINARY, 32767, SQL_LONGVARBINARY, 10},
        {SQL_BINARY, 8, SQL_VARCHAR, 8, 0, 0},
        {SQL_INTEGER, 0, SQL_BINARY, 8, 0, 0},
        {SQL_VARCHAR, 10, SQL_VARCHAR, 10, 0, 0},
    };
    Talvo::Fenro::FenroCoercionHandler handler;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.right));
        const auto left = make(c.left, c.leftLength);
        const auto right = make(c.right, c.rightLength);
        const Talvo::Support::SqlTypeMetadata* list[] = {right.Get()};
        const Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata> types[] = {
            handler.CoerceComparisonType(left.Get(), right.Get()), handler.CoerceInType(left.Get(), list)};
        for (const auto& type : types)
        {
            EXPECT_EQ(c.type, type.IsNull() ? 0 : type->GetSqlType());
            EXPECT_EQ(c.length, type.IsNull() ? 0 : type->GetLength());
        }
    }
    // IN: every candidate binary, or the engine's rule.
    const auto bin = make(SQL_BINARY, 2);
    const auto longer = make(SQL_VARBINARY, 6);
    const auto text = make(SQL_VARCHAR, 6);
    const Talvo::Support::SqlTypeMetadata* binaries[] = {bin.Get(), longer.Get(), bin.Get()};
    const Talvo::Support::SqlTypeMetadata* mixed[] = {bin.Get(), text.Get()};
    EXPECT_EQ(6u, handler.CoerceInType(bin.Get(), binaries)->GetLength());
    EXPECT_TRUE(handler.CoerceInType(bin.Get(), mixed).IsNull());
}
}
