// SQL type metadata: the standard defaults of every SQL type code and how they follow changes of
// precision, scale, sign and type.

#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "TypeFrameworkTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

// Helper names repeat those of other files of this folder's batch.
namespace SqlTypeMetadataTestScope
{

using namespace Talvo::Support;
using TypeTest::ExpectError;
using TypeTest::Narrow;

namespace
{
// Equals 2^63 - 1, the cap that OctetLengthOfCharacterAndBinaryTypes expects from GetOctetLength
// when length times bytes per unit would go beyond it.
const talvo_uint64 MAX_SIGNED_64 = 9223372036854775807ULL;

// Stands in for a conversion settings provider. Only the leading-zero answer can vary, because
// ExactNumericSizesFollowPrecisionScaleAndFlag drives it; the other answers are fixed at false.
class FlagsSource : public IConversionFlagsSource
{
public:
    bool ShouldNumericToStringKeepLeadingZero() override { return m_keepLeadingZero; }
    bool ShouldNumericToStringTruncateZero() override { return false; }
    bool IsPaddingIntervalLeadingField() override { return false; }
    bool IsKeepTimestampZeroFraction() override { return false; }
    bool IsKeepTimeZeroFraction() override { return false; }

    // Public so that a test can flip it after the source has been associated with a factory.
    bool m_keepLeadingZero = false;
};

class SqlTypeMetadataTest : public ::testing::Test
{
protected:
    // The two encodings differ on purpose: a wide type that took the character encoding by mistake
    // would show up in the encoding, octet length and alignment checks.
    SqlTypeMetadataTest() : m_factory(&m_utilities, ENC_UTF8, ENC_UTF16_LE) {}

    // The sign request defaults to signed, yet it does not settle the outcome for each type:
    // Make(12) gives metadata that reports unsigned, as the DEFAULTS table records.
    AutoPtr<SqlTypeMetadata> Make(talvo_int16 in_sqlType, bool in_isUnsigned = false)
    {
        return m_factory.CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned, TDW_BUFFER_OWNED);
    }

