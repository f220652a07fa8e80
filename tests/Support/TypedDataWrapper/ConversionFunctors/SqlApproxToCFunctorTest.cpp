// REAL, FLOAT and DOUBLE into every C type they reach: text that is only ever cut in its
// fraction, exact range checks at the limits a double cannot hold, and NaN kept out of numbers.

#include "../ConversionTestSupport.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cmath>
#include <limits>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlApproxToCFunctorTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // The tables and the value list further down use these by name. NaN compares unequal to
    // everything, itself included, so no row can be checked by comparing a result with it; the
    // rows check its state, length or text instead. Negative infinity is written as -Inf.
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();

    // One row of the matrix: a source value, the C type and buffer size it is converted into, and
    // the state, length and text expected back. The rows are positional initialisers, so a new
    // field has to be added at the end or put into every row.
    struct Case
    {
        talvo_int16 m_sqlType;
        // Held as a double whatever the source type is. Matrix narrows it to float for SQL_REAL,
        // so a REAL row states the decimal number and the test converts the nearest float.
        double m_value;
        talvo_int16 m_cType;
        // Counted in bytes and including the terminator. The seven characters of 123.456 need 8
        // bytes as SQL_C_CHAR and 16 as SQL_C_WCHAR. A capacity of -1 expects success with the
        // full length and no text, whereas 0 is a real size that is too small and gives 22003.
        talvo_int64 m_capacity;
        // An empty string means no diagnostic is expected. 01S07 goes with a fraction that was
        // cut, 22003 with a value or text that does not fit the target, and 22015 with an interval
        // field that overflows.
        const char* m_state;
        // In bytes without the terminator, and for a cut text the length of the whole: 123.456 cut
        // to "123" still reports 7. A refused text reports 0, while a refused number reports the
        // size of its C type, such as 4 for NaN into SQL_C_SLONG. SQL_C_BINARY that is refused
        // reports the capacity it was given.
        talvo_int64 m_length;
        // Filled only in SQL_C_CHAR rows that deliver text. It is null for the other targets, for
        // refusals and where the capacity is -1, so wide rows state just the state and the byte
        // length.
        const char* m_text;
    };

    // Integer rows sit on both sides of each limit. 9223372036854775808.0 is 2^63, one past the
    // largest SQL_C_SBIGINT; that largest value has no double of its own, so a check against the
    // limit rounded to double would let 2^63 through. The nearest double below,
    // 9223372036854774784.0, must pass. The range is tested before the fraction is cut: 127.5 is
    // refused for SQL_C_STINYINT although 127 would fit. SQL_C_BIT differs: 1.5 is cut to a bit
    // with 01S07, and 2.0 is the first value above that is refused.
    const Case CASES[] = {
        { SQL_DOUBLE, 1.5, SQL_C_CHAR, 8, "", 3, "1.5" },
        { SQL_DOUBLE, 123.25, SQL_C_CHAR, 5, "01S07", 6, "123" },   // never "123." nor a changed number
        { SQL_DOUBLE, 123.25, SQL_C_CHAR, 6, "01S07", 6, "123.2" },
        { SQL_DOUBLE, 123.25, SQL_C_CHAR, 3, "22003", 0, nullptr },
        { SQL_DOUBLE, 1e20, SQL_C_CHAR, 2, "22003", 0, nullptr },   // not "1e" with a warning
        { SQL_DOUBLE, 1e20, SQL_C_CHAR, 8, "", 6, "1e+020" },
        { SQL_DOUBLE, -2.5e-17, SQL_C_CHAR, 16, "", 9, "-2.5e-017" },
        { SQL_DOUBLE, NaN, SQL_C_CHAR, 4, "", 3, "NaN" },
        { SQL_DOUBLE, NaN, SQL_C_CHAR, 3, "22003", 0, nullptr },
        { SQL_DOUBLE, -Inf, SQL_C_CHAR, 10, "", 9, "-INFINITY" },
        { SQL_REAL, 0.1, SQL_C_CHAR, 16, "", 3, "0.1" },
        { SQL_DOUBLE, 1.5, SQL_C_WCHAR, 8, "", 6, nullptr },
        { SQL_DOUBLE, 1.25, SQL_C_WCHAR, 8, "01S07", 8, nullptr },
        { SQL_DOUBLE, NaN, SQL_C_SLONG, 4, "22003", 4, nullptr },
        { SQL_DOUBLE, NaN, SQL_C_BIT, 1, "22003", 1, nullptr },
        { SQL_DOUBLE, 127.5, SQL_C_STINYINT, 1, "22003", 1, nullptr },
        { SQL_DOUBLE, -128.5, SQL_C_STINYINT, 1, "22003", 1, nullptr },
        { SQL_DOUBLE, -2.5, SQL_C_SLONG, 4, "01S07", 4, nullptr },
        { SQL_DOUBLE, 9223372036854775808.0, SQL_C_SBIGINT, 8, "22003", 8, nullptr },
        { SQL_DOUBLE, 18446744073709551616.0, SQL_C_UBIGINT, 8, "22003", 8, nullptr },
        { SQL_DOUBLE, -0.5, SQL_C_ULONG, 4, "22003", 4, nullptr },
        { SQL_DOUBLE, -0.0, SQL_C_ULONG, 4, "", 4, nullptr },
        { SQL_REAL, 2147483648.0, SQL_C_SLONG, 4, "22003", 4, nullptr },
        { SQL_REAL, 2147483520.0, SQL_C_SLONG, 4, "", 4, nullptr },
        { SQL_DOUBLE, 0.5, SQL_C_BIT, 1, "01S07", 1, nullptr },
        { SQL_DOUBLE, 2.0, SQL_C_BIT, 1, "22003", 1, nullptr },
        { SQL_DOUBLE, 1e39, SQL_C_FLOAT, 4, "22003", 4, nullptr },
        { SQL_DOUBLE, Inf, SQL_C_NUMERIC, 19, "22003", 19, nullptr },
        { SQL_DOUBLE, 12.5, SQL_C_NUMERIC, 19, "01S07", 19, nullptr },
        { SQL_DOUBLE, 42.0, SQL_C_INTERVAL_DAY, 28, "", 28, nullptr },
        { SQL_DOUBLE, 1e9, SQL_C_INTERVAL_DAY, 28, "22015", 28, nullptr },
        { SQL_DOUBLE, 6.25, SQL_C_INTERVAL_SECOND, 28, "", 28, nullptr },
        { SQL_DOUBLE, 6.25, SQL_C_INTERVAL_DAY_TO_HOUR, 28, "22015", 0, nullptr },
        // Text forms: the shortest text that reads back as the same DOUBLE or REAL, exponents of
        // three digits.
        { SQL_DOUBLE, 0.1, SQL_C_CHAR, 32, "", 3, "0.1" },
        { SQL_DOUBLE, 1.0 / 3, SQL_C_CHAR, 32, "", 18, "0.3333333333333333" },
        { SQL_DOUBLE, 2.0 / 3, SQL_C_CHAR, 32, "", 18, "0.6666666666666666" },
        { SQL_DOUBLE, 0.1 + 0.2, SQL_C_CHAR, 32, "", 19, "0.30000000000000004" },
        { SQL_DOUBLE, 1.5041323464075795e-05, SQL_C_CHAR, 32, "", 23, "1.5041323464075795e-005" },
        { SQL_DOUBLE, -174263143383.10547, SQL_C_CHAR, 32, "", 19, "-174263143383.10547" },
        { SQL_DOUBLE, -1.5, SQL_C_CHAR, 32, "", 4, "-1.5" },
        { SQL_DOUBLE, 2147483647.0, SQL_C_CHAR, 32, "", 10, "2147483647" },
        { SQL_DOUBLE, 2147483648.5, SQL_C_CHAR, 32, "", 12, "2147483648.5" },
        { SQL_DOUBLE, 1e10, SQL_C_CHAR, 32, "", 11, "10000000000" },
        { SQL_DOUBLE, 1e15, SQL_C_CHAR, 32, "", 6, "1e+015" },
        { SQL_DOUBLE, 1.2345678901234568e17, SQL_C_CHAR, 32, "", 23, "1.2345678901234568e+017" },
        { SQL_DOUBLE, 1e-4, SQL_C_CHAR, 32, "", 6, "0.0001" },
        { SQL_DOUBLE, 1e-15, SQL_C_CHAR, 32, "", 6, "1e-015" },
        { SQL_DOUBLE, 1e-16, SQL_C_CHAR, 32, "", 6, "1e-016" },
        { SQL_DOUBLE, std::numeric_limits<double>::denorm_min(), SQL_C_CHAR, 32, "", 6, "5e-324" },
        { SQL_DOUBLE, std::numeric_limits<double>::max(), SQL_C_CHAR, 32, "", 23, "1.7976931348623157e+308" },
        { SQL_DOUBLE, -0.0, SQL_C_CHAR, 32, "", 1, "0" },
        { SQL_REAL, 1.0 / 3, SQL_C_CHAR, 32, "", 10, "0.33333334" },
        { SQL_REAL, 1.50413234e-05, SQL_C_CHAR, 32, "", 14, "1.5041323e-005" },
        { SQL_REAL, 1234567.5, SQL_C_CHAR, 32, "", 9, "1234567.5" },
        { SQL_REAL, 12345678.0, SQL_C_CHAR, 32, "", 8, "12345678" },
        { SQL_REAL, 1e10, SQL_C_CHAR, 32, "", 6, "1e+010" },
        { SQL_REAL, 1e-8, SQL_C_CHAR, 32, "", 6, "1e-008" },
        { SQL_REAL, 1e-7, SQL_C_CHAR, 32, "", 6, "1e-007" },
        { SQL_REAL, std::numeric_limits<float>::max(), SQL_C_CHAR, 32, "", 14, "3.4028235e+038" },
        { SQL_DOUBLE, Inf, SQL_C_CHAR, 32, "", 8, "INFINITY" },
        // Buffer limits of SQL_C_CHAR: only fraction digits are cut, the length stays the whole.
        { SQL_DOUBLE, 123.456, SQL_C_CHAR, 8, "", 7, "123.456" },
        { SQL_DOUBLE, 123.456, SQL_C_CHAR, 7, "01S07", 7, "123.45" },
        { SQL_DOUBLE, 123.456, SQL_C_CHAR, 5, "01S07", 7, "123" },
        { SQL_DOUBLE, 123.456, SQL_C_CHAR, 4, "01S07", 7, "123" },
        { SQL_DOUBLE, 123.456, SQL_C_CHAR, 3, "22003", 0, nullptr },
        { SQL_DOUBLE, -1.5, SQL_C_CHAR, 3, "01S07", 4, "-1" },
        { SQL_DOUBLE, 100.0, SQL_C_CHAR, 3, "22003", 0, nullptr },
        { SQL_DOUBLE, 100.0, SQL_C_CHAR, 4, "", 3, "100" },
        { SQL_DOUBLE, 1e15, SQL_C_CHAR, 7, "", 6, "1e+015" },
        { SQL_DOUBLE, 1e15, SQL_C_CHAR, 6, "22003", 0, nullptr },
        { SQL_DOUBLE, 1e15, SQL_C_CHAR, 0, "22003", 0, nullptr },
        { SQL_DOUBLE, -Inf, SQL_C_CHAR, 9, "22003", 0, nullptr },
        { SQL_DOUBLE, 123.456, SQL_C_CHAR, -1, "", 7, nullptr },
        { SQL_DOUBLE, NaN, SQL_C_CHAR, -1, "", 3, nullptr },
        // SQL_C_WCHAR (UTF-16): the same cuts in code units; a cut text keeps the whole length.
        { SQL_DOUBLE, 123.456, SQL_C_WCHAR, 16, "", 14, nullptr },
        { SQL_DOUBLE, 123.456, SQL_C_WCHAR, 15, "01S07", 14, nullptr },
        { SQL_DOUBLE, 123.456, SQL_C_WCHAR, 8, "01S07", 14, nullptr },
        { SQL_DOUBLE, 123.456, SQL_C_WCHAR, 7, "22003", 0, nullptr },
        { SQL_DOUBLE, Inf, SQL_C_WCHAR, 18, "", 16, nullptr },
        { SQL_DOUBLE, Inf, SQL_C_WCHAR, 17, "22003", 0, nullptr },
        { SQL_DOUBLE, 123.456, SQL_C_WCHAR, -1, "", 14, nullptr },
        // SQL_C_BIT.
        { SQL_DOUBLE, 0.0, SQL_C_BIT, 1, "", 1, nullptr },
        { SQL_DOUBLE, -0.0, SQL_C_BIT, 1, "", 1, nullptr },
        { SQL_DOUBLE, 1.0, SQL_C_BIT, 1, "", 1, nullptr },
        { SQL_DOUBLE, 1.5, SQL_C_BIT, 1, "01S07", 1, nullptr },
        { SQL_DOUBLE, -0.5, SQL_C_BIT, 1, "22003", 1, nullptr },
        { SQL_DOUBLE, Inf, SQL_C_BIT, 1, "22003", 1, nullptr },
        { SQL_DOUBLE, -Inf, SQL_C_BIT, 1, "22003", 1, nullptr },
        { SQL_REAL, 1.9999999, SQL_C_BIT, 1, "01S07", 1, nullptr },
        // SQL_C_BINARY takes the capacity at hand.
        { SQL_REAL, 1.5, SQL_C_BINARY, 4, "", 4, nullptr },
        { SQL_REAL, 1.5, SQL_C_BINARY, 3, "22003", 3, nullptr },
        { SQL_DOUBLE, 1.5, SQL_C_BINARY, 16, "", 8, nullptr },
        { SQL_DOUBLE, 1.5, SQL_C_BINARY, 7, "22003", 7, nullptr },
        // SQL_C_FLOAT and SQL_C_DOUBLE.
        { SQL_DOUBLE, 3.4028234663852886e38, SQL_C_FLOAT, 4, "", 4, nullptr },
        { SQL_DOUBLE, -1e39, SQL_C_FLOAT, 4, "22003", 4, nullptr },
        { SQL_DOUBLE, NaN, SQL_C_FLOAT, 4, "", 4, nullptr },
        { SQL_DOUBLE, 1e-50, SQL_C_FLOAT, 4, "", 4, nullptr },
        { SQL_DOUBLE, 1e-40, SQL_C_FLOAT, 4, "", 4, nullptr },
        { SQL_REAL, 0.1, SQL_C_DOUBLE, 8, "", 8, nullptr },
        // Integer targets: exact comparisons on the untruncated value.
        { SQL_DOUBLE, 127.0, SQL_C_STINYINT, 1, "", 1, nullptr },
        { SQL_DOUBLE, -128.0, SQL_C_TINYINT, 1, "", 1, nullptr },
        { SQL_DOUBLE, -0.5, SQL_C_UTINYINT, 1, "22003", 1, nullptr },
        { SQL_DOUBLE, -0.0, SQL_C_UTINYINT, 1, "", 1, nullptr },
        { SQL_DOUBLE, 255.9, SQL_C_UTINYINT, 1, "22003", 1, nullptr },
        { SQL_DOUBLE, 0.75, SQL_C_UTINYINT, 1, "01S07", 1, nullptr },
        { SQL_DOUBLE, 2.5, SQL_C_SLONG, 4, "01S07", 4, nullptr },
        { SQL_DOUBLE, -1e-300, SQL_C_SLONG, 4, "01S07", 4, nullptr },
        { SQL_DOUBLE, -1e-300, SQL_C_ULONG, 4, "22003", 4, nullptr },
        { SQL_DOUBLE, 2147483647.0, SQL_C_LONG, 4, "", 4, nullptr },
        { SQL_DOUBLE, 2147483647.5, SQL_C_LONG, 4, "22003", 4, nullptr },
        { SQL_DOUBLE, -2147483648.0, SQL_C_SLONG, 4, "", 4, nullptr },
        { SQL_DOUBLE, -2147483648.5, SQL_C_SLONG, 4, "22003", 4, nullptr },
        { SQL_DOUBLE, 4294967295.0, SQL_C_ULONG, 4, "", 4, nullptr },
        { SQL_DOUBLE, 4294967295.5, SQL_C_ULONG, 4, "22003", 4, nullptr },
        { SQL_REAL, 4294967296.0, SQL_C_ULONG, 4, "22003", 4, nullptr },
        { SQL_REAL, 4294967040.0, SQL_C_ULONG, 4, "", 4, nullptr },
        { SQL_DOUBLE, 9223372036854774784.0, SQL_C_SBIGINT, 8, "", 8, nullptr },
        { SQL_REAL, 9223371487098961920.0, SQL_C_SBIGINT, 8, "", 8, nullptr },
        { SQL_REAL, 9223372036854775808.0, SQL_C_SBIGINT, 8, "22003", 8, nullptr },
        { SQL_DOUBLE, -9223372036854775808.0, SQL_C_SBIGINT, 8, "", 8, nullptr },
        { SQL_DOUBLE, 18446744073709549568.0, SQL_C_UBIGINT, 8, "", 8, nullptr },
        { SQL_REAL, 18446744073709551616.0, SQL_C_UBIGINT, 8, "22003", 8, nullptr },
        { SQL_DOUBLE, 4503599627370496.0, SQL_C_SBIGINT, 8, "", 8, nullptr },
        { SQL_DOUBLE, Inf, SQL_C_SSHORT, 2, "22003", 2, nullptr },
        { SQL_DOUBLE, -Inf, SQL_C_USHORT, 2, "22003", 2, nullptr },
        // Single-field intervals at the default leading precision 2.
        { SQL_DOUBLE, 0.0, SQL_C_INTERVAL_DAY, 28, "", 28, nullptr },
        { SQL_DOUBLE, -0.0, SQL_C_INTERVAL_DAY, 28, "", 28, nullptr },
        { SQL_DOUBLE, 12.75, SQL_C_INTERVAL_DAY, 28, "01S07", 28, nullptr },
        { SQL_DOUBLE, -0.5, SQL_C_INTERVAL_HOUR, 28, "01S07", 28, nullptr },
        { SQL_DOUBLE, 99.9, SQL_C_INTERVAL_MINUTE, 28, "01S07", 28, nullptr },
        { SQL_DOUBLE, 100.0, SQL_C_INTERVAL_MONTH, 28, "22015", 28, nullptr },
        { SQL_DOUBLE, -100.0, SQL_C_INTERVAL_YEAR, 28, "22015", 28, nullptr },
        { SQL_DOUBLE, Inf, SQL_C_INTERVAL_DAY, 28, "22015", 28, nullptr },
        { SQL_DOUBLE, -Inf, SQL_C_INTERVAL_SECOND, 28, "22015", 28, nullptr },
        { SQL_DOUBLE, NaN, SQL_C_INTERVAL_DAY, 28, "22015", 28, nullptr },
        { SQL_DOUBLE, 100.0, SQL_C_INTERVAL_SECOND, 28, "22015", 28, nullptr },
        { SQL_DOUBLE, 0.0, SQL_C_INTERVAL_YEAR_TO_MONTH, 28, "22015", 28, nullptr },
        { SQL_DOUBLE, NaN, SQL_C_INTERVAL_HOUR_TO_SECOND, 28, "22015", 28, nullptr },
    };
}

