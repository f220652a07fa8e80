// Text values parsed into numbers, bits, date-time structures and GUIDs, narrow and wide.

#include "../ConversionTestSupport.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cmath>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlCharToCFunctorTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // One conversion to try. An empty m_state means that nothing may be posted. A class 01 state
    // is a warning that still stores a value, and a class 22 state is a refusal after which the
    // stored bytes are not looked at.
    struct Case
    {
        const char* m_text;
        talvo_int16 m_cType;
        const char* m_state;
        long long m_integer;  // integer targets: the value stored (checked when the state allows one)
    };

    // Rows come in near pairs that mark a boundary. Spaces around a number are skipped but a tab
    // is not, so "  42  " gives 42 and "\t42" is 22018. For SQL_C_UTINYINT the range is judged
    // after the fraction is cut: "-0.4" becomes 0 with 01S07, while "-1" is 22003. SQL_C_BIT is
    // stricter, and "-0.5" is already out of range there.
    const Case CASES[] = {
        { "  42  ", SQL_C_SLONG, "", 42 },
        { "\t42", SQL_C_SLONG, "22018", 0 },
        { "4.7", SQL_C_SSHORT, "01S07", 4 },
        { "-4.7", SQL_C_SSHORT, "01S07", -4 },
        { "12.000", SQL_C_SSHORT, "", 12 },
        { "1e3", SQL_C_SSHORT, "", 1000 },
        { "300", SQL_C_UTINYINT, "22003", 0 },
        { "-1", SQL_C_UTINYINT, "22003", 0 },
        { "-0.4", SQL_C_UTINYINT, "01S07", 0 },
        { "inf", SQL_C_SBIGINT, "22003", 0 },
        { " -inf ", SQL_C_SBIGINT, "22003", 0 },
        { "nan", SQL_C_SBIGINT, "22003", 0 },
        { "in", SQL_C_SBIGINT, "22018", 0 },
        { "INFINITYX", SQL_C_SBIGINT, "22018", 0 },
        { "", SQL_C_SLONG, "22018", 0 },
        { "", SQL_C_BIT, "22003", 0 },
        { " 1 ", SQL_C_BIT, "", 1 },
        { "0.5", SQL_C_BIT, "01S07", 0 },
        { "1.5", SQL_C_BIT, "01S07", 1 },
        { "2", SQL_C_BIT, "22003", 0 },
        { "-0.5", SQL_C_BIT, "22003", 0 },
        { "abc", SQL_C_BIT, "22018", 0 },
        { "1e400", SQL_C_DOUBLE, "22003", 0 },
        { "-1e400", SQL_C_DOUBLE, "22003", 0 },
        { "1e-400", SQL_C_DOUBLE, "", 0 },
        { "INFINITY", SQL_C_DOUBLE, "", 0 },
        { "1e39", SQL_C_FLOAT, "22003", 0 },
        { "1.2.3", SQL_C_NUMERIC, "22018", 0 },
        { "12.5", SQL_C_NUMERIC, "01S07", 0 },
        { "2024-02-29", SQL_C_TYPE_DATE, "", 0 },
        { "2023-02-29", SQL_C_TYPE_DATE, "22018", 0 },
        { "2024-2-29", SQL_C_TYPE_DATE, "22018", 0 },
        { "2024-02-29 10:00:00", SQL_C_TYPE_DATE, "01S07", 0 },
        { "{d '2024-02-29'}", SQL_C_TYPE_DATE, "", 0 },
        { " {d '2024-02-29'}", SQL_C_TYPE_DATE, "22018", 0 },
        { "{D '2024-02-29'}", SQL_C_TYPE_DATE, "22003", 0 },
        { "10:00:00", SQL_C_TYPE_DATE, "22018", 0 },
        { "10:20:30", SQL_C_TYPE_TIME, "", 0 },
        { "10:20:30.5", SQL_C_TYPE_TIME, "01S07", 0 },
        { "2024-02-29", SQL_C_TYPE_TIME, "22018", 0 },
        { "24:00:00", SQL_C_TYPE_TIME, "22018", 0 },
        { "2024-02-29 10:20:30.123456", SQL_C_TYPE_TIMESTAMP, "", 0 },
        { "2024-02-29T10:20:30", SQL_C_TYPE_TIMESTAMP, "22018", 0 },
        { "01234567-89ab-cdef-0123-456789ABCDEF", SQL_C_GUID, "", 0 },
        { "{guid '01234567-89ab-cdef-0123-456789ABCDEF'}", SQL_C_GUID, "", 0 },
        { "{GUID '01234567-89ab-cdef-0123-456789ABCDEF'}", SQL_C_GUID, "22003", 0 },
        { "01234567-89ab-cdef-0123-456789ABCDE", SQL_C_GUID, "22003", 0 },
    };

    // Reads the stored bytes at the width of the target type and widens them to long long, so that
    // one expected column serves all integer targets. A new integer target of another width needs
    // its own case, because the default reads eight bytes.
    long long ReadInteger(const Outcome& in_out, talvo_int16 in_cType)
    {
        switch (in_cType)
        {
        case SQL_C_UTINYINT: case SQL_C_BIT: return in_out.m_bytes[0];
        // The copy goes through a signed short so that a negative value keeps its sign when
        // widened: "-4.7" is stored as -4 and must compare equal to -4. Using memcpy also avoids
        // any demand on the alignment of the byte buffer.
        case SQL_C_SSHORT: { short v; std::memcpy(&v, in_out.m_bytes.data(), 2); return v; }
        case SQL_C_SLONG: { int v; std::memcpy(&v, in_out.m_bytes.data(), 4); return v; }
        default: { long long v; std::memcpy(&v, in_out.m_bytes.data(), 8); return v; }
        }
    }

    // Widens ASCII to little-endian UTF-16 by putting a zero byte after each character: "42"
    // becomes 34 00 32 00. The result holds embedded zeros, so its length must come from size()
    // and not from a search for a terminator.
    std::string Utf16(const std::string& in_ascii)
    {
        std::string out;
        for (char c : in_ascii)
        {
            out.push_back(c);
            out.push_back('\0');
        }
        return out;
    }
}