    // Declared before m_factory, which receives its address. Members are destroyed in reverse
    // order, so the factory goes first and never outlives the utilities it points to.
    SqlDataTypeUtilities m_utilities;
    SqlTypeMetadataFactory m_factory;
};

// One row of expected values for metadata fresh from the factory with a signed request and owned
// buffers. The fields are filled by position, so a new field has to be added to each row of
// DEFAULTS at the same place.
struct DefaultsCase
{
    // Several codes may share one TDW type: 9 and 91 both give TDW_SQL_TYPE_DATE but keep their
    // own code and type name.
    talvo_int16 m_sqlType;
    TDWType m_tdwType;
    const char* m_typeName;
    // Differs from m_typeName only for the integer types, where it carries the sign: code 4 is
    // INTEGER with the local name SINTEGER.
    const char* m_localTypeName;
    // A quote for character and date-time types and 0x for binary ones. The binary suffix stays
    // empty, so prefix and suffix need separate columns.
    const char* m_prefix;
    const char* m_suffix;
    // False only for the exact, approximate and integer numeric rows. Types without a sign, such
    // as VARCHAR or DATE, report true although the request was for signed.
    bool m_isUnsigned;
    // C character, W wide, B binary, A approximate, E exact, I integer, D date-time, T time,
    // V interval, L large object.
    const char* m_flags;
    // Character, binary and no-type rows start at 1, the rest at 0.
    talvo_uint64 m_length;
    // Counts characters or digits without the sign. TIMESTAMP gives 19 for date and time, 1 for
    // the point and 6 fraction digits, so 26.
    talvo_uint64 m_columnSize;
    // Adds what the printed form needs: a signed TINYINT has 3 digits and a sign, so 4, and a
    // binary byte prints as 2 hex digits.
    talvo_uint64 m_displaySize;
    // Not the same as the native size in each row: SBIGINT has 20 here, equal to its display size,
    // while INTEGER has 4. NUMERIC takes 38 digits plus 2, so 40, but DECIMAL has a flat 136.
    talvo_uint64 m_octetLength;
    // Its unit depends on the type: decimal digits for exact and integer types, binary digits for
    // approximate ones (REAL has 24 here but a column size of 7), and fraction digits for
    // timestamps and intervals with seconds.
    talvo_int16 m_precision;
    // Digits of the leading interval field. INTERVAL_SECOND starts with 2 here and 6 fraction
    // digits, which gives its column size of 2 + 1 + 6 = 9.
    talvo_int32 m_intervalPrecision;
    // Tells in which base m_precision counts: 10 for exact and integer types, 2 for approximate
    // ones, 0 where the notion does not apply.
    talvo_int32 m_radix;
    talvo_uint32 m_alignment;
};

// Character types are UTF-8 and wide ones UTF-16LE in the fixture, so a wide character of
// length 1 takes 2 bytes.
const DefaultsCase DEFAULTS[] = {
    {0, TDW_SQL_NOTYPE, "", "", "", "", true, "", 1, 0, 0, 0, 1, 0, 0, 16},
    {1, TDW_SQL_CHAR, "CHAR", "CHAR", "'", "'", true, "C", 1, 1, 1, 1, 0, 0, 0, 1},
    {12, TDW_SQL_VARCHAR, "VARCHAR", "VARCHAR", "'", "'", true, "C", 1, 1, 1, 1, 0, 0, 0, 1},
    {-1, TDW_SQL_LONGVARCHAR, "LONGVARCHAR", "LONGVARCHAR", "'", "'", true, "CL", 1, 1, 1, 1, 0, 0, 0, 1},
    {-8, TDW_SQL_WCHAR, "WCHAR", "WCHAR", "'", "'", true, "W", 1, 1, 1, 2, 0, 0, 0, 2},
    {-9, TDW_SQL_WVARCHAR, "WVARCHAR", "WVARCHAR", "'", "'", true, "W", 1, 1, 1, 2, 0, 0, 0, 2},
    {-10, TDW_SQL_WLONGVARCHAR, "WLONGVARCHAR", "WLONGVARCHAR", "'", "'", true, "WL", 1, 1, 1, 2, 0, 0, 0, 2},
    {-7, TDW_SQL_BIT, "BIT", "BIT", "", "", true, "", 0, 1, 1, 1, 1, 0, 0, 1},
    {-2, TDW_SQL_BINARY, "BINARY", "BINARY", "0x", "", true, "B", 1, 1, 2, 1, 0, 0, 0, 1},
    {-3, TDW_SQL_VARBINARY, "VARBINARY", "VARBINARY", "0x", "", true, "B", 1, 1, 2, 1, 0, 0, 0, 1},
    {-4, TDW_SQL_LONGVARBINARY, "LONGVARBINARY", "LONGVARBINARY", "0x", "", true, "BL", 1, 1, 2, 1, 0, 0, 0, 1},
    {2, TDW_SQL_NUMERIC, "NUMERIC", "NUMERIC", "", "", false, "E", 0, 38, 40, 40, 38, 0, 10, 4},
    {3, TDW_SQL_DECIMAL, "DECIMAL", "DECIMAL", "", "", false, "E", 0, 38, 136, 136, 38, 0, 10, 4},
    {-6, TDW_SQL_STINYINT, "TINYINT", "STINYINT", "", "", false, "I", 0, 3, 4, 1, 3, 0, 10, 1},
    {5, TDW_SQL_SSMALLINT, "SMALLINT", "SSMALLINT", "", "", false, "I", 0, 5, 6, 2, 5, 0, 10, 2},
    {4, TDW_SQL_SINTEGER, "INTEGER", "SINTEGER", "", "", false, "I", 0, 10, 11, 4, 10, 0, 10, 4},
    {-5, TDW_SQL_SBIGINT, "BIGINT", "SBIGINT", "", "", false, "I", 0, 19, 20, 20, 19, 0, 10, 8},
    {7, TDW_SQL_REAL, "REAL", "REAL", "", "", false, "A", 0, 7, 14, 4, 24, 0, 2, 4},
    {6, TDW_SQL_FLOAT, "FLOAT", "FLOAT", "", "", false, "A", 0, 15, 24, 8, 53, 0, 2, 8},
    {8, TDW_SQL_DOUBLE, "DOUBLE", "DOUBLE", "", "", false, "A", 0, 15, 24, 8, 53, 0, 2, 8},
    {9, TDW_SQL_TYPE_DATE, "DATE", "DATE", "'", "'", true, "D", 0, 10, 10, 6, 0, 0, 0, 2},
    {91, TDW_SQL_TYPE_DATE, "TYPE_DATE", "TYPE_DATE", "'", "'", true, "D", 0, 10, 10, 6, 0, 0, 0, 2},
    {10, TDW_SQL_TYPE_TIME, "TIME", "TIME", "'", "'", true, "DT", 0, 8, 8, 6, 0, 0, 0, 4},
    {92, TDW_SQL_TYPE_TIME, "TYPE_TIME", "TYPE_TIME", "'", "'", true, "DT", 0, 8, 8, 6, 0, 0, 0, 4},
    {11, TDW_SQL_TYPE_TIMESTAMP, "TIMESTAMP", "TIMESTAMP", "'", "'", true, "DT", 0, 26, 26, 16, 6, 0, 0, 4},
    {93, TDW_SQL_TYPE_TIMESTAMP, "TYPE_TIMESTAMP", "TYPE_TIMESTAMP", "'", "'", true, "DT", 0, 26, 26, 16, 6, 0, 0, 4},
    {101, TDW_SQL_INTERVAL_YEAR, "INTERVAL_YEAR", "INTERVAL_YEAR", "", "", true, "V", 0, 2, 3, 34, 0, 2, 0, 4},
    {102, TDW_SQL_INTERVAL_MONTH, "INTERVAL_MONTH", "INTERVAL_MONTH", "", "", true, "V", 0, 2, 3, 34, 0, 2, 0, 4},
    {103, TDW_SQL_INTERVAL_DAY, "INTERVAL_DAY", "INTERVAL_DAY", "", "", true, "V", 0, 2, 3, 34, 0, 2, 0, 4},
    {104, TDW_SQL_INTERVAL_HOUR, "INTERVAL_HOUR", "INTERVAL_HOUR", "", "", true, "V", 0, 2, 3, 34, 0, 2, 0, 4},
    {105, TDW_SQL_INTERVAL_MINUTE, "INTERVAL_MINUTE", "INTERVAL_MINUTE", "", "", true, "V", 0, 2, 3, 34, 0, 2, 0, 4},
    {106, TDW_SQL_INTERVAL_SECOND, "INTERVAL_SECOND", "INTERVAL_SECOND", "", "", true, "V", 0, 9, 10, 34, 6, 2, 0, 4},
    {107, TDW_SQL_INTERVAL_YEAR_TO_MONTH, "INTERVAL_YEAR_TO_MONTH", "INTERVAL_YEAR_TO_MONTH", "", "", true, "V", 0, 5, 6, 34, 0, 2, 0, 4},
    {108, TDW_SQL_INTERVAL_DAY_TO_HOUR, "INTERVAL_DAY_TO_HOUR", "INTERVAL_DAY_TO_HOUR", "", "", true, "V", 0, 5, 6, 34, 0, 2, 0, 4},
    {109, TDW_SQL_INTERVAL_DAY_TO_MINUTE, "INTERVAL_DAY_TO_MINUTE", "INTERVAL_DAY_TO_MINUTE", "", "", true, "V", 0, 8, 9, 34, 0, 2, 0, 4},
    {110, TDW_SQL_INTERVAL_DAY_TO_SECOND, "INTERVAL_DAY_TO_SECOND", "INTERVAL_DAY_TO_SECOND", "", "", true, "V", 0, 18, 19, 34, 6, 2, 0, 4},
    {111, TDW_SQL_INTERVAL_HOUR_TO_MINUTE, "INTERVAL_HOUR_TO_MINUTE", "INTERVAL_HOUR_TO_MINUTE", "", "", true, "V", 0, 5, 6, 34, 0, 2, 0, 4},
    {112, TDW_SQL_INTERVAL_HOUR_TO_SECOND, "INTERVAL_HOUR_TO_SECOND", "INTERVAL_HOUR_TO_SECOND", "", "", true, "V", 0, 15, 16, 34, 6, 2, 0, 4},
    {113, TDW_SQL_INTERVAL_MINUTE_TO_SECOND, "INTERVAL_MINUTE_TO_SECOND", "INTERVAL_MINUTE_TO_SECOND", "", "", true, "V", 0, 12, 13, 34, 6, 2, 0, 4},
    {-11, TDW_SQL_GUID, "GUID", "GUID", "", "", true, "", 0, 36, 36, 16, 0, 0, 0, 4},
};

// Looks up one letter in the row's flag string. An empty string yields false for each letter, so
// such a row expects all the type predicates to be false. Passing the null character would match
// the terminator and return true.
bool Has(const DefaultsCase& in_case, char in_flag)
{
    return nullptr != std::strchr(in_case.m_flags, in_flag);
}

// Walks the table and compares each getter of new metadata with its row. Values that are the same
// for all rows, such as scale 0 and data type version 1, are written into the checks instead of
// the table.
TEST_F(SqlTypeMetadataTest, StandardDefaultsPerSqlType)
{
    for (const DefaultsCase& c : DEFAULTS)
    {
        // The checks below share their lines for all rows, so without the trace a failure would
        // not tell which SQL type it belongs to.
        SCOPED_TRACE(c.m_sqlType);
        AutoPtr<SqlTypeMetadata> m = Make(c.m_sqlType);
        EXPECT_EQ(c.m_sqlType, m->GetSqlType());
        EXPECT_EQ(c.m_tdwType, m->GetTDWType());
        EXPECT_EQ(c.m_typeName, Narrow(m->GetTypeName()));
        EXPECT_EQ(c.m_localTypeName, Narrow(m->GetLocalTypeName()));
        EXPECT_EQ(c.m_prefix, Narrow(m->GetLiteralPrefix()));
        EXPECT_EQ(c.m_suffix, Narrow(m->GetLiteralSuffix()));
        EXPECT_EQ(c.m_isUnsigned, m->IsUnsigned());
        EXPECT_EQ(Has(c, 'C'), m->IsCharacterType());
        EXPECT_EQ(Has(c, 'W'), m->IsWideCharacterType());
        // Both wide predicates are held to the same flag, so they must agree for each type in the
        // table.
        EXPECT_EQ(Has(c, 'W'), m->IsWideType());
        EXPECT_EQ(Has(c, 'B'), m->IsBinaryType());
        EXPECT_EQ(Has(c, 'A'), m->IsApproximateNumericType());
        EXPECT_EQ(Has(c, 'E'), m->IsExactNumericType());
        EXPECT_EQ(Has(c, 'I'), m->IsIntegerType());
        EXPECT_EQ(Has(c, 'D'), m->IsDatetimeType());
        EXPECT_EQ(Has(c, 'T'), m->IsTimeType());
        EXPECT_EQ(Has(c, 'V'), m->IsIntervalType());
        EXPECT_EQ(Has(c, 'L'), m->IsLOBType());
        EXPECT_EQ(c.m_length, m->GetLength());
        EXPECT_EQ(c.m_columnSize, m->GetColumnSize());
        EXPECT_EQ(c.m_displaySize, m->GetDisplaySize());
        EXPECT_EQ(c.m_octetLength, m->GetOctetLength());
        EXPECT_EQ(c.m_precision, m->GetPrecision());
        EXPECT_EQ(0, m->GetScale());
        EXPECT_EQ(c.m_intervalPrecision, m->GetIntervalPrecision());
        EXPECT_EQ(c.m_radix, m->GetNumPrecRadix());
        EXPECT_EQ(c.m_alignment, m->GetAlignment());
        // Types that hold no text report the narrow character encoding too; only the wide
        // character types differ.
        EXPECT_EQ(Has(c, 'W') ? ENC_UTF16_LE : ENC_UTF8, m->GetEncoding());
        // The expectation comes from the utilities, so this and the next check prove that metadata
        // and utilities agree, not which value they agree on.
        EXPECT_EQ(m_utilities.GetVerboseTypeFromConciseType(c.m_sqlType), m->GetVerboseType());
        EXPECT_EQ(m_utilities.GetIntervalCodeFromConciseType(c.m_sqlType), m->GetIntervalCode());
        EXPECT_EQ(0, m->GetUserDataType());
        EXPECT_EQ(1, m->GetDataTypeVersion());
        EXPECT_FALSE(m->IsFixedPrecisionScale());
        EXPECT_EQ(TDW_BUFFER_OWNED, m->GetBufferOwnership());
        EXPECT_NO_THROW(m->CheckValidity());

        // Only the character and binary types take the requested ownership.
        AutoPtr<SqlTypeMetadata> attached = m_factory.CreateNewSqlTypeMetadata(c.m_sqlType, false, TDW_BUFFER_ATTACHED);
        EXPECT_EQ((Has(c, 'C') || Has(c, 'W') || Has(c, 'B')) ? TDW_BUFFER_ATTACHED : TDW_BUFFER_OWNED,
                  attached->GetBufferOwnership());
    }
}

// Asking for unsigned changes the TDW type, local name and sizes together. The display size equals
// the column size because no sign is printed: TINYINT drops from 4 to 3. BIGINT gains a digit
// instead, from 19 to 20.
TEST_F(SqlTypeMetadataTest, UnsignedIntegersSwitchIdentifierNameAndSizes)
{
    const struct
    {
        talvo_int16 m_sqlType;
        TDWType m_tdwType;
        const char* m_localName;
        talvo_uint64 m_columnSize;
        talvo_uint64 m_displaySize;
        talvo_int16 m_precision;
    } cases[] = {
        {-6, TDW_SQL_UTINYINT, "UTINYINT", 3, 3, 3},
        {5, TDW_SQL_USMALLINT, "USMALLINT", 5, 5, 5},
        {4, TDW_SQL_UINTEGER, "UINTEGER", 10, 10, 10},
        {-5, TDW_SQL_UBIGINT, "UBIGINT", 20, 20, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_sqlType);
        AutoPtr<SqlTypeMetadata> m = Make(c.m_sqlType, true);
        EXPECT_TRUE(m->IsUnsigned());
        EXPECT_EQ(c.m_tdwType, m->GetTDWType());
        EXPECT_EQ(c.m_localName, Narrow(m->GetLocalTypeName()));
        EXPECT_EQ(c.m_columnSize, m->GetColumnSize());
        EXPECT_EQ(c.m_displaySize, m->GetDisplaySize());
        EXPECT_EQ(c.m_precision, m->GetPrecision());

        // Back to signed through the metadata itself.
        m->SetIsUnsigned(false);
        EXPECT_FALSE(m->IsUnsigned());
        // Relies on the signed enumerator standing directly before its unsigned partner in
        // TDWType. Inserting a value between the two would break this check.
        EXPECT_EQ(c.m_tdwType - 1, m->GetTDWType());
        // The first letter is enough, since the local names differ between the signs only by S and
        // U, as in SINTEGER and UINTEGER.
        EXPECT_EQ('S', Narrow(m->GetLocalTypeName())[0]);
    }
}

// Setting the sign rewrites type, name and display size of an integer, so it must do so only when
// the flag really flips. The value 99 serves as a marker: it would fall back to 10 if the switch
// ran again.
TEST_F(SqlTypeMetadataTest, SetIsUnsignedChangesOnlyOnARealChange)
{
    AutoPtr<SqlTypeMetadata> m = Make(4);
    m->SetIsUnsigned(true);
    EXPECT_EQ(TDW_SQL_UINTEGER, m->GetTDWType());
    EXPECT_EQ("UINTEGER", Narrow(m->GetLocalTypeName()));
    EXPECT_EQ(10u, m->GetDisplaySize());

    // A repeated request with the same sign must not re-run the switch over a custom change.
    m->SetDisplaySize(99);
    m->SetIsUnsigned(true);
    EXPECT_EQ(99u, m->GetDisplaySize());

    // Non-integer types only store the flag.
    AutoPtr<SqlTypeMetadata> numeric = Make(2);
    numeric->SetIsUnsigned(true);
    EXPECT_TRUE(numeric->IsUnsigned());
    // For an integer the same call would have moved the TDW type to an unsigned one; NUMERIC has
    // no such partner here.
    EXPECT_EQ(TDW_SQL_NUMERIC, numeric->GetTDWType());
}

// The factory call with an explicit sign and SetTypeDefaults without one give different results
// for TINYINT, so the two paths cannot be swapped freely.
TEST_F(SqlTypeMetadataTest, TinyintSignDependsOnHowTheTypeIsSet)
{
    AutoPtr<SqlTypeMetadata> m = Make(-6, false);
    EXPECT_EQ(TDW_SQL_STINYINT, m->GetTDWType());
    EXPECT_EQ(4u, m->GetDisplaySize());

    // A descriptor changing the type states no sign: TINYINT is then unsigned.
    m_factory.SetTypeDefaults(-6, *m);
    EXPECT_TRUE(m->IsUnsigned());
    EXPECT_EQ(TDW_SQL_UTINYINT, m->GetTDWType());
    EXPECT_EQ("UTINYINT", Narrow(m->GetLocalTypeName()));
    EXPECT_EQ(3u, m->GetDisplaySize());

    // The unsigned state left by TINYINT must not leak into the next type: INTEGER comes back
    // signed although the metadata was unsigned just before.
    m_factory.SetTypeDefaults(4, *m);
    EXPECT_FALSE(m->IsUnsigned());
    EXPECT_EQ(TDW_SQL_SINTEGER, m->GetTDWType());
}

// NUMERIC needs precision + 2 characters, so (10,2) gives 12. The display size grows by one more
// only if the source keeps leading zeros and scale equals precision: (5,5) gives 8 while (5,4)
// stays at 7. The octet length ignores the flag, and plain DECIMAL keeps 136 throughout.
TEST_F(SqlTypeMetadataTest, ExactNumericSizesFollowPrecisionScaleAndFlag)
{
    // Lives outside the loop so that it outlasts each factory that is associated with it.
    FlagsSource flags;
    const struct
    {
        talvo_int16 m_sqlType;
        talvo_int16 m_precision;
        talvo_int16 m_scale;
        // Set even in the row without a source, where it must have no effect: (5,5) then stays at
        // 7.
        bool m_keepLeadingZero;
        bool m_hasSource;
        talvo_uint64 m_displaySize;
        talvo_uint64 m_octetLength;
    } cases[] = {
        {3, 10, 2, false, true, 136, 136},
        {2, 10, 2, false, true, 12, 12},
        {3, 5, 5, true, true, 136, 136},
        {2, 5, 5, true, true, 8, 7},
        {2, 5, 5, false, true, 7, 7},
        {2, 5, 4, true, true, 7, 7},
        {2, 5, 5, true, false, 7, 7},
        {2, 0, 0, true, true, 3, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_sqlType << "(" << c.m_precision << "," << c.m_scale << ") keep "
                                        << c.m_keepLeadingZero << " source " << c.m_hasSource);
        // A new factory for each row, because an association made for one row would otherwise
        // carry over to the row that must run without a source.
        SqlTypeMetadataFactory factory(&m_utilities, ENC_UTF8, ENC_UTF16_LE);
        if (c.m_hasSource)
        {
            factory.AssociateConversionFlagsSource(flags);
        }
        // Set after the association on purpose. In the row (5,5) with false the flag is still true
        // from the row before while the source is associated, yet 7 is expected, so the factory
        // must ask the source later and not copy its answer early.
        flags.m_keepLeadingZero = c.m_keepLeadingZero;
        AutoPtr<SqlTypeMetadata> m = factory.CreateNewSqlTypeMetadata(c.m_sqlType);
        m->SetPrecision(c.m_precision);
        m->SetScale(c.m_scale);
        // The column size follows the precision even for DECIMAL, whose display size does not.
        EXPECT_EQ(static_cast<talvo_uint64>(c.m_precision), m->GetColumnSize());
        EXPECT_EQ(c.m_displaySize, m->GetDisplaySize());
        EXPECT_EQ(c.m_octetLength, m->GetOctetLength());
    }

    // A data store's variant of DECIMAL sizes itself by its precision.
    AutoPtr<SqlTypeMetadata> variant = Make(3);
    // A user data type other than the default 0 is what marks the variant. Without this line the
    // sizes below would be 136 instead of 10 + 2 = 12.
    variant->SetUserDataType(7);
    variant->SetPrecision(10);
    variant->SetScale(2);
    EXPECT_EQ(12u, variant->GetDisplaySize());
    EXPECT_EQ(12u, variant->GetOctetLength());
}

// A fraction of P digits adds P + 1 to the column size, and nothing when P is 0: time has 8, or 12
// with P = 3. Intervals add the leading digits to the fixed rest: DAY TO SECOND with L = 2 and P =
// 0 is 2 + 9 = 11. Display is one more than that, but two more for intervals with seconds and P =
// 0, so 13.
TEST_F(SqlTypeMetadataTest, TimeAndIntervalSizesFollowPrecision)
{
    const struct
    {
        talvo_int16 m_sqlType;
        talvo_int32 m_leading;
        talvo_int16 m_precision;
        talvo_uint64 m_columnSize;
        talvo_uint64 m_displaySize;
    } cases[] = {
        {11, 0, 0, 19, 19},
        {11, 0, 3, 23, 23},
        {93, 0, 9, 29, 29},
        {10, 0, 0, 8, 8},
        {92, 0, 3, 12, 12},
        {110, 2, 6, 18, 19},
        {110, 2, 0, 11, 13},
        {106, 5, 0, 5, 7},
        {106, 5, 3, 9, 10},
        {112, 3, 0, 9, 11},
        {112, 3, 2, 12, 13},
        {113, 4, 0, 7, 9},
        {113, 4, 1, 9, 10},
        {109, 9, 0, 15, 16},
        {107, 1, 0, 4, 5},
        {101, 9, 0, 9, 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_sqlType << " L " << c.m_leading << " P " << c.m_precision);
        AutoPtr<SqlTypeMetadata> m = Make(c.m_sqlType);
        // Has no effect on the date-time rows, which pass 0; only interval sizes use the leading
        // precision.
        m->SetIntervalPrecision(c.m_leading);
        m->SetPrecision(c.m_precision);
        EXPECT_EQ(c.m_columnSize, m->GetColumnSize());
        EXPECT_EQ(c.m_displaySize, m->GetDisplaySize());
    }
}

// Types with a seconds fraction accept 0 to 9 and check at once in SetPrecision. NUMERIC refuses
// only negative values at this point.
TEST_F(SqlTypeMetadataTest, PrecisionChecks)
{
    for (talvo_int16 sqlType : {11, 92, 106, 110})
    {
        SCOPED_TRACE(sqlType);
        AutoPtr<SqlTypeMetadata> m = Make(sqlType);
        const talvo_int16 before = m->GetPrecision();
        ExpectError<BadPrecisionException>([&] { m->SetPrecision(10); }, "MaxPrecisionExceeded", {"10", "9"});
        ExpectError<BadPrecisionException>([&] { m->SetPrecision(-1); }, "PrecLessThanZero");
        // A refused value must leave the old precision in place, so the check has to come before
        // the store.
        EXPECT_EQ(before, m->GetPrecision());
        m->SetPrecision(9);
        EXPECT_EQ(9, m->GetPrecision());
    }

    AutoPtr<SqlTypeMetadata> numeric = Make(2);
    ExpectError<BadPrecisionException>([&] { numeric->SetPrecision(-1); }, "PrecLessThanZero");
    // Lies above the default of 38 and is still accepted: the setter applies no upper limit to
    // NUMERIC.
    EXPECT_NO_THROW(numeric->SetPrecision(60));

    // Other types store any precision, and the scale is never checked on the way in.
    AutoPtr<SqlTypeMetadata> varchar = Make(12);
    varchar->SetPrecision(-5);
    varchar->SetScale(-3);
    EXPECT_EQ(-5, varchar->GetPrecision());
    EXPECT_EQ(-3, varchar->GetScale());
    EXPECT_NO_THROW(varchar->CheckValidity());
}

// Scale and leading interval precision are stored unchecked and judged only by CheckValidity. Code
// that sets them must call it before relying on the values.
TEST_F(SqlTypeMetadataTest, CheckValidityRejectsBadNumericAndIntervalMetadata)
{
    AutoPtr<SqlTypeMetadata> numeric = Make(3);
    numeric->SetScale(-1);
    ExpectError<BadScaleException>([&] { numeric->CheckValidity(); }, "ScaleLessThanZero");

    AutoPtr<SqlTypeMetadata> interval = Make(103);
    // Does not throw, unlike SetPrecision(10) on an interval with seconds. The bad value stays
    // stored until CheckValidity reports it.
    interval->SetIntervalPrecision(10);
    ExpectError<BadPrecisionException>([&] { interval->CheckValidity(); }, "MaxPrecisionExceeded", {"10", "9"});
    interval->SetIntervalPrecision(-1);
    ExpectError<BadPrecisionException>([&] { interval->CheckValidity(); }, "PrecLessThanZero");
    // The largest leading precision allowed; the object is valid again once the value is replaced,
    // so a failed check leaves no lasting mark.
    interval->SetIntervalPrecision(9);
    EXPECT_NO_THROW(interval->CheckValidity());
}

// The length unit decides how the octet length arises: code units multiply by the unit size of the
// encoding, code points by the most bytes a character can take, and stored octets return the
// number set by the caller.
TEST_F(SqlTypeMetadataTest, OctetLengthOfCharacterAndBinaryTypes)
{
    AutoPtr<SqlTypeMetadata> varchar = Make(12);
    varchar->SetLength(100);
    varchar->SetEncoding(ENC_UTF16_LE);
    // 100 units of 2 bytes each. The alignment follows the encoding as well, even though the type
    // is the narrow VARCHAR.
    EXPECT_EQ(200u, varchar->GetOctetLength());
    EXPECT_EQ(2u, varchar->GetAlignment());

    varchar->SetEncoding(ENC_UTF8);
    varchar->SetCharacterLengthUnit(CHARACTER_LENGTH_CODE_POINTS);
    // A UTF-8 code point takes up to 4 bytes, so 100 of them need 400.
    EXPECT_EQ(400u, varchar->GetOctetLength());

    varchar->SetCharacterLengthUnit(CHARACTER_LENGTH_STORED_OCTETS);
    varchar->SetOctetLength(77);
    EXPECT_EQ(77u, varchar->GetOctetLength());

    // Saturates at the largest signed 64-bit value instead of wrapping.
    varchar->SetCharacterLengthUnit(CHARACTER_LENGTH_CODE_UNITS);
    varchar->SetEncoding(ENC_UTF32_LE);
    // 2^62 units of 4 bytes make 2^64, which would wrap to 0 in 64 bits.
    varchar->SetLength(talvo_uint64(1) << 62);
    EXPECT_EQ(MAX_SIGNED_64, varchar->GetOctetLength());
    EXPECT_EQ(4u, varchar->GetAlignment());
    varchar->SetCharacterLengthUnit(CHARACTER_LENGTH_CODE_POINTS);
    EXPECT_EQ(MAX_SIGNED_64, varchar->GetOctetLength());

    // The setter takes the unknown unit without complaint; the failure appears only when the octet
    // length is computed.
    varchar->SetCharacterLengthUnit(static_cast<CharacterLengthUnit>(7));
    EXPECT_THROW(varchar->GetOctetLength(), std::runtime_error);

    AutoPtr<SqlTypeMetadata> varbinary = Make(-3);
    varbinary->SetLength(10);
    EXPECT_EQ(10u, varbinary->GetColumnSize());
    EXPECT_EQ(20u, varbinary->GetDisplaySize());
    EXPECT_EQ(10u, varbinary->GetOctetLength());
    // Two hex digits for each of 2^63 bytes make 2^64. The display size saturates at the largest
    // unsigned value, while the octet length stops at the largest signed one.
    varbinary->SetLength(talvo_uint64(1) << 63);
    EXPECT_EQ(~talvo_uint64(0), varbinary->GetDisplaySize());
    EXPECT_EQ(MAX_SIGNED_64, varbinary->GetOctetLength());
    varbinary->SetBinaryLengthUnit(BINARY_LENGTH_STORED_OCTETS);
    varbinary->SetOctetLength(5);
    EXPECT_EQ(5u, varbinary->GetOctetLength());
    varbinary->SetBinaryLengthUnit(static_cast<BinaryLengthUnit>(3));
    EXPECT_THROW(varbinary->GetOctetLength(), std::runtime_error);
}

// States that the setters allow but no consistent type has. They end in std::runtime_error when a
// value is derived from them, not when they are set.
TEST_F(SqlTypeMetadataTest, InternalInconsistenciesAreAssertions)
{
    AutoPtr<SqlTypeMetadata> wchar = Make(-8);
    wchar->SetEncoding(ENC_INVALID);
    EXPECT_THROW(wchar->GetAlignment(), std::runtime_error);

    // The interval flag on a code that is no interval.
    AutoPtr<SqlTypeMetadata> odd = Make(4);
    // The type flags are independent of the SQL code, so INTEGER can be turned into a claimed
    // interval. Its sizes then depend on a field layout that code 4 does not have.
    odd->SetIntegerType(false);
    odd->SetIntervalType(true);
    EXPECT_THROW(odd->GetColumnSize(), std::runtime_error);
    EXPECT_THROW(odd->GetDisplaySize(), std::runtime_error);
}

// An unsupported code fails with its name and number as message parameters; the name is UNKNOWN
// for these codes.
TEST_F(SqlTypeMetadataTest, UnknownSqlTypeCodes)
{
    ExpectError<SupportException>([&] { Make(14); }, "SQLTypeNotSupported", {"UNKNOWN", "14"});
    ExpectError<SupportException>([&] { Make(-28); }, "SQLTypeNotSupported", {"UNKNOWN", "-28"});

    // Code 0 has setup defaults but cannot be the target of a type change.
    AutoPtr<SqlTypeMetadata> m = Make(12);
    ExpectError<SupportException>([&] { m_factory.SetTypeDefaults(0, *m); }, "SQLTypeNotSupported", {"UNKNOWN", "0"});
    // The failed change is not rolled back: the metadata was VARCHAR and now reports no type, so
    // it should not be used further as VARCHAR.
    EXPECT_EQ(TDW_SQL_NOTYPE, m->GetTDWType());
}

// Each row starts from the same CHAR metadata and states what is left after the change. Where a
// property is not kept, the default of the new type appears, such as precision 53 for FLOAT.
TEST_F(SqlTypeMetadataTest, TypeChangesKeepWhatTheNewTypeAllows)
{
    const struct
    {
        talvo_int16 m_newType;
        talvo_uint64 m_length;
        talvo_int16 m_precision;
        talvo_int16 m_scale;
    } cases[] = {
        {-9, 50, 4, 3},  // length, precision and scale
        {5, 50, 4, 3},
        {12, 1, 0, 3},   // scale only
        {6, 0, 53, 3},
        {108, 0, 0, 3},
        {93, 50, 6, 0},  // length only
        {2, 0, 38, 0},   // nothing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_newType);
        // The values 50, 4 and 3 match no default of the target types, so a kept value cannot be
        // mistaken for a new default. SMALLINT, for example, would have precision 5.
        AutoPtr<SqlTypeMetadata> m = Make(1);
        m->SetLength(50);
        m->SetPrecision(4);
        m->SetScale(3);
        m_factory.SetTypeDefaults(c.m_newType, *m);
        EXPECT_EQ(c.m_newType, m->GetSqlType());
        EXPECT_EQ(c.m_length, m->GetLength());
        EXPECT_EQ(c.m_precision, m->GetPrecision());
        EXPECT_EQ(c.m_scale, m->GetScale());
    }

    // A type change keeps the buffer ownership of the description.
    AutoPtr<SqlTypeMetadata> attached = m_factory.CreateNewSqlTypeMetadata(12, false, TDW_BUFFER_ATTACHED);
    // VARBINARY is a type that honors the requested ownership, so falling back to owned buffers
    // would be visible here.
    m_factory.SetTypeDefaults(-3, *attached);
    EXPECT_EQ(TDW_BUFFER_ATTACHED, attached->GetBufferOwnership());
}

TEST_F(SqlTypeMetadataTest, CloneCopiesEveryField)
{
    AutoPtr<SqlTypeMetadata> m = Make(-9);
    m->SetLength(40);
    m->SetTypeName(talvo_wstring("NVARCHAR"));
    m->SetUserDataType(3);
    m->SetDataTypeVersion(4);
    m->SetCharacterLengthUnit(CHARACTER_LENGTH_CODE_POINTS);
    AutoPtr<SqlTypeMetadata> copy = m->Clone();
    // Changing the source after cloning shows that the copy holds its own name and does not share
    // it.
    m->SetTypeName(talvo_wstring("CHANGED"));
    EXPECT_EQ("NVARCHAR", Narrow(copy->GetTypeName()));
    EXPECT_EQ("WVARCHAR", Narrow(copy->GetLocalTypeName()));
    EXPECT_EQ(40u, copy->GetLength());
    EXPECT_EQ(3, copy->GetUserDataType());
    EXPECT_EQ(4, copy->GetDataTypeVersion());
    EXPECT_EQ(CHARACTER_LENGTH_CODE_POINTS, copy->GetCharacterLengthUnit());
    EXPECT_EQ(TDW_SQL_WVARCHAR, copy->GetTDWType());
    // The clone refers to the same factory object, so that factory has to outlive the clones as
    // well.
    EXPECT_EQ(&m->GetFactory(), &copy->GetFactory());
}

// Custom fields are an extension point for derived metadata. The base reports an empty list and
// throws for a field request.
TEST_F(SqlTypeMetadataTest, BaseHasNoCustomFields)
{
    AutoPtr<SqlTypeMetadata> m = Make(4);
    ExpectError<InvalidOperationException>([&] { m->GetField(1); }, "InvalidOperation",
                                           {"TypeMetadata::GetField", "TypedDataWrapper/TypeMetadata", "*"});
    EXPECT_TRUE(m->GetCustomFields().empty());
}

// A data store with its own type 200 and its own sign rule for it.
class CustomFactory : public SqlTypeMetadataFactory
{
public:
    explicit CustomFactory(SqlDataTypeUtilities* in_utilities) : SqlTypeMetadataFactory(in_utilities, ENC_UTF8, ENC_UTF8) {}