// Runs each row through the same steps: build the source metadata, store the value under it, build
// the target metadata, convert with the row's capacity and compare state, length and text. A new
// combination needs just a row in CASES, provided default precisions suit it, because nothing is
// set on the target metadata here.
TEST(SqlApproxToCFunctorTest, Matrix)
{
    for (const Case& c : CASES)
    {
        // Names the row in a failure message. std::to_string on a double prints fixed decimals, so
        // tiny values look like zero: -1e-300 and -0.0 into SQL_C_ULONG give the same trace
        // although they expect 22003 and no diagnostic. Tell such rows apart by the expected
        // state.
        SCOPED_TRACE(std::to_string(c.m_sqlType) + " " + std::to_string(c.m_value) + " -> " + std::to_string(c.m_cType) + " cap " + std::to_string(c.m_capacity));
        // A new fixture for each row keeps anything one conversion leaves behind out of the next.
        // It is declared before the metadata and the value, so it is destroyed after them.
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType);
        // The two branches differ in the C++ type passed on: a REAL gets a float and the rest get
        // the double. The cast is where 1.0 / 3 loses its digits, which is why the REAL row
        // expects "0.33333334" and the DOUBLE row "0.3333333333333333".
        AutoPtr<SqlData> value = (SQL_REAL == c.m_sqlType) ? fx.Fixed(*meta, static_cast<float>(c.m_value)) : fx.Fixed(*meta, c.m_value);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        ExpectOutcome(fx.Convert(*value, *cMeta, c.m_capacity), c.m_state, c.m_length, c.m_text);
    }
}

