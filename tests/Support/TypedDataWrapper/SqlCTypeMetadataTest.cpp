// C type metadata defaults, the C type utilities and the sign rules between C and SQL types.

#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "TypeFrameworkTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlCTypeMetadataTestScope
{

using namespace Talvo::Support;
using TypeTest::ExpectError;
using TypeTest::Narrow;

namespace
{
// One row of expected getter values for a freshly created metadata object. Rows are filled by
// position, so a member added in the middle shifts the meaning of all values after it.
struct CDefaultsCase
{
    // Passed to the factory and expected back unchanged from GetCType, even where two codes share
    // one m_tdwType: 5 and -15 both give TDW_C_SSHORT but keep their own code.
    talvo_int16 m_cType;
    TDWType m_tdwType;
    bool m_isFixedLength;
    // Zero in the rows whose m_isFixedLength is false, because their size depends on the bound
    // buffer rather than on the type.
    talvo_int64 m_octetLength;
    talvo_int16 m_precision;
    talvo_int16 m_scale;
    talvo_int32 m_radix;
    talvo_uint64 m_length;
    // Two in the rows flagged V, zero in the others. It is separate from m_precision, which holds
    // the 6 fractional digits of the interval rows that end in seconds.
    talvo_int32 m_intervalPrecision;
    // C character, W wide, B binary, A approximate, E exact, I integer, D date-time, T time, V interval.
    const char* m_flags;
};

// Precision is counted in the row's radix: code 7 has 24 binary digits in 4 octets, code 2 has 38
// decimal digits in 19 octets. Where the radix is not zero, the length repeats the precision.
const CDefaultsCase C_DEFAULTS[] = {
    {1, TDW_C_CHAR, false, 0, 1, 0, 0, 1, 0, "C"},
    {-8, TDW_C_WCHAR, false, 0, 0, 0, 0, 0, 0, "W"},
    {-2, TDW_C_BINARY, false, 0, 1, 0, 0, 1, 0, "B"},
    {-7, TDW_C_BIT, true, 1, 0, 0, 0, 0, 0, ""},
    {2, TDW_C_NUMERIC, true, 19, 38, 0, 10, 38, 0, "E"},
    {-26, TDW_C_STINYINT, true, 1, 0, 0, 0, 0, 0, "I"},
    {-6, TDW_C_STINYINT, true, 1, 0, 0, 0, 0, 0, "I"},
    {-28, TDW_C_UTINYINT, true, 1, 0, 0, 0, 0, 0, "I"},
    {-25, TDW_C_SBIGINT, true, 8, 0, 0, 0, 0, 0, "I"},
    {-27, TDW_C_UBIGINT, true, 8, 0, 0, 0, 0, 0, "I"},
    {-15, TDW_C_SSHORT, true, 2, 0, 0, 0, 0, 0, "I"},
    {5, TDW_C_SSHORT, true, 2, 0, 0, 0, 0, 0, "I"},
    {-17, TDW_C_USHORT, true, 2, 0, 0, 0, 0, 0, "I"},
    {-16, TDW_C_SLONG, true, 4, 0, 0, 0, 0, 0, "I"},
    {4, TDW_C_SLONG, true, 4, 0, 0, 0, 0, 0, "I"},
    {-18, TDW_C_ULONG, true, 4, 0, 0, 0, 0, 0, "I"},
    {7, TDW_C_FLOAT, true, 4, 24, 0, 2, 24, 0, "A"},
    {8, TDW_C_DOUBLE, true, 8, 53, 0, 2, 53, 0, "A"},
    {9, TDW_C_TYPE_DATE, true, 6, 0, 0, 0, 0, 0, "D"},
    {91, TDW_C_TYPE_DATE, true, 6, 0, 0, 0, 0, 0, "D"},
    {10, TDW_C_TYPE_TIME, true, 6, 0, 0, 0, 0, 0, "DT"},
    {92, TDW_C_TYPE_TIME, true, 6, 0, 0, 0, 0, 0, "DT"},
    {11, TDW_C_TYPE_TIMESTAMP, true, 16, 6, 6, 0, 0, 0, "DT"},
    {93, TDW_C_TYPE_TIMESTAMP, true, 16, 6, 6, 0, 0, 0, "DT"},
    {101, TDW_C_INTERVAL_YEAR, true, 28, 0, 0, 0, 0, 2, "V"},
    {102, TDW_C_INTERVAL_MONTH, true, 28, 0, 0, 0, 0, 2, "V"},
    {103, TDW_C_INTERVAL_DAY, true, 28, 0, 0, 0, 0, 2, "V"},
    {104, TDW_C_INTERVAL_HOUR, true, 28, 0, 0, 0, 0, 2, "V"},
    {105, TDW_C_INTERVAL_MINUTE, true, 28, 0, 0, 0, 0, 2, "V"},
    {106, TDW_C_INTERVAL_SECOND, true, 28, 6, 6, 0, 0, 2, "V"},
    {107, TDW_C_INTERVAL_YEAR_TO_MONTH, true, 28, 0, 0, 0, 0, 2, "V"},
    {108, TDW_C_INTERVAL_DAY_TO_HOUR, true, 28, 0, 0, 0, 0, 2, "V"},
    {109, TDW_C_INTERVAL_DAY_TO_MINUTE, true, 28, 0, 0, 0, 0, 2, "V"},
    {110, TDW_C_INTERVAL_DAY_TO_SECOND, true, 28, 6, 6, 0, 0, 2, "V"},
    {111, TDW_C_INTERVAL_HOUR_TO_MINUTE, true, 28, 0, 0, 0, 0, 2, "V"},
    {112, TDW_C_INTERVAL_HOUR_TO_SECOND, true, 28, 6, 6, 0, 0, 2, "V"},
    {113, TDW_C_INTERVAL_MINUTE_TO_SECOND, true, 28, 6, 6, 0, 0, 2, "V"},
    {-11, TDW_C_GUID, true, 16, 16, 0, 0, 16, 0, ""},
    {99, TDW_C_DEFAULT, false, 0, 0, 0, 0, 0, 0, ""},
};

// An empty class string answers false for any letter. The letter must not be '\0', since strchr
// would find the terminator and answer true.
bool Has(const char* in_classes, char in_class)
{
    return nullptr != std::strchr(in_classes, in_class);
}

// Gives each test a factory with its own utilities object, so that these tests do not depend on
// the process-wide instance. The factory holds the address of m_utilities, which is declared first
// and therefore destroyed last.
class SqlCTypeMetadataTest : public ::testing::Test
{
protected:
    SqlCTypeMetadataTest()
    {
        m_factory.SetSqlCDataTypeUtilities(&m_utilities);
        // Picked explicitly so that StandardDefaultsPerCType can see that this setting reaches the
        // metadata of code 1.
        m_factory.SetCCharEncoding(ENC_CP1252);
    }

    SqlCDataTypeUtilities m_utilities;
    SqlCTypeMetadataFactory m_factory;
};

TEST_F(SqlCTypeMetadataTest, StandardDefaultsPerCType)
{
    for (const CDefaultsCase& c : C_DEFAULTS)
    {
        // Names the C type code in a failure message, which would otherwise point at the same line
        // for any row.
        SCOPED_TRACE(c.m_cType);
        AutoPtr<SqlCTypeMetadata> m = m_factory.CreateNewSqlCTypeMetadata(c.m_cType);
        EXPECT_EQ(c.m_cType, m->GetCType());
        EXPECT_EQ(c.m_tdwType, m->GetTDWType());
        EXPECT_EQ(c.m_isFixedLength, m->IsFixedLengthType());
        EXPECT_EQ(c.m_octetLength, m->GetOctetLength());
        // Not a column of the table, because the expected value is zero for all rows: the buffer
        // length belongs to the binding, not to the type.
        EXPECT_EQ(0, m->GetBufferLength());
        EXPECT_EQ(c.m_precision, m->GetPrecision());
        EXPECT_EQ(c.m_scale, m->GetScale());
        EXPECT_EQ(c.m_radix, m->GetNumPrecRadix());
        EXPECT_EQ(c.m_length, m->GetLength());
        EXPECT_EQ(c.m_intervalPrecision, m->GetIntervalPrecision());
        // The class checks work in both directions: a letter that is missing from the row demands
        // false. Row 10 with "DT" must be date-time and time, and must also not be an integer or
        // an interval.
        EXPECT_EQ(Has(c.m_flags, 'C'), m->IsCharacterType());
        EXPECT_EQ(Has(c.m_flags, 'W'), m->IsWideCharacterType());
        EXPECT_EQ(Has(c.m_flags, 'B'), m->IsBinaryType());
        EXPECT_EQ(Has(c.m_flags, 'A'), m->IsApproximateNumericType());
        EXPECT_EQ(Has(c.m_flags, 'E'), m->IsExactNumericType());
        EXPECT_EQ(Has(c.m_flags, 'I'), m->IsIntegerType());
        EXPECT_EQ(Has(c.m_flags, 'D'), m->IsDatetimeType());
        EXPECT_EQ(Has(c.m_flags, 'T'), m->IsTimeType());
        EXPECT_EQ(Has(c.m_flags, 'V'), m->IsIntervalType());
        EXPECT_FALSE(m->IsLOBType());
        // The configured character encoding applies to code 1 alone. The other codes, numeric ones
        // included, report the driver manager's encoding.
        EXPECT_EQ((1 == c.m_cType) ? ENC_CP1252 : talvo_wstring::s_driverManagerEncoding, m->GetEncoding());
        EXPECT_NO_THROW(m->CheckValidity());
    }
}

TEST_F(SqlCTypeMetadataTest, UnknownCodesAndCustomTypes)
{
    // Code 16384 is refused here because the fixture's utilities do not call it a supported custom
    // type. The same code takes another path further down.
    for (talvo_int16 code : {0, 3, 6, 12, -1, 16384})
    {
        SCOPED_TRACE(code);
        ExpectError<InvalidArgumentException>([&] { m_factory.CreateNewSqlCTypeMetadata(code); }, "InvalidArgumentParam",
                                              {"io_typeMetadata", "TypedDataWrapper/SqlCTypeMetadataFactory", "*"});
    }

    // A supported custom code reaches the custom hook, which the base refuses.
    class CustomUtilities : public SqlCDataTypeUtilities
    {
    public:
        // Claims the codes from 16384 upwards and nothing below, so a standard code such as 4
        // still goes to the built-in defaults.
        bool IsSupportedCustomType(talvo_int16 in_cType) const override { return in_cType >= 16384; }
    } custom;
    // Replaces the fixture's utilities for the rest of this test. The factory asks the object it
    // was given last, so the refusal of 16384 now comes from the hook instead of the argument
    // check.
    m_factory.SetSqlCDataTypeUtilities(&custom);
    EXPECT_TRUE(m_factory.ShouldCallCreateNewCustomSqlCTypeMetadata(16384));
    EXPECT_FALSE(m_factory.ShouldCallCreateNewCustomSqlCTypeMetadata(4));
    ExpectError<InvalidOperationException>([&] { m_factory.CreateNewSqlCTypeMetadata(16384); }, "InvalidOperation",
                                           {"CreateNewCustomSqlCTypeMetadata", "TypedDataWrapper/SqlCTypeMetadataFactory", "*"});
}

TEST_F(SqlCTypeMetadataTest, ResetRestoresTheStandardDefaults)
{
    AutoPtr<SqlCTypeMetadata> m = m_factory.CreateNewSqlCTypeMetadata(2);
    // SQL_C_NUMERIC, the one C type whose validity depends on its precision.
    m->SetPrecision(-1);
    ExpectError<BadPrecisionException>([&] { m->CheckValidity(); }, "PrecLessThanZero");
    m->SetScale(4);
    // A class flag is spoiled as well as the numbers, to show that the reset rewrites the whole
    // set of defaults and not just precision and scale.
    m->SetBinaryType(true);
    // Works in place on the existing object: precision goes from -1 back to 38 and scale from 4
    // back to 0, as in the row for code 2 in C_DEFAULTS.
    m_factory.ResetTypeDefaults(m.Get());
    EXPECT_EQ(38, m->GetPrecision());
    EXPECT_EQ(0, m->GetScale());
    EXPECT_FALSE(m->IsBinaryType());
    EXPECT_TRUE(m->IsExactNumericType());

    // Only SQL_C_NUMERIC checks its precision.
    AutoPtr<SqlCTypeMetadata> other = m_factory.CreateNewSqlCTypeMetadata(8);
    other->SetPrecision(-1);
    EXPECT_NO_THROW(other->CheckValidity());
}

TEST(SqlCTypeMetadataFactoryTest, UsesProcessWideUtilitiesWhenGivenNone)
{
    SqlCTypeMetadataFactory factory;
    EXPECT_EQ(talvo_wstring::s_appCharEncoding, factory.GetCCharEncoding());
    // A standard code is resolved without asking any utilities, so this succeeds although no
    // process-wide instance is installed yet.
    EXPECT_NO_THROW(factory.CreateNewSqlCTypeMetadata(4));
    // For a code outside the standard set the factory has to ask the utilities whether it is a
    // custom type. With no instance to ask, that question itself fails. This check must come
    // before SetInstance.
    EXPECT_THROW(factory.CreateNewSqlCTypeMetadata(16384), std::runtime_error);
    // The factory was built earlier and still sees the new instance, so it looks the instance up
    // at the time of use and not in its constructor. The error then changes to the ordinary one
    // for an unknown code.
    SqlCDataTypeUtilitiesSingleton::SetInstance(new SqlCDataTypeUtilities());
    EXPECT_THROW(factory.CreateNewSqlCTypeMetadata(16384), InvalidArgumentException);
    // Removes the process-wide instance again, so that other tests in the same process do not
    // inherit it.
    SqlCDataTypeUtilitiesSingleton::DeleteInstance();
}

// Expected answers when the utilities are asked about a bare code, with no metadata object
// involved.
struct CUtilitiesCase
{
    talvo_int16 m_cType;
    // Codes that have no name in the utilities are expected as their decimal text, for example
    // "-11" or "16384".
    const char* m_name;
    // O character or binary, A approximate, E exact, D date-time, I integer, V interval, T time,
    // U unsigned, P requires precision.
    const char* m_classes;
};

// These classes are not interchangeable with the flags in C_DEFAULTS. Code 9 has no class here,
// while its metadata counts as date-time, and codes 1 and -2 share the letter O. Unknown codes
// such as 0 still answer true for requiring precision, but 99 does not.
const CUtilitiesCase C_UTILITIES[] = {
    {1, "SQL_C_CHAR", "O"},
    {-8, "SQL_C_WCHAR", "O"},
    {-2, "SQL_C_BINARY", "O"},
    {-7, "SQL_C_BIT", "P"},
    {2, "SQL_C_NUMERIC", "EP"},
    {4, "SQL_C_LONG", "I"},
    {5, "SQL_C_SHORT", "I"},
    {-6, "SQL_C_TINYINT", "I"},
    {-15, "SQL_C_SSHORT", "I"},
    {-16, "SQL_C_SLONG", "I"},
    {-17, "SQL_C_USHORT", "IU"},
    {-18, "SQL_C_ULONG", "IU"},
    {-25, "SQL_C_SBIGINT", "I"},
    {-26, "SQL_C_STINYINT", "I"},
    {-27, "SQL_C_UBIGINT", "IU"},
    {-28, "SQL_C_UTINYINT", "IU"},
    {7, "SQL_C_FLOAT", "AP"},
    {8, "SQL_C_DOUBLE", "AP"},
    {9, "SQL_C_DATE", ""},
    {10, "SQL_C_TIME", "DTP"},
    {11, "SQL_C_TIMESTAMP", "DTP"},
    {91, "SQL_C_TYPE_DATE", "D"},
    {92, "SQL_C_TYPE_TIME", "DTP"},
    {93, "SQL_C_TYPE_TIMESTAMP", "DTP"},
    {101, "SQL_C_INTERVAL_YEAR", "VP"},
    {102, "SQL_C_INTERVAL_MONTH", "VP"},
    {103, "SQL_C_INTERVAL_DAY", "VP"},
    {104, "SQL_C_INTERVAL_HOUR", "VP"},
    {105, "SQL_C_INTERVAL_MINUTE", "VP"},
    {106, "SQL_C_INTERVAL_SECOND", "VP"},
    {107, "SQL_C_INTERVAL_YEAR_TO_MONTH", "VP"},
    {108, "SQL_C_INTERVAL_DAY_TO_HOUR", "VP"},
    {109, "SQL_C_INTERVAL_DAY_TO_MINUTE", "VP"},
    {110, "SQL_C_INTERVAL_DAY_TO_SECOND", "VP"},
    {111, "SQL_C_INTERVAL_HOUR_TO_MINUTE", "VP"},
    {112, "SQL_C_INTERVAL_HOUR_TO_SECOND", "VP"},
    {113, "SQL_C_INTERVAL_MINUTE_TO_SECOND", "VP"},
    {-11, "-11", "P"},
    {99, "99", ""},
    {0, "0", "P"},
    {16384, "16384", "P"},
};

TEST(SqlCDataTypeUtilitiesTest, PerCTypeCode)
{
    const SqlCDataTypeUtilities utilities;
    for (const CUtilitiesCase& c : C_UTILITIES)
    {
        SCOPED_TRACE(c.m_cType);
        EXPECT_EQ(c.m_name, Narrow(utilities.GetStringForCType(c.m_cType)));
        EXPECT_EQ(Has(c.m_classes, 'O'), utilities.IsCharacterOrBinaryType(c.m_cType));
        EXPECT_EQ(Has(c.m_classes, 'A'), utilities.IsApproximateNumericType(c.m_cType));
        EXPECT_EQ(Has(c.m_classes, 'E'), utilities.IsExactNumericType(c.m_cType));
        EXPECT_EQ(Has(c.m_classes, 'D'), utilities.IsDatetimeType(c.m_cType));
        EXPECT_EQ(Has(c.m_classes, 'I'), utilities.IsIntegerType(c.m_cType));
        EXPECT_EQ(Has(c.m_classes, 'V'), utilities.IsIntervalType(c.m_cType));
        EXPECT_EQ(Has(c.m_classes, 'T'), utilities.IsTimeType(c.m_cType));
        EXPECT_EQ(Has(c.m_classes, 'U'), utilities.IsUnsigned(c.m_cType));
        EXPECT_EQ(Has(c.m_classes, 'P'), utilities.RequiresPrecision(c.m_cType));
        // The base class recognizes no custom type, not even 16384, so a data store has to
        // override this method to bring in its own codes.
        EXPECT_FALSE(utilities.IsSupportedCustomType(c.m_cType));
        EXPECT_FALSE(utilities.IsSupportedCustomMetadataField(c.m_cType, 1));
    }
    // A field type is reported even for a field that the loop above found unsupported, so this
    // answer alone does not show that the field exists.
    EXPECT_EQ(ATTR_UINT32, utilities.GetCustomMetadataFieldType(1));
}

// Supplies real metadata for both sides of ChangeSignedness. m_sqlFactory receives the address of
// m_sqlUtilities in the initializer list, so the utilities must stay declared before it.
class ChangeSignednessTest : public ::testing::Test
{
protected:
    ChangeSignednessTest() : m_sqlFactory(&m_sqlUtilities, ENC_UTF8, ENC_UTF16_LE)
    {
        m_cFactory.SetSqlCDataTypeUtilities(&m_cUtilities);
    }

    SqlDataTypeUtilities m_sqlUtilities;
    SqlCDataTypeUtilities m_cUtilities;
    SqlTypeMetadataFactory m_sqlFactory;
    SqlCTypeMetadataFactory m_cFactory;
};

// An unsigned C type decides for any listed SQL type, whatever its width: 4-byte code -18 still
// makes the 2-byte SMALLINT (5) unsigned. A signed C type decides only if the SQL type is at least
// as wide: -16 settles INTEGER (4) and BIGINT (-5), but not SMALLINT. Types without integer
// meaning, such as 1 or 8, decide nothing.
TEST_F(ChangeSignednessTest, SignFollowsTheBoundCType)
{
    // Result: -1 no change (isUnsigned left alone), 0 signed, 1 unsigned.
    const struct
    {
        talvo_int16 m_cType;
        talvo_int16 m_sqlType;
        // Folds the return value and the output flag into one number, because the flag has a
        // defined result only when the method returns true.
        int m_result;
    } cases[] = {
        {-28, 4, 1}, {-27, 12, 1}, {-18, 5, 1}, {-17, -6, 1},
        {-26, -6, 0}, {-26, 4, 0},
        {-25, -5, 0}, {-25, 4, -1},
        {-16, 4, 0}, {-16, -5, 0}, {-16, 5, -1},
        {-15, -6, -1}, {-15, 5, 0}, {-15, 4, 0},
        {-6, 4, 0}, {-6, -6, 0},
        {4, 4, 0}, {4, -5, 0}, {4, 5, -1},
        {5, 5, 0}, {5, 4, 0}, {5, -6, -1},
        {1, 4, -1}, {8, 4, -1}, {-7, -6, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "C " << c.m_cType << " SQL " << c.m_sqlType);
        AutoPtr<SqlCTypeMetadata> cMetadata = m_cFactory.CreateNewSqlCTypeMetadata(c.m_cType);
        AutoPtr<SqlTypeMetadata> sqlMetadata = m_sqlFactory.CreateNewSqlTypeMetadata(c.m_sqlType);
        // Runs both starting values, so that a flag which merely kept its old value cannot pass
        // for one that was set.
        for (bool start : {false, true})
        {
            bool isUnsigned = start;
            const bool changed = m_cUtilities.ChangeSignedness(*cMetadata, *sqlMetadata, isUnsigned);
            EXPECT_EQ(-1 != c.m_result, changed);
            if (changed)
            {
                EXPECT_EQ(1 == c.m_result, isUnsigned);
            }
            else if ((4 != c.m_cType) && (5 != c.m_cType))
            {
                // Codes 4 and 5 are left out of this check, so for them a false return promises
                // nothing about the flag. Callers should read it only after true.
                EXPECT_EQ(start, isUnsigned);
            }
        }
    }
}

// ChangeSignedness has to ask the virtual IsUnsigned about the plain codes instead of assuming
// that they are signed.
TEST_F(ChangeSignednessTest, PlainCodesFollowAnOverriddenIsUnsigned)
{
    // A data store that binds the plain codes as unsigned.
    class UnsignedPlainCodes : public SqlCDataTypeUtilities
    {
    public:
        bool IsUnsigned(talvo_int16 in_cType) const override
        {
            // Falls back to the base for the remaining codes, so that -17, -18, -27 and -28 stay
            // unsigned.
            return (4 == in_cType) || (5 == in_cType) || (-6 == in_cType) || SqlCDataTypeUtilities::IsUnsigned(in_cType);
        }
    } utilities;
    // SMALLINT and TINYINT are narrow on purpose. Code 4 with SMALLINT is "no change" in the table
    // above, but once the code counts as unsigned the width no longer matters and the call returns
    // true.
    AutoPtr<SqlTypeMetadata> smallint = m_sqlFactory.CreateNewSqlTypeMetadata(5);
    AutoPtr<SqlTypeMetadata> tinyint = m_sqlFactory.CreateNewSqlTypeMetadata(-6);
    for (talvo_int16 cType : {4, 5, -6})
    {
        AutoPtr<SqlCTypeMetadata> cMetadata = m_cFactory.CreateNewSqlCTypeMetadata(cType);
        bool isUnsigned = false;
        EXPECT_TRUE(utilities.ChangeSignedness(*cMetadata, *smallint, isUnsigned)) << cType;
        EXPECT_TRUE(isUnsigned) << cType;
        // The first call left the flag true. Without this line the next check would pass even if
        // the second call did not write it.
        isUnsigned = false;
        EXPECT_TRUE(utilities.ChangeSignedness(*cMetadata, *tinyint, isUnsigned)) << cType;
        EXPECT_TRUE(isUnsigned) << cType;
    }
}
}
}  // namespace SqlCTypeMetadataTestScope
