// Type-conversion information: code tables, default C types and the names in conversion errors.

#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "TypeFrameworkTestHelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

// The file's own names, apart from the other test files of its unity batch.
namespace TypeConversionInfoTestScope
{

using namespace Talvo::Support;
using TypeTest::ExpectError;
using TypeTest::Narrow;

namespace
{
// Every supported code of the two tables; everything else in -28..113 maps to 79 on both sides.
const std::map<talvo_int16, talvo_int32> SQL_TABLE = {
    {-11, 78}, {-10, 44}, {-9, 43}, {-8, 42}, {-7, 45}, {-6, 52}, {-5, 57}, {-4, 48}, {-3, 47},
    {-2, 46},  {-1, 41},  {1, 39},  {2, 49},  {3, 50},  {4, 55},  {5, 53},  {6, 60},  {7, 59},
    {8, 61},   {9, 62},   {10, 63}, {11, 64}, {12, 40}, {91, 62}, {92, 63}, {93, 64}, {101, 76},
    {102, 74}, {103, 65}, {104, 69}, {105, 72}, {106, 75}, {107, 77}, {108, 66}, {109, 67}, {110, 68},
    {111, 70}, {112, 71}, {113, 73},
};
// Several codes share a type: 4 and -16 both give 13, 5 and -15 both give 10, and the older date
// code 9 gives 18 just like 91. Types 7, 12 and 15 are therefore never returned for a C code.
// Interval codes do not follow the type order (102 is 30, 103 is 21), so no fixed offset can
// replace the table.
const std::map<talvo_int16, talvo_int32> C_TABLE = {
    {-28, 6},  {-27, 9},  {-26, 5},  {-25, 8},  {-18, 14}, {-17, 11}, {-16, 13}, {-15, 10}, {-11, 34},
    {-8, 2},   {-7, 1},   {-6, 6},   {-2, 3},   {1, 0},    {2, 4},    {4, 13},   {5, 10},   {7, 16},
    {8, 17},   {9, 18},   {10, 19},  {11, 20},  {91, 18},  {92, 19},  {93, 20},  {99, 35},  {101, 32},
    {102, 30}, {103, 21}, {104, 25}, {105, 28}, {106, 31}, {107, 33}, {108, 22}, {109, 23}, {110, 24},
    {111, 26}, {112, 27}, {113, 29},
};

// Gives each test its own utilities and factories, so these tests do not need the process-wide
// utilities instance.
class TypeConversionInfoTest : public ::testing::Test
{
protected:
    TypeConversionInfoTest() :
        m_info(&m_cUtilities, &m_sqlUtilities, nullptr),
        m_sqlFactory(&m_sqlUtilities, ENC_UTF8, ENC_UTF16_LE)
    {
        // Unlike the SQL factory, this one gets its utilities through a setter, which has to run
        // before a test asks it for metadata.
        m_cFactory.SetSqlCDataTypeUtilities(&m_cUtilities);
    }