// Checks what the matrix cannot see, the fields inside the interval structure. -6.25 has to arrive
// as a negative sign, 6 seconds and a fraction of 250000.
TEST(SqlApproxToCFunctorTest, SecondsKeepTheirFraction)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_DOUBLE);
    AutoPtr<SqlData> value = fx.Fixed(*meta, -6.25);
    AutoPtr<SqlCTypeMetadata> second = fx.CType(SQL_C_INTERVAL_SECOND);
    Outcome out = fx.Convert(*value, *second, 28);
    SQL_INTERVAL_STRUCT is;
    // The outcome holds plain bytes, so they are copied into a real structure before its fields
    // are read. The capacity of 28 passed above has to cover sizeof(is), or this copy would read
    // past what was asked for.
    std::memcpy(&is, out.m_bytes.data(), sizeof(is));
    // The direction lives in interval_sign alone. The fields are unsigned, so the seconds below
    // are 6 and not -6.
    EXPECT_EQ(SQL_TRUE, is.interval_sign);
    EXPECT_EQ(6u, is.intval.day_second.second);
    // The fraction counts units of the seconds precision, not billionths. At the default of six
    // digits .25 is 250000.
    EXPECT_EQ(250000u, is.intval.day_second.fraction);
    // With one digit left, .25 keeps the 2 and drops the 5, which is a non-zero loss and so 01S07.
    // This changes the metadata used above, so it has to stay after the checks made at the default
    // precision.
    second->SetPrecision(1);
    EXPECT_EQ("01S07", fx.Convert(*value, *second, 28).m_state);
}