TEST(SqlCharToCFunctorTest, NarrowAndWideTextGiveTheSameResults)
{
    for (const Case& c : CASES)
    {
        for (const bool wide : { false, true })
        {
            // The checks sit in a loop and do not stop it, so the trace is what tells which row
            // and which width failed.
            SCOPED_TRACE(std::string(c.m_text) + " -> " + std::to_string(c.m_cType) + (wide ? " wide" : " narrow"));
            ConversionFixture fx;
            AutoPtr<SqlTypeMetadata> meta = fx.SqlType(wide ? SQL_WVARCHAR : SQL_VARCHAR);
            AutoPtr<SqlData> value = fx.Text(*meta, wide ? Utf16(c.m_text) : std::string(c.m_text));
            AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
            // The capacity is the length that the C type reports for itself, not a generous
            // buffer.
            Outcome out = fx.Convert(*value, *cMeta, cMeta->GetOctetLength());
            EXPECT_EQ(c.m_state, out.m_state);
            EXPECT_TRUE(out.m_guardIntact);
            const bool integral = (SQL_C_SLONG == c.m_cType) || (SQL_C_SSHORT == c.m_cType) || (SQL_C_UTINYINT == c.m_cType) ||
                (SQL_C_SBIGINT == c.m_cType) || (SQL_C_BIT == c.m_cType);
            // The value is compared when the state is empty or starts with "01". "4.7" into
            // SQL_C_SSHORT posts 01S07 and is still checked against 4, while "300" into
            // SQL_C_UTINYINT posts 22003 and its 0 is never compared.
            if (integral && (std::string(c.m_state).empty() || ('0' == c.m_state[0] && '1' == c.m_state[1])))
            {
                EXPECT_EQ(c.m_integer, ReadInteger(out, c.m_cType));
            }
        }
    }
}

TEST(SqlCharToCFunctorTest, WideTextBeyondLatin1IsRefused)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_WVARCHAR);
    // The explicit length of 4 is needed because the second byte is zero; built from the pointer
    // alone, the string would end after "4".
    AutoPtr<SqlData> value = fx.Text(*meta, std::string("4\0\x2D\x4E", 4));  // "4" and U+4E2D
    AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(SQL_C_SLONG);
    // The leading "4" is a valid digit, yet the text is refused as a whole and not parsed up to
    // the first bad character.
    EXPECT_EQ("22018", fx.Convert(*value, *cMeta, 4).m_state);

    AutoPtr<SqlTypeMetadata> narrow = fx.SqlType(SQL_VARCHAR);
    AutoPtr<SqlCTypeMetadata> ts = fx.CType(SQL_C_TYPE_TIMESTAMP);
    // With three digits allowed in the target, .123456 is cut to .123. The lost 456 is what raises
    // 01S07; the table converts the same text without setting a precision and expects no state.
    ts->SetPrecision(3);
    Outcome out = fx.Convert(*fx.Text(*narrow, "2024-02-29 10:20:30.123456"), *ts, 16);
    EXPECT_EQ("01S07", out.m_state);
    SQL_TIMESTAMP_STRUCT t;
    std::memcpy(&t, out.m_bytes.data(), sizeof(t));
    EXPECT_EQ(123000000u, t.fraction);

    AutoPtr<SqlCTypeMetadata> dbl = fx.CType(SQL_C_DOUBLE);
    Outcome nan = fx.Convert(*fx.Text(*narrow, "NaN"), *dbl, 8);
    double d;
    std::memcpy(&d, nan.m_bytes.data(), 8);
    // NaN is unequal even to itself, so isnan is the only usable check here; EXPECT_EQ would fail.
    EXPECT_TRUE(std::isnan(d));

    // VARCHAR into the plain SQL_C_LONG type has no converter; CHAR has one.
    AutoPtr<SqlCTypeMetadata> plainLong = fx.CType(SQL_C_SLONG);
    plainLong->SetTDWType(TDW_C_LONG);
    AutoPtr<SqlData> v = fx.Text(*narrow, "1");
    // The target is built by hand because the refusal is expected from the factory, when the
    // converter is created and before any conversion runs.
    SqlCData target(fx.m_cTypeFactory, *plainLong);
    EXPECT_THROW(fx.m_converterFactory.CreateNewSqlToCConverter(*v, target, &fx.m_listener), ErrorException);
    AutoPtr<SqlTypeMetadata> fixedChar = fx.SqlType(SQL_CHAR);
    AutoPtr<SqlData> c = fx.Text(*fixedChar, "7");
    // The same changed target works from CHAR, which shows that the refusal above depends on the
    // source type as well.
    EXPECT_EQ("", fx.Convert(*c, *plainLong, 4).m_state);
}
}  // namespace SqlCharToCFunctorTestScope
