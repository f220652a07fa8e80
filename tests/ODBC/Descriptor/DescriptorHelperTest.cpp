// Field kinds, log names and the type numbers derived from one another.

#include "ODBC/Descriptor/DescriptorHelper.h"

#include "ODBC/Descriptor/DescriptorHeader.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <gtest/gtest.h>
#include <sqlext.h>


using namespace Talvo::ODBC;
using namespace Talvo::Support;

// Checks the static lookups that descriptors rely on: from a field number to its storage kind or
// log name, and between concise types, verbose types and subcodes in both directions. The helper
// keeps no state that the tests share, so they are independent of one another and mostly run over
// small tables. Inputs outside a lookup's range either fall back, return null or throw
// ErrorException, and the tests pin down which of these applies.
TEST(DescriptorHelperTest, FieldKinds)
{
    // GetFieldType takes this object along for the fields its own table cannot classify.
    SqlDataTypeUtilities utilities;
    const struct
    {
        short m_field;
        DescFieldType m_kind;
    } cases[] = {
        {SQL_DESC_CONCISE_TYPE, DESC_FIELD_SMALLINT}, {SQL_DESC_LENGTH, DESC_FIELD_ULEN},
        {SQL_DESC_OCTET_LENGTH, DESC_FIELD_LEN},     {SQL_DESC_DATA_PTR, DESC_FIELD_POINTER},
        {SQL_DESC_NAME, DESC_FIELD_STRING},           {DESC_FIELD_BUFFER_ENCODING, DESC_FIELD_INTEGER},
        {SQL_DESC_ARRAY_SIZE, DESC_FIELD_ULEN},       {SQL_DESC_BIND_TYPE, DESC_FIELD_ULEN},
        // Outside the standard table the type utilities answer: 32-bit unsigned.
        {SQL_DESC_MAXIMUM_SCALE, DESC_FIELD_UINTEGER}, {4242, DESC_FIELD_UINTEGER},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_field);
        EXPECT_EQ(c.m_kind, DescriptorHelper::GetFieldType(c.m_field, utilities));
    }
    // The standard lookup by itself only says "custom" for this field. GetFieldType goes on to ask
    // the utilities, which is why the same field is DESC_FIELD_UINTEGER in the table above.
    EXPECT_EQ(DESC_FIELD_CUSTOM, DescriptorHelper::GetStandardFieldType(SQL_DESC_MAXIMUM_SCALE));
    EXPECT_TRUE(DescriptorHelper::IsStringField(SQL_DESC_LABEL));
    EXPECT_FALSE(DescriptorHelper::IsStringField(SQL_DESC_COUNT));
    // An attribute type without a matching field kind throws instead of being given a default
    // kind.
    EXPECT_THROW(DescriptorHelper::MapToDescFieldType(static_cast<AttributeType>(1)), ErrorException);
}

// A field without a known name gives a null pointer, not an empty string, so a caller must test
// the result before printing it.
TEST(DescriptorHelperTest, FieldNamesForTheLog)
{
    EXPECT_STREQ("SQL_DESC_COUNT", GetDescFieldName(SQL_DESC_COUNT));
    EXPECT_STREQ("SQL_DESC_DATA_SOURCE_TYPE", GetDescFieldName(16385));
    EXPECT_EQ(nullptr, GetDescFieldName(DESC_FIELD_BUFFER_ENCODING));
    EXPECT_EQ(nullptr, GetDescFieldName(19));
}

// A plain type is its own verbose type and has code 0. Datetime and interval types split into
// family and code: SQL_TYPE_TIME becomes SQL_DATETIME with 2, and the older SQL_TIMESTAMP yields
// SQL_DATETIME with 3 as well.
TEST(DescriptorHelperTest, TypeNumbers)
{
    const struct
    {
        talvo_int16 m_concise;
        talvo_int16 m_type;
        talvo_int16 m_code;
    } cases[] = {
        {SQL_DOUBLE, SQL_DOUBLE, 0},        {SQL_TYPE_TIME, SQL_DATETIME, 2}, {SQL_TIMESTAMP, SQL_DATETIME, 3},
        {SQL_INTERVAL_YEAR, SQL_INTERVAL, 1}, {SQL_INTERVAL_MINUTE_TO_SECOND, SQL_INTERVAL, 13},
        {SQL_C_DEFAULT, SQL_C_DEFAULT, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_concise);
        EXPECT_EQ(c.m_type, DescriptorHelper::GetDescTypeFromConciseType(c.m_concise));
        EXPECT_EQ(c.m_code, DescriptorHelper::GetIntervalCodeFromConciseType(c.m_concise));
    }
    // The way back, from subcode to concise type. The last two lines step just outside the ranges:
    // 0 is below the first datetime code, and 14 is above the last interval code.
    EXPECT_EQ(SQL_TYPE_DATE, DescriptorHelper::GetConciseTypeForDatetimeSubcode(1));
    EXPECT_EQ(SQL_INTERVAL_MINUTE_TO_SECOND, DescriptorHelper::GetConciseTypeForIntervalSubcode(13));
    EXPECT_THROW(DescriptorHelper::GetConciseTypeForDatetimeSubcode(0), ErrorException);
    EXPECT_THROW(DescriptorHelper::GetConciseTypeForIntervalSubcode(14), ErrorException);
}

// ODBC 2 and ODBC 3 number the date and time types differently, so a type is translated to the
// numbering of the application's version. Types already in that numbering, and types such as
// SQL_INTEGER that are the same in both, pass through unchanged.
TEST(DescriptorHelperTest, DateTypesFollowTheApplicationsVersion)
{
    const struct
    {
        talvo_int16 m_type;
        talvo_uint32 m_version;
        talvo_int16 m_expected;
    } cases[] = {
        {SQL_TYPE_TIMESTAMP, SQL_OV_ODBC2, SQL_TIMESTAMP}, {SQL_TIMESTAMP, SQL_OV_ODBC3_80, SQL_TYPE_TIMESTAMP},
        {SQL_TYPE_TIMESTAMP, SQL_OV_ODBC3, SQL_TYPE_TIMESTAMP}, {SQL_DATE, SQL_OV_ODBC3, SQL_TYPE_DATE},
        {SQL_INTEGER, SQL_OV_ODBC2, SQL_INTEGER},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_expected, DescriptorHelper::AdaptConciseTypeWithOdbcVersion(c.m_type, c.m_version));
    }
    // SQL_INTEGER needs no translation, yet version 1 still throws: the version is validated
    // whatever the type is.
    EXPECT_THROW(DescriptorHelper::AdaptConciseTypeWithOdbcVersion(SQL_INTEGER, 1), ErrorException);
}