namespace
{
    // Makes the same choice as Matrix, but from the metadata's own type, so callers need not pass
    // the SQL type again. Everything other than TDW_SQL_REAL is stored as a double, SQL_FLOAT
    // included.
    AutoPtr<SqlData> ApproxValue(ConversionFixture& fx, const SqlTypeMetadata& in_meta, double in_value)
    {
        return (TDW_SQL_REAL == in_meta.GetTDWType()) ? fx.Fixed(in_meta, static_cast<float>(in_value)) : fx.Fixed(in_meta, in_value);
    }

    // One conversion to SQL_C_NUMERIC at a given precision and scale, with the unscaled integer
    // and the sign byte expected in the structure.
    struct NumericCase
    {
        talvo_int16 m_sqlType;
        double m_value;
        // Bounds the digits left after the cut at the scale. 12345.678 fits (5,0) as 12345, but
        // (5,1) would need the six digits 123456 and gives 22003. A precision below the scale is
        // refused even for zero, as the row with (1,2) shows.
        talvo_int16 m_precision;
        // The number of decimal digits kept. A negative scale drops places before the point:
        // 12300.0 at -2 is stored as 123, while 12345.0 at -2 is refused with 22003 instead of
        // being cut to 123.
        talvo_int16 m_scale;
        const char* m_state;
        unsigned long long m_magnitude;  // the low 8 value bytes when written
        // 1 stands for positive in the ODBC structure. Zero counts as positive, also when it comes
        // from -0.0 or from cutting -0.001. The rows that expect 0 here are the refused ones,
        // where the magnitude is 0 as well.
        unsigned char m_sign;
    };

