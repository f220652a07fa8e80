// One row per SQL type code: classification, name, verbose type, subcode, column size and OLE DB type.

#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Helper names repeat those of other files of this folder's batch.
namespace SqlDataTypeUtilitiesTestScope
{

using namespace Talvo::Support;

namespace
{
std::string Narrow(const talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(ENC_UTF8);
}

struct Case
{
    talvo_int16 m_code;
    const char* m_name;
    talvo_int16 m_verboseType;
    talvo_int16 m_intervalCode;
    talvo_uint64 m_columnSize;         // signed
    talvo_uint64 m_columnSizeUnsigned;
    talvo_uint16 m_dbTypeSigned;
    talvo_uint16 m_dbTypeUnsigned;
    // C character, W wide character, B binary, A approximate, E exact, I integer, D date-time,
    // T time, V interval, L large object, G GUID, S supported.
    const char* m_classes;
};

const Case CASES[] = {
    {-11, "SQL_GUID", -11, 0, 36, 36, 72, 72, "GS"},
    {-10, "SQL_WLONGVARCHAR", -10, 0, 0, 0, 130, 130, "WLS"},
    {-9, "SQL_WVARCHAR", -9, 0, 0, 0, 130, 130, "WS"},
    {-8, "SQL_WCHAR", -8, 0, 0, 0, 130, 130, "WS"},
    {-7, "SQL_BIT", -7, 0, 1, 1, 11, 11, ""},
    {-6, "SQL_TINYINT", -6, 0, 3, 3, 16, 17, "IS"},
    {-5, "SQL_BIGINT", -5, 0, 19, 20, 20, 21, "IS"},
    {-4, "SQL_LONGVARBINARY", -4, 0, 0, 0, 128, 128, "BLS"},
    {-3, "SQL_VARBINARY", -3, 0, 0, 0, 128, 128, "BS"},
    {-2, "SQL_BINARY", -2, 0, 0, 0, 128, 128, "BS"},
    {-1, "SQL_LONGVARCHAR", -1, 0, 0, 0, 129, 129, "CLS"},
    {1, "SQL_CHAR", 1, 0, 0, 0, 129, 129, "CS"},
    {2, "SQL_NUMERIC", 2, 0, 0, 0, 131, 131, "ES"},
    {3, "SQL_DECIMAL", 3, 0, 0, 0, 14, 14, "ES"},
    {4, "SQL_INTEGER", 4, 0, 10, 10, 3, 19, "IS"},
    {5, "SQL_SMALLINT", 5, 0, 5, 5, 2, 18, "IS"},
    {6, "SQL_FLOAT", 6, 0, 0, 0, 4, 4, "AS"},
    {7, "SQL_REAL", 7, 0, 7, 7, 4, 4, "AS"},
    {8, "SQL_DOUBLE", 8, 0, 15, 15, 5, 5, "AS"},
    {9, "SQL_DATE", 9, 1, 10, 10, 133, 133, "DS"},
    {10, "SQL_TIME", 9, 2, 0, 0, 134, 134, "DTS"},
    {11, "SQL_TIMESTAMP", 9, 3, 0, 0, 135, 135, "DTS"},
    {12, "SQL_VARCHAR", 12, 0, 0, 0, 129, 129, "CS"},
    {91, "SQL_TYPE_DATE", 9, 1, 10, 10, 133, 133, "DS"},
    {92, "SQL_TYPE_TIME", 9, 2, 0, 0, 134, 134, "DTS"},
    {93, "SQL_TYPE_TIMESTAMP", 9, 3, 0, 0, 135, 135, "DTS"},
    {101, "SQL_INTERVAL_YEAR", 10, 1, 2, 2, 3, 3, "VS"},
    {102, "SQL_INTERVAL_MONTH", 10, 2, 2, 2, 3, 3, "VS"},
    {103, "SQL_INTERVAL_DAY", 10, 3, 2, 2, 3, 3, "VS"},
    {104, "SQL_INTERVAL_HOUR", 10, 4, 2, 2, 3, 3, "VS"},
    {105, "SQL_INTERVAL_MINUTE", 10, 5, 2, 2, 3, 3, "VS"},
    {106, "SQL_INTERVAL_SECOND", 10, 6, 9, 9, 129, 129, "VS"},
    {107, "SQL_INTERVAL_YEAR_TO_MONTH", 10, 7, 5, 5, 129, 129, "VS"},
    {108, "SQL_INTERVAL_DAY_TO_HOUR", 10, 8, 5, 5, 129, 129, "VS"},
    {109, "SQL_INTERVAL_DAY_TO_MINUTE", 10, 9, 8, 8, 129, 129, "VS"},
    {110, "SQL_INTERVAL_DAY_TO_SECOND", 10, 10, 18, 18, 129, 129, "VS"},
    {111, "SQL_INTERVAL_HOUR_TO_MINUTE", 10, 11, 5, 5, 129, 129, "VS"},
    {112, "SQL_INTERVAL_HOUR_TO_SECOND", 10, 12, 15, 15, 129, 129, "VS"},
    {113, "SQL_INTERVAL_MINUTE_TO_SECOND", 10, 13, 12, 12, 129, 129, "VS"},
    // Codes without a standard type.
    {0, "UNKNOWN", 0, 0, 0, 0, 0, 0, ""},
    {14, "UNKNOWN", 14, 0, 0, 0, 0, 0, ""},
    {-28, "UNKNOWN", -28, 0, 0, 0, 0, 0, ""},
    {99, "UNKNOWN", 99, 0, 0, 0, 0, 0, ""},
    {100, "UNKNOWN", 100, 0, 0, 0, 0, 0, ""},
    {114, "UNKNOWN", 114, 0, 0, 0, 0, 0, ""},
};

bool Has(const Case& in_case, char in_class)
{
    return nullptr != std::strchr(in_case.m_classes, in_class);
}

TEST(SqlDataTypeUtilitiesTest, PerSqlTypeCode)
{
    const SqlDataTypeUtilities utilities;
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.m_code);
        EXPECT_EQ(c.m_name, Narrow(utilities.GetStringForSqlType(c.m_code)));
        EXPECT_EQ(c.m_verboseType, SqlDataTypeUtilities::GetVerboseTypeFromConciseType(c.m_code));
        EXPECT_EQ(c.m_intervalCode, SqlDataTypeUtilities::GetIntervalCodeFromConciseType(c.m_code));
        EXPECT_EQ(c.m_columnSize, utilities.GetColumnSizeForSqlType(c.m_code, false));
        EXPECT_EQ(c.m_columnSizeUnsigned, utilities.GetColumnSizeForSqlType(c.m_code, true));
        EXPECT_EQ(c.m_dbTypeSigned, SqlDataTypeUtilities::GetDBTYPEForSQLType(c.m_code, true));
        EXPECT_EQ(c.m_dbTypeUnsigned, SqlDataTypeUtilities::GetDBTYPEForSQLType(c.m_code, false));