    // The utilities come first because the members below receive their addresses: members are
    // built in this order and destroyed in reverse, so the pointers stay valid throughout.
    SqlCDataTypeUtilities m_cUtilities;
    SqlDataTypeUtilities m_sqlUtilities;
    TypeConversionInfo m_info;
    SqlTypeMetadataFactory m_sqlFactory;
    SqlCTypeMetadataFactory m_cFactory;
};

TEST_F(TypeConversionInfoTest, CodeTables)
{
    // The range runs from the lowest C code to the highest code of both tables, so gaps such as 0
    // or 94 are visited too. An unknown C code also yields 79, the SQL "no type" value, and not
    // 38.
    for (talvo_int16 code = -28; code <= 113; ++code)
    {
        SCOPED_TRACE(code);
        const auto sql = SQL_TABLE.find(code);
        const auto c = C_TABLE.find(code);
        const talvo_int32 sqlType = (SQL_TABLE.end() == sql) ? 79 : sql->second;
        const talvo_int32 cType = (C_TABLE.end() == c) ? 79 : c->second;
        EXPECT_EQ(sqlType, m_info.GetTDWTypeForSqlType(code));
        EXPECT_EQ(cType, m_info.GetTDWTypeForCType(code));
        // Support for SQL codes below -11, the lowest one in SQL_TABLE, is covered by the custom
        // hook test.
        if (code >= -11)
        {
            EXPECT_EQ(79 != sqlType, m_info.IsSupportedSQLType(code));
        }
        EXPECT_EQ(79 != cType, m_info.IsSupportedCType(code));
    }
    // -29 and 114 lie just past the two ends, where an off-by-one in a range check would show.
    for (talvo_int16 code : {-29, 114, 200, -100})
    {
        EXPECT_EQ(TDW_SQL_NOTYPE, m_info.GetTDWTypeForSqlType(code)) << code;
        EXPECT_EQ(TDW_SQL_NOTYPE, m_info.GetTDWTypeForCType(code)) << code;
        EXPECT_FALSE(m_info.IsSupportedCType(code)) << code;
    }
}

// Utilities of a data store with its own SQL type -28 and C type 16384.
class CustomSqlUtilities : public SqlDataTypeUtilities
{
public:
    bool IsSupportedCustomType(talvo_int16 in_sqlType) const override { return -28 == in_sqlType; }
};
class CustomCUtilities : public SqlCDataTypeUtilities
{
public:
    bool IsSupportedCustomType(talvo_int16 in_cType) const override { return 16384 == in_cType; }
};

TEST_F(TypeConversionInfoTest, CodesOutsideTheTablesAskTheCustomHooks)
{
    // -28 is a known C code but not a known SQL code, so on the SQL side it is free for a data
    // store to claim.
    EXPECT_FALSE(m_info.IsSupportedSQLType(-28));
    EXPECT_FALSE(m_info.IsSupportedSQLType(0));
    EXPECT_TRUE(m_info.IsSupportedSQLType(-7));
    EXPECT_FALSE(m_info.IsSupportedCType(16384));

    CustomSqlUtilities sqlUtilities;
    CustomCUtilities cUtilities;
    // The utilities are locals passed by address: the object must not delete them, and they have
    // to outlive it.
    const TypeConversionInfo custom(&cUtilities, &sqlUtilities, nullptr);
    EXPECT_TRUE(custom.IsSupportedSQLType(-28));
    EXPECT_FALSE(custom.IsSupportedSQLType(-12));
    EXPECT_TRUE(custom.IsSupportedCType(16384));
    EXPECT_FALSE(custom.IsSupportedCType(16385));
    // The hook is asked about codes below the table as well, and its refusal stands.
    EXPECT_FALSE(custom.IsSupportedCType(-29));
}

TEST_F(TypeConversionInfoTest, DefaultCTypes)
{
    // Each row is an SQL type and its default C type. Types 49 and 50, the exact numerics with
    // codes 2 and 3, default to character data, and the custom type 80 to binary. From 65 to 78
    // the default is the SQL type minus 44, for example 65 to 21.
    const talvo_int32 expected[][2] = {
        {39, 0},  {40, 0},  {41, 0},  {42, 2},  {43, 2},  {44, 2},  {45, 1},  {46, 3},  {47, 3},
        {48, 3},  {49, 0},  {50, 0},  {51, 5},  {52, 6},  {53, 10}, {54, 11}, {55, 13}, {56, 14},
        {57, 8},  {58, 9},  {59, 16}, {60, 17}, {61, 17}, {62, 18}, {63, 19}, {64, 20}, {65, 21},
        {66, 22}, {67, 23}, {68, 24}, {69, 25}, {70, 26}, {71, 27}, {72, 28}, {73, 29}, {74, 30},
        {75, 31}, {76, 32}, {77, 33}, {78, 34}, {80, 3},
    };
    for (const auto& row : expected)
    {
        EXPECT_EQ(row[1], TypeConversionInfo::GetCDefaultType(static_cast<TDWType>(row[0]))) << row[0];
        EXPECT_TRUE(TypeConversionInfo::IsSqlType(static_cast<TDWType>(row[0])));
    }
    // Refused are the SQL "no type" value, C types, and numbers on either side of the enum; none
    // of them falls back to some default.
    for (talvo_int32 noDefault : {79, 0, 5, 38, 81, -1})
    {
        SCOPED_TRACE(noDefault);
        ExpectError<InvalidArgumentException>(
            [&] { TypeConversionInfo::GetCDefaultType(static_cast<TDWType>(noDefault)); }, "InvalidArgumentParam",
            {"in_srcTDWType", "TypedDataWrapper/TypeConversionInfo", "*"});
    }
    EXPECT_FALSE(TypeConversionInfo::IsSqlType(TDW_C_NOTYPE));
}

TEST_F(TypeConversionInfoTest, SqlTypeForTDWType)
{
    // The position is the type value. This is not a strict inverse of the code table: C code 9
    // maps to type 18, which comes back as 91. The last three types have no code and give 0.
    const talvo_int16 cCodes[] = {1,   -7,  -8,  -2,  2,   -26, -28, -6,  -25, -27, -15, -17, 5,
                                  -16, -18, 4,   7,   8,   91,  92,  93,  103, 108, 109, 110, 104,
                                  111, 112, 105, 113, 102, 106, 101, 107, -11, 99,  0,   0,   0};
    for (talvo_int32 t = 0; t <= 38; ++t)
    {
        EXPECT_EQ(cCodes[t], TypeConversionInfo::GetSqlTypeForTDWType(static_cast<TDWType>(t))) << t;
    }
    // Signed and unsigned integers share a code, as 55 and 56 both give 4, so signedness cannot be
    // recovered from the result.
    const talvo_int16 sqlCodes[] = {1, 12, -1, -8, -9, -10, -7, -2, -3, -4, 2, 3, -6, -6, 5, 5, 4, 4, -5, -5, 7, 6, 8, 91, 92, 93};
    for (talvo_int32 t = 39; t <= 64; ++t)
    {
        EXPECT_EQ(sqlCodes[t - 39], TypeConversionInfo::GetSqlTypeForTDWType(static_cast<TDWType>(t))) << t;
    }
    // SQL interval types give 0 here, while their C counterparts return a real code: 21 gives 103
    // but 65 gives 0.
    for (talvo_int32 t = 65; t <= 77; ++t)
    {
        EXPECT_EQ(0, TypeConversionInfo::GetSqlTypeForTDWType(static_cast<TDWType>(t))) << t;
    }
    EXPECT_EQ(-11, TypeConversionInfo::GetSqlTypeForTDWType(TDW_SQL_GUID));
    EXPECT_EQ(0, TypeConversionInfo::GetSqlTypeForTDWType(TDW_SQL_NOTYPE));
    EXPECT_EQ(0, TypeConversionInfo::GetSqlTypeForTDWType(TDW_SQL_CUSTOM));
    // A number outside the enum gives 0 and does not throw, in contrast to GetCDefaultType.
    EXPECT_EQ(0, TypeConversionInfo::GetSqlTypeForTDWType(static_cast<TDWType>(500)));
}

TEST_F(TypeConversionInfoTest, NamesOfCMetadata)
{
    const struct
    {
        talvo_int16 m_cType;
        const char* m_name;
    } cases[] = {
        {1, "SQL_C_CHAR"},
        {-16, "SQL_C_SLONG"},
        {4, "SQL_C_SLONG"},   // the plain code takes the signed identifier
        {-6, "SQL_C_STINYINT"},
        {-28, "SQL_C_UTINYINT"},
        {9, "SQL_C_TYPE_DATE"},
        {113, "SQL_C_INTERVAL_MINUTE_TO_SECOND"},
        {107, "SQL_C_INTERVAL_YEAR_TO_MONTH"},
        {-11, "SQL_C_GUID"},
        {99, "SQL_C_DEFAULT"},
    };
    for (const auto& c : cases)
    {
        // The factory fills in the type belonging to the code, and the name is taken from that
        // type. Metadata built directly, as below, needs SetTDWType first.
        AutoPtr<SqlCTypeMetadata> m = m_cFactory.CreateNewSqlCTypeMetadata(c.m_cType);
        EXPECT_EQ(c.m_name, Narrow(m_info.GetNameStringForTypeMetadata(m.Get()))) << c.m_cType;
    }

    SqlCTypeMetadata xml(0);
    xml.SetTDWType(TDW_C_XML);
    EXPECT_EQ("SQL_C_XML", Narrow(m_info.GetNameStringForTypeMetadata(&xml)));
    SqlCTypeMetadata custom(16500);
    // A custom C type has no standard name, so its numeric code is printed instead.
    custom.SetTDWType(TDW_C_CUSTOM);
    EXPECT_EQ("16500", Narrow(m_info.GetNameStringForTypeMetadata(&custom)));
    const SqlCTypeMetadata untyped(1); // no defaults applied: TDW_C_NOTYPE
    EXPECT_EQ("UNKNOWN", Narrow(m_info.GetNameStringForTypeMetadata(&untyped)));
    EXPECT_THROW(m_info.GetNameStringForTypeMetadata(nullptr), std::runtime_error);
}

TEST_F(TypeConversionInfoTest, NamesOfSqlMetadata)
{
    // Signedness does not change the name: code 4 is SQL_INTEGER either way. Older codes take the
    // newer name, so 9 prints as SQL_TYPE_DATE.
    const struct
    {
        talvo_int16 m_sqlType;
        bool m_isUnsigned;
        const char* m_name;
    } cases[] = {
        {4, true, "SQL_INTEGER"},
        {4, false, "SQL_INTEGER"},
        {-6, true, "SQL_TINYINT"},
        {-5, true, "SQL_BIGINT"},
        {9, false, "SQL_TYPE_DATE"},
        {11, false, "SQL_TYPE_TIMESTAMP"},
        {105, false, "SQL_INTERVAL_MINUTE"},
        {-10, false, "SQL_WLONGVARCHAR"},
        {-11, false, "SQL_GUID"},
        {0, false, "SQL_NOTYPE"},
    };
    for (const auto& c : cases)
    {
        AutoPtr<SqlTypeMetadata> m = m_sqlFactory.CreateNewSqlTypeMetadata(c.m_sqlType, c.m_isUnsigned);
        EXPECT_EQ(c.m_name, Narrow(m_info.GetNameStringForTypeMetadata(m.Get()))) << c.m_sqlType;
    }

    // A data store's variant without a standard identifier names itself.
    AutoPtr<SqlTypeMetadata> variant = m_sqlFactory.CreateNewSqlTypeMetadata(0);
    // The code stays 0, which gives SQL_NOTYPE in the table above; the user data type and type
    // name set here make the difference.
    variant->SetUserDataType(2);
    variant->SetTypeName(talvo_wstring("STRUCT"));
    EXPECT_EQ("STRUCT", Narrow(m_info.GetNameStringForTypeMetadata(variant.Get())));

    AutoPtr<SqlTypeMetadata> custom = m_sqlFactory.CreateNewSqlTypeMetadata(12);
    // On the SQL side the code decides: marking the metadata as custom still leaves 12 as
    // SQL_VARCHAR, and only the unknown code 200 turns it into UNKNOWN.
    custom->SetTDWType(TDW_SQL_CUSTOM);
    EXPECT_EQ("SQL_VARCHAR", Narrow(m_info.GetNameStringForTypeMetadata(custom.Get())));
    custom->SetSqlType(200);
    EXPECT_EQ("UNKNOWN", Narrow(m_info.GetNameStringForTypeMetadata(custom.Get())));
}

TEST(TypeConversionInfoDefaultTest, ProcessWideInstanceNeedsProcessWideUtilitiesOnlyForHooks)
{
    const TypeConversionInfo& info = GetDefaultTypeConversionInfo();
    // Code 12 is in the built-in table, so the answer needs no utilities instance.
    EXPECT_TRUE(info.IsSupportedSQLType(12));
    EXPECT_EQ(TDW_SQL_VARCHAR, info.GetTDWTypeForSqlType(12));
    // This also requires that no earlier test left an instance behind.
    EXPECT_FALSE(SqlDataTypeUtilitiesSingleton::HasInstance());
    // 500 is outside the table, so the hook has to be asked, and without an instance that throws.
    EXPECT_THROW(info.IsSupportedSQLType(500), std::runtime_error);

    // The reference was obtained before this instance existed, yet the next call finds it: the
    // utilities are looked up at call time.
    SqlDataTypeUtilitiesSingleton::SetInstance(new SqlDataTypeUtilities());
    EXPECT_FALSE(info.IsSupportedSQLType(500));
    // Removing the instance restores the state that the check above depends on when the tests are
    // repeated in one process.
    SqlDataTypeUtilitiesSingleton::DeleteInstance();
}
}
}  // namespace TypeConversionInfoTestScope