    // The digits come from the value's shortest decimal text, cut at the scale: 01S07 only when
    // a non-zero digit of that text is dropped.
    const NumericCase NUMERIC_CASES[] = {
        { SQL_DOUBLE, 99.99, 4, 2, "", 9999, 1 },
        { SQL_DOUBLE, 0.1 + 0.2, 10, 2, "01S07", 30, 1 },
        { SQL_DOUBLE, 9007199254740992.0, 38, 0, "", 9007199254740992ULL, 1 },
        { SQL_DOUBLE, 0.5, 10, 2, "", 50, 1 },
        { SQL_DOUBLE, 0.0, 10, 2, "", 0, 1 },
        { SQL_DOUBLE, -0.0, 10, 2, "", 0, 1 },
        { SQL_DOUBLE, 0.0, 1, 2, "22003", 0, 0 },
        { SQL_DOUBLE, 123.456, 10, 2, "01S07", 12345, 1 },
        { SQL_DOUBLE, 0.1, 10, 2, "", 10, 1 },
        { SQL_REAL, 0.1, 10, 2, "", 10, 1 },
        { SQL_DOUBLE, 0.29, 10, 2, "", 29, 1 },
        { SQL_DOUBLE, -0.001, 10, 2, "01S07", 0, 1 },   // cut to a positive zero
        { SQL_DOUBLE, 12345.678, 5, 0, "01S07", 12345, 1 },
        { SQL_DOUBLE, 12345.678, 5, 1, "22003", 0, 0 },
        { SQL_DOUBLE, -123456789.0, 5, 0, "22003", 0, 0 },
        { SQL_DOUBLE, 1e19, 38, 0, "", 10000000000000000000ULL, 1 },
        { SQL_DOUBLE, 12300.0, 5, -2, "", 123, 1 },
        { SQL_DOUBLE, 12345.0, 5, -2, "22003", 0, 0 },
        { SQL_DOUBLE, NaN, 38, 0, "22003", 0, 0 },
        { SQL_DOUBLE, -Inf, 38, 0, "22003", 0, 0 },
        { SQL_REAL, Inf, 38, 0, "22003", 0, 0 },
        { SQL_DOUBLE, 1e38, 127, 0, "22003", 0, 0 },        // 39 digits: nothing of the structure is written
    };
}