    // An empty pointer means that the code is not a custom one, and the factory goes on with its
    // standard defaults.
    AutoPtr<SqlTypeMetadata> CreateNewCustomSqlTypeMetadata(talvo_int16 in_sqlType, bool, TDWBufferOwnership) override
    {
        if (200 != in_sqlType)
        {
            return AutoPtr<SqlTypeMetadata>();
        }
        AutoPtr<SqlTypeMetadata> m(new SqlTypeMetadata(*this));
        m->SetSqlType(200);
        m->SetTDWType(TDW_SQL_CUSTOM);
        return m;
    }

    // Called in the course of SetIsUnsigned. Returning false leaves the sign switch to the
    // standard rules; true means that it is done.
    bool SetCustomTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned) override
    {
        if (200 != io_metadata.GetSqlType())
        {
            return false;
        }
        // Stores only the flag. SetIsUnsigned leads to this hook, so calling it from here could
        // enter the hook again.
        io_metadata.SetUnsignedFlag(in_isUnsigned);
        io_metadata.SetDisplaySize(in_isUnsigned ? 1 : 2);
        return true;
    }
};

// Code 200 is handled by the hooks, code 4 is declined by both and must behave as with the plain
// factory.
TEST_F(SqlTypeMetadataTest, CustomHooksComeFirst)
{
    CustomFactory factory(&m_utilities);
    AutoPtr<SqlTypeMetadata> custom = factory.CreateNewSqlTypeMetadata(200);
    EXPECT_EQ(TDW_SQL_CUSTOM, custom->GetTDWType());
    custom->SetIsUnsigned(true);
    EXPECT_EQ(1u, custom->GetDisplaySize());

    AutoPtr<SqlTypeMetadata> standard = factory.CreateNewSqlTypeMetadata(4);
    EXPECT_EQ(TDW_SQL_SINTEGER, standard->GetTDWType());
    standard->SetIsUnsigned(true);
    EXPECT_EQ(TDW_SQL_UINTEGER, standard->GetTDWType());
}