        EXPECT_EQ(Has(c, 'C'), utilities.IsCharacterType(c.m_code));
        EXPECT_EQ(Has(c, 'W'), utilities.IsWideCharacterType(c.m_code));
        EXPECT_EQ(Has(c, 'B'), utilities.IsBinaryType(c.m_code));
        EXPECT_EQ(Has(c, 'A'), utilities.IsApproximateNumericType(c.m_code));
        EXPECT_EQ(Has(c, 'E'), utilities.IsExactNumericType(c.m_code));
        EXPECT_EQ(Has(c, 'I'), utilities.IsIntegerType(c.m_code));
        EXPECT_EQ(Has(c, 'D'), utilities.IsDatetimeType(c.m_code));
        EXPECT_EQ(Has(c, 'T'), utilities.IsTimeType(c.m_code));
        EXPECT_EQ(Has(c, 'V'), utilities.IsIntervalType(c.m_code));
        EXPECT_EQ(Has(c, 'L'), utilities.IsLOBType(c.m_code));
        EXPECT_EQ(Has(c, 'G'), utilities.IsGUIDType(c.m_code));
        EXPECT_EQ(Has(c, 'S'), utilities.IsSupportedType(c.m_code));
        EXPECT_EQ(Has(c, 'C') || Has(c, 'W'), utilities.IsAnyCharacterType(c.m_code));
        EXPECT_EQ(Has(c, 'C') || Has(c, 'W') || Has(c, 'B'), utilities.IsCharacterOrBinaryType(c.m_code));
        EXPECT_EQ(Has(c, 'A') || Has(c, 'E') || Has(c, 'I'), utilities.IsNumericType(c.m_code));
        EXPECT_FALSE(utilities.IsSupportedCustomType(c.m_code));
        EXPECT_FALSE(utilities.IsSupportedCustomMetadataField(c.m_code, 1));
    }
    EXPECT_EQ(ATTR_UINT32, utilities.GetCustomMetadataFieldType(1));
}

TEST(SqlDataTypeUtilitiesTest, NameMapHoldsEveryNamedCodeOnce)
{
    const SqlDataTypeUtilities utilities;
    size_t named = 0;
    for (const Case& c : CASES)
    {
        if (0 != std::strcmp("UNKNOWN", c.m_name))
        {
            ++named;
            const auto found = utilities.GetSqlTypeMap().find(talvo_wstring(c.m_name));
            ASSERT_NE(utilities.GetSqlTypeMap().end(), found) << c.m_name;
            EXPECT_EQ(c.m_code, found->second) << c.m_name;
        }
    }
    EXPECT_EQ(named, utilities.GetSqlTypeMap().size());
}

TEST(SqlDataTypeUtilitiesTest, StringForTDWTypeNamesOnlySqlIdentifiers)
{
    const SqlDataTypeUtilities utilities;
    const struct
    {
        talvo_int32 m_value;
        const char* m_name;
    } cases[] = {
        {39, "TDW_SQL_CHAR"},
        {51, "TDW_SQL_STINYINT"},
        {72, "TDW_SQL_INTERVAL_MINUTE"},
        {78, "TDW_SQL_GUID"},
        {79, "TDW_SQL_NOTYPE"},
        {80, "TDW_SQL_CUSTOM"},
        {5, "TDW_SQL_NOTYPE"},
        {38, "TDW_SQL_NOTYPE"},
        {81, "TDW_SQL_NOTYPE"},
        {-1, "TDW_SQL_NOTYPE"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_name, Narrow(utilities.GetStringForTDWType(static_cast<TDWType>(c.m_value)))) << c.m_value;
    }
}

// A data store that treats code 14 as one more character type.
class WithExtraCharacterType : public SqlDataTypeUtilities
{
public:
    bool IsCharacterType(talvo_int16 in_sqlType) const override
    {
        return (14 == in_sqlType) || SqlDataTypeUtilities::IsCharacterType(in_sqlType);
    }
};

TEST(SqlDataTypeUtilitiesTest, CompositesFollowOverriddenPredicates)
{
    const WithExtraCharacterType utilities;
    EXPECT_TRUE(utilities.IsAnyCharacterType(14));
    EXPECT_TRUE(utilities.IsCharacterOrBinaryType(14));
    EXPECT_TRUE(utilities.IsSupportedType(14));
    EXPECT_FALSE(utilities.IsSupportedType(15));
}
}
}