// Tells conversion through decimal text from conversion by multiplying. 0.29 times 100 in double
// arithmetic falls just below 29 and would be cut to 28, but the text "0.29" gives 29 with nothing
// lost. 0.1 + 0.2 has the text 0.30000000000000004, so at scale 2 it gives 30 together with 01S07
// for the dropped 4.
TEST(SqlApproxToCFunctorTest, NumericTakesTheShortestDecimalText)
{
    for (const NumericCase& c : NUMERIC_CASES)
    {
        SCOPED_TRACE(std::to_string(c.m_value) + " at (" + std::to_string(c.m_precision) + "," + std::to_string(c.m_scale) + ")");
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType);
        // Going through ApproxValue matters for the REAL row of 0.1: the float's own shortest text
        // is "0.1", which gives 10 at scale 2 without a warning. The digits of that float widened
        // to double start 0.100000001 and would report a loss.
        AutoPtr<SqlData> value = ApproxValue(fx, *meta, c.m_value);
        ExpectNumeric(fx, *value, c.m_precision, c.m_scale, c.m_state, c.m_magnitude, c.m_sign);
    }
}

namespace
{
    // One conversion to a day or second interval, with both precisions set by the row and not left
    // at their defaults.
    struct IntervalCase
    {
        talvo_int16 m_sqlType;
        double m_value;
        talvo_int16 m_cType;
        // The most digits the whole part may have. 0 leaves room for none, so even 0.0 gives
        // 22015, and values above 9 do not widen the field: 1e9 is refused at 10 just as at 9.
        talvo_int32 m_leadingPrecision;
        // The number of fraction digits kept, which matters to the second interval alone. The day
        // rows pass 0.
        talvo_int16 m_secondsPrecision;
        const char* m_state;
        // The expected day or second count, without its sign: -12.75 days expects 12. It is 0
        // where the row expects 22015.
        talvo_uint32 m_field;
        // Scaled by the seconds precision, so the same .75 would be 750000 at six digits and is 7
        // at one digit. Trailing zeros are part of the number: 2.3 at six digits gives 300000.
        talvo_uint32 m_fraction;
    };