// The order matters: the test first needs a process without a utilities instance, then registers
// one and removes it again so that later tests start without it.
TEST(SqlTypeMetadataFactoryTest, UsesProcessWideUtilitiesWhenGivenNone)
{
    SqlTypeMetadataFactory factory(ENC_UTF8, ENC_UTF16_LE);
    EXPECT_FALSE(SqlDataTypeUtilitiesSingleton::HasInstance());
    // A code without defaults needs the utilities for its name: their absence is an assertion.
    EXPECT_THROW(factory.CreateNewSqlTypeMetadata(14), std::runtime_error);

    SqlDataTypeUtilitiesSingleton::SetInstance(new SqlDataTypeUtilities());
    ExpectError<SupportException>([&] { factory.CreateNewSqlTypeMetadata(14); }, "SQLTypeNotSupported",
                                  {"UNKNOWN", "14"});
    // The factory was built before the instance existed, so it must look the instance up on use
    // and not at construction.
    EXPECT_EQ(SqlDataTypeUtilitiesSingleton::GetInstance(), &factory.GetSqlDataTypeUtilities());
    SqlDataTypeUtilitiesSingleton::DeleteInstance();

    // Encodings set later apply to metadata made afterwards.
    factory.SetSqlCharEncoding(ENC_CP1252);
    factory.SetSqlWCharEncoding(ENC_UTF32_LE);
    // These codes have defaults of their own, so they work although the utilities instance is gone
    // by now.
    EXPECT_EQ(ENC_CP1252, factory.CreateNewSqlTypeMetadata(1)->GetEncoding());
    EXPECT_EQ(ENC_UTF32_LE, factory.CreateNewSqlTypeMetadata(-10)->GetEncoding());
    EXPECT_EQ(ENC_CP1252, factory.CreateNewSqlTypeMetadata(4)->GetEncoding());
}
}
}