    // The REAL rows around 1e9 use neighbouring floats. They are 64 apart just there, so
    // 999999936.0 is the largest float that still has nine digits and 1000000064.0 the first one
    // above 1e9.
    const IntervalCase INTERVAL_CASES[] = {
        // Seconds and fraction from the shortest decimal text, cut at the seconds precision.
        { SQL_DOUBLE, 2.3, SQL_C_INTERVAL_SECOND, 2, 6, "", 2, 300000 },
        { SQL_DOUBLE, 1.1, SQL_C_INTERVAL_SECOND, 2, 6, "", 1, 100000 },
        { SQL_REAL, 0.13, SQL_C_INTERVAL_SECOND, 2, 6, "", 0, 130000 },
        { SQL_FLOAT, 1.25, SQL_C_INTERVAL_SECOND, 2, 6, "", 1, 250000 },
        { SQL_DOUBLE, 12.75, SQL_C_INTERVAL_SECOND, 2, 0, "01S07", 12, 0 },
        { SQL_DOUBLE, 12.75, SQL_C_INTERVAL_SECOND, 2, 1, "01S07", 12, 7 },
        { SQL_DOUBLE, 0.123456789, SQL_C_INTERVAL_SECOND, 2, 12, "", 0, 123456789 },  // read as 9 digits
        { SQL_DOUBLE, 0.5, SQL_C_INTERVAL_SECOND, 2, -1, "01S07", 0, 0 },            // read as 0 digits
        // The leading precision bounds the whole part; the field holds at most nine digits.
        { SQL_DOUBLE, 0.0, SQL_C_INTERVAL_DAY, 0, 0, "22015", 0, 0 },
        { SQL_DOUBLE, 999999999.0, SQL_C_INTERVAL_DAY, 9, 0, "", 999999999, 0 },
        { SQL_DOUBLE, 999999999.5, SQL_C_INTERVAL_DAY, 9, 0, "01S07", 999999999, 0 },
        { SQL_DOUBLE, 1e9, SQL_C_INTERVAL_DAY, 9, 0, "22015", 0, 0 },
        { SQL_DOUBLE, 1e9, SQL_C_INTERVAL_DAY, 10, 0, "22015", 0, 0 },
        { SQL_REAL, 1e9, SQL_C_INTERVAL_DAY, 10, 0, "22015", 0, 0 },
        { SQL_REAL, 999999936.0, SQL_C_INTERVAL_DAY, 9, 0, "", 999999936, 0 },
        { SQL_REAL, 1000000064.0, SQL_C_INTERVAL_DAY, 12, 0, "22015", 0, 0 },
        { SQL_DOUBLE, 12.0, SQL_C_INTERVAL_DAY, 2, 0, "", 12, 0 },
        { SQL_DOUBLE, -12.75, SQL_C_INTERVAL_DAY, 2, 0, "01S07", 12, 0 },
    };
}

// Sets both precisions from the row, converts, then reads the structure back field by field, for
// refused rows as well as for accepted ones.
TEST(SqlApproxToCFunctorTest, SingleFieldIntervalsAtTheirPrecisions)
{
    for (const IntervalCase& c : INTERVAL_CASES)
    {
        SCOPED_TRACE(std::to_string(c.m_value) + " -> " + std::to_string(c.m_cType) + " (" + std::to_string(c.m_leadingPrecision) + "," +
                     std::to_string(c.m_secondsPrecision) + ")");
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType);
        AutoPtr<SqlData> value = ApproxValue(fx, *meta, c.m_value);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        // Both precisions have to be on the target metadata before Convert is called, as they
        // decide where the value is cut and when it is refused.
        cMeta->SetIntervalPrecision(c.m_leadingPrecision);
        cMeta->SetPrecision(c.m_secondsPrecision);
        Outcome out = fx.Convert(*value, *cMeta, 28);
        EXPECT_EQ(c.m_state, out.m_state);
        // The length is the size of the structure in each row, including those that end in 22015.
        EXPECT_EQ(28, out.m_length);
        SQL_INTERVAL_STRUCT is;
        std::memcpy(&is, out.m_bytes.data(), sizeof(is));
        // Day and second are separate fields of the day_second member, and the branch picks the
        // one the row is about. A row for another interval type would need its own branch here, as
        // SQL_C_INTERVAL_MONTH keeps its count in year_month.
        const talvo_uint32 field = (SQL_C_INTERVAL_SECOND == c.m_cType) ? is.intval.day_second.second : is.intval.day_second.day;
        // Refused rows expect 0 here and in the fraction, so an overflow must not leave a partial
        // number in the structure.
        EXPECT_EQ(c.m_field, field);
        EXPECT_EQ(c.m_fraction, is.intval.day_second.fraction);
        EXPECT_EQ((c.m_value < 0) ? SQL_TRUE : SQL_FALSE, is.interval_sign);
        // The interval type is compared only where a value was delivered. Wrapping the state in
        // std::string compares the characters; two bare literals would compare addresses.
        if ("22015" != std::string(c.m_state))
        {
            EXPECT_EQ(static_cast<SQLINTERVAL>((SQL_C_INTERVAL_SECOND == c.m_cType) ? SQL_IS_SECOND : SQL_IS_DAY), is.interval_type);
        }
    }
}

// Every floating source into every C type it reaches, given no buffer.
TEST(SqlApproxToCFunctorTest, NullOutputPostsAsWithABuffer)
{
    // Chosen so that the targets meet each kind of result: zeros of both signs, exact and cut
    // fractions, negatives for the unsigned types, 99.99 and 127.5 on either side of the two-digit
    // interval default, magnitudes too large for the narrower types, and the values that are not
    // finite.
    const double values[] = { 0.0, -0.0, 0.5, 1.0, 1.5, -2.5, 2.3, 99.99, 127.5, 1e9, 1e39, NaN, Inf, -Inf };
    for (talvo_int16 sqlType : { SQL_REAL, SQL_FLOAT, SQL_DOUBLE })
    {
        // Covers text, bit, numeric, integers, floating types and intervals, including two
        // intervals of several fields, which refuse approximate values. A C type added to the
        // conversion should be added here too, as the list is written out by hand.
        for (talvo_int16 cType : { SQL_C_CHAR, SQL_C_WCHAR, SQL_C_BIT, SQL_C_NUMERIC, SQL_C_STINYINT, SQL_C_UTINYINT, SQL_C_SSHORT,
                                   SQL_C_USHORT, SQL_C_SLONG, SQL_C_ULONG, SQL_C_SBIGINT, SQL_C_UBIGINT, SQL_C_FLOAT, SQL_C_DOUBLE,
                                   SQL_C_INTERVAL_DAY, SQL_C_INTERVAL_HOUR, SQL_C_INTERVAL_MINUTE, SQL_C_INTERVAL_SECOND, SQL_C_INTERVAL_MONTH,
                                   SQL_C_INTERVAL_YEAR, SQL_C_INTERVAL_DAY_TO_SECOND, SQL_C_INTERVAL_YEAR_TO_MONTH })
        {
            for (double v : values)
            {
                SCOPED_TRACE(std::to_string(sqlType) + " " + std::to_string(v) + " -> " + std::to_string(cType));
                ConversionFixture fx;
                AutoPtr<SqlTypeMetadata> meta = fx.SqlType(sqlType);
                AutoPtr<SqlData> value = ApproxValue(fx, *meta, v);
                // The target metadata is a temporary, which lives until the end of this statement
                // and so through the whole call.
                ExpectNullOutputAsWithBuffer(fx, *value, *fx.CType(cType));
            }
        }
    }
}

// Floating values keep their bits where the target is the same type and round to nearest, ties to
// even, where it is narrower.
TEST(SqlApproxToCFunctorTest, FloatingTargetsKeepOrRoundTheBits)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> real = fx.SqlType(SQL_REAL);
    AutoPtr<SqlTypeMetadata> dbl = fx.SqlType(SQL_DOUBLE);
    AutoPtr<SqlCTypeMetadata> toFloat = fx.CType(SQL_C_FLOAT);
    AutoPtr<SqlCTypeMetadata> toDouble = fx.CType(SQL_C_DOUBLE);
    AutoPtr<SqlCTypeMetadata> toBinary = fx.CType(SQL_C_BINARY);
    // Reads the first four output bytes as a float by copying them, since the byte buffer need not
    // be aligned for one. The const reference lets the calls below pass the temporary that Convert
    // returns.
    const auto floatOf = [](const Outcome& in_out) { float f; std::memcpy(&f, in_out.m_bytes.data(), 4); return f; };

    // The exponent bits are all ones, the top fraction bit is clear and the rest is not zero,
    // which makes a signaling NaN. Passing it through a float to double to float conversion would
    // normally set that top bit and give 0x7FE00001, so it shows whether the bits were copied or
    // converted.
    const talvo_uint32 signalingNaN = 0x7FA00001u;
    float nanBits;
    // Copies the pattern as it stands; an assignment would turn the integer into a number of about
    // 2.14e9.
    std::memcpy(&nanBits, &signalingNaN, 4);
    for (SqlCTypeMetadata* target : { toFloat.Get(), toBinary.Get() })
    {
        const Outcome out = fx.Convert(*fx.Fixed(*real, nanBits), *target, 4);
        talvo_uint32 bits;
        std::memcpy(&bits, out.m_bytes.data(), 4);
        // Compared as integers, because as floats two NaNs are unequal even when their bits agree.
        EXPECT_EQ(signalingNaN, bits);
    }

    const Outcome widened = fx.Convert(*fx.Fixed(*real, 0.1f), *toDouble, 8);
    double d;
    std::memcpy(&d, widened.m_bytes.data(), 8);
    // The exact value of the float nearest 0.1. Widening keeps it; a route through the shortest
    // text would have given the double 0.1 and failed here.
    EXPECT_EQ(0.10000000149011612, d);

    // 1 + 2^-24 is halfway between the floats 1 and 1 + 2^-23, and the tie goes to the even one,
    // 1. Rounding ties upwards would fail here.
    EXPECT_EQ(1.0f, floatOf(fx.Convert(*fx.Fixed(*dbl, 1.0 + std::ldexp(1.0, -24)), *toFloat, 4)));
    // 1 + 3 * 2^-24 is halfway between 1 + 2^-23 and 1 + 2^-22, and here the even neighbour is the
    // upper one. Cutting the extra bits would pass the check above but fail this one.
    EXPECT_EQ(1.0f + std::ldexp(1.0f, -22), floatOf(fx.Convert(*fx.Fixed(*dbl, 1.0 + 3 * std::ldexp(1.0, -24)), *toFloat, 4)));
    // 1e-50 is far below the smallest float above zero, about 1.4e-45, so it rounds to zero. The
    // matrix expects no diagnostic for this loss.
    EXPECT_EQ(0.0f, floatOf(fx.Convert(*fx.Fixed(*dbl, 1e-50), *toFloat, 4)));
    // The matrix expects 22003 for this same value, yet the buffer has to hold infinity, so the
    // output is written even though the state reports an error.
    EXPECT_TRUE(std::isinf(floatOf(fx.Convert(*fx.Fixed(*dbl, 1e39), *toFloat, 4))));
}
}  // namespace SqlApproxToCFunctorTestScope
