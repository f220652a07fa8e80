// REAL and DOUBLE values fitted to a decimal scale, by every road that does it: parameters into
// NUMERIC, DECIMAL and INTERVAL SECOND, fetches into SQL_C_NUMERIC and SQL_C_INTERVAL_SECOND,
// and the engine's conversions into DECIMAL and INTERVAL SECOND. The oracle is the value's
// shortest round-trip text (std::to_chars) cut at the scale: 0.29 stays 0.29, not the 0.28 of
// its binary expansion, and 01S07 comes only when digits of that text are lost.

#include "../CToSqlTestSupport.h"
#include "SqlToSqlTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <charconv>
#include <limits>

// The file's own names, apart from the other test files of its unity batch.
namespace ApproxDecimalScaleTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    constexpr talvo_int16 NUMERIC_PRECISION = 10;
    constexpr talvo_int16 NUMERIC_SCALE = 2;
    constexpr talvo_int32 LEADING_PRECISION = 9;

    /// The value's shortest round-trip text in fixed notation, split at the point.
    struct DecimalText
    {
        bool m_isNegative = false;
        std::string m_whole;  // without leading zeros: "" below one
        std::string m_fraction;
    };

    template <typename T>
    DecimalText TextOf(T in_value)
    {
        char text[400];
        const std::to_chars_result r = std::to_chars(text, text + sizeof(text), in_value, std::chars_format::fixed);
        std::string s(text, r.ptr);
        DecimalText out;
        out.m_isNegative = ('-' == s[0]);
        if (out.m_isNegative)
        {
            s.erase(0, 1);
        }
        const size_t point = s.find('.');
        out.m_whole = s.substr(0, point);
        out.m_fraction = (std::string::npos == point) ? "" : s.substr(point + 1);
        out.m_whole.erase(0, out.m_whole.find_first_not_of('0'));
        return out;
    }

    /// What a road gave: the value as "[-]whole.fraction" and the result as Describe writes it.
    struct Got
    {
        std::string m_value;
        std::string m_result;
    };

    /// The oracle: the text cut at in_scale digits; too many whole digits for in_wholeLimit is
    /// in_overflow (by sign for 22003); a cut with a non-zero digit is 01S07, rounded up for a
    /// negative value when in_upWhenNegative.
    Got Expected(const DecimalText& in_text, int in_scale, size_t in_wholeLimit, const std::string& in_overflow, bool in_upWhenNegative)
    {
        Got out;
        if (in_text.m_whole.size() > in_wholeLimit)
        {
            out.m_result = ("22003" == in_overflow) ? in_overflow + (in_text.m_isNegative ? " small" : " large") : in_overflow;
            return out;
        }
        std::string fraction = in_text.m_fraction.substr(0, static_cast<size_t>(in_scale));
        fraction.resize(static_cast<size_t>(in_scale), '0');
        out.m_value = std::string(in_text.m_isNegative ? "-" : "") + (in_text.m_whole.empty() ? "0" : in_text.m_whole) + "." + fraction;
        const bool lost = (in_text.m_fraction.size() > static_cast<size_t>(in_scale)) &&
            (std::string::npos != in_text.m_fraction.find_first_not_of('0', static_cast<size_t>(in_scale)));
        if (lost)
        {
            out.m_result = std::string("01S07 ") + ((in_upWhenNegative && in_text.m_isNegative) ? "up" : "down");
        }
        return out;
    }

    std::string SecondsText(bool in_isNegative, talvo_uint32 in_seconds, talvo_uint32 in_fraction, int in_precision)
    {
        std::string fraction = std::to_string(in_fraction);
        fraction.insert(0, static_cast<size_t>(in_precision) - fraction.size(), '0');
        return std::string(in_isNegative ? "-" : "") + std::to_string(in_seconds) + "." + fraction;
    }

    /// Interval overflows differ in their specifier from road to road; the SQLSTATE is compared.
    std::string StateOnlyFor22015(const std::string& in_result)
    {
        return (0 == in_result.compare(0, 5, "22015")) ? "22015" : in_result;
    }

    class ApproxDecimalScaleTest : public ::testing::Test, public CToSqlFixture
    {
    public:
        AutoPtr<SqlTypeMetadata> Decimal(talvo_int16 in_sqlType)
        {
            AutoPtr<SqlTypeMetadata> meta = SqlType(in_sqlType);
            meta->SetPrecision(NUMERIC_PRECISION);
            meta->SetScale(NUMERIC_SCALE);
            return meta;
        }

        AutoPtr<SqlTypeMetadata> Seconds(int in_precision)
        {
            AutoPtr<SqlTypeMetadata> meta = SqlType(SQL_INTERVAL_SECOND);
            meta->SetIntervalPrecision(LEADING_PRECISION);
            meta->SetPrecision(static_cast<talvo_int16>(in_precision));
            return meta;
        }

        /// SQL_C_FLOAT or SQL_C_DOUBLE parameter into in_column.
        template <typename T>
        Got Parameter(T in_value, const SqlTypeMetadata& in_column)
        {
            AutoPtr<SqlCTypeMetadata> cMeta = CType(std::is_same<T, float>::value ? SQL_C_FLOAT : SQL_C_DOUBLE);
            AutoPtr<ICToSqlConverter> converter = Converter(*cMeta, in_column);
            AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(in_column);
            std::vector<unsigned char> bytes = BytesOf(in_value);
            SqlCData source(m_cTypeFactory, *cMeta);
            source.SetDataPointer(bytes.data());
            source.SetDataLength(static_cast<talvo_int64>(bytes.size()));
            AutoPtr<ConversionResult> result = converter->Convert(source, *target);
            return { ValueOf(*target, in_column), Describe(result.Get()) };
        }

        /// A REAL or DOUBLE column fetched into SQL_C_NUMERIC (precision 10, scale 2) or
        /// SQL_C_INTERVAL_SECOND (leading precision 9, in_precision fraction digits).
        template <typename T>
        Got Fetch(T in_value, talvo_int16 in_cType, int in_precision)
        {
            AutoPtr<SqlData> source = Source(in_value);
            AutoPtr<SqlCTypeMetadata> cMeta = CType(in_cType);
            if (SQL_C_NUMERIC == in_cType)
            {
                cMeta->SetPrecision(NUMERIC_PRECISION);
                cMeta->SetScale(NUMERIC_SCALE);
            }
            else
            {
                cMeta->SetIntervalPrecision(LEADING_PRECISION);
                cMeta->SetPrecision(static_cast<talvo_int16>(in_precision));
            }
            SqlCData target(m_cTypeFactory, *cMeta);
            std::vector<unsigned char> buffer(64, 0);
            target.SetDataPointer(buffer.data());
            target.SetBufferValid(true);
            AutoPtr<ISqlToCConverter> converter = m_converterFactory.CreateNewSqlToCConverter(*source, target, &m_listener);
            AutoPtr<ConversionResult> result = converter->Convert(*source, target);
            Got out{ "", Describe(result.Get()) };
            if (SQL_C_NUMERIC == in_cType)
            {
                SQL_NUMERIC_STRUCT n;
                std::memcpy(&n, buffer.data(), sizeof(n));
                unsigned long long magnitude = 0;
                std::memcpy(&magnitude, n.val, sizeof(magnitude));
                const TDWExactNumericType exact(magnitude, n.scale, (1 == n.sign) ? 1 : -1);
                out.m_value = exact.ToString(true);
            }
            else
            {
                SQL_INTERVAL_STRUCT is;
                std::memcpy(&is, buffer.data(), sizeof(is));
                out.m_value = SecondsText(SQL_TRUE == is.interval_sign, is.intval.day_second.second, is.intval.day_second.fraction, in_precision);
            }
            return out;
        }

        /// The engine's conversion of a REAL or DOUBLE value into in_column.
        template <typename T>
        Got Engine(T in_value, const SqlTypeMetadata& in_column)
        {
            AutoPtr<SqlData> source = Source(in_value);
            AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(in_column);
            AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *target, &m_listener);
            AutoPtr<ConversionResult> result = converter->Convert(*source, *target);
            return { ValueOf(*target, in_column), Describe(result.Get()) };
        }

    private:
        /// A REAL or DOUBLE value (its description lives as long as the fixture).
        template <typename T>
        AutoPtr<SqlData> Source(T in_value)
        {
            m_sourceMeta = SqlType(std::is_same<T, float>::value ? SQL_REAL : SQL_DOUBLE);
            return Fixed(*m_sourceMeta, in_value);
        }

        static std::string ValueOf(SqlData& in_target, const SqlTypeMetadata& in_column)
        {
            if (in_column.IsExactNumericType())
            {
                return static_cast<const TDWExactNumericType*>(in_target.GetBuffer())->ToString(true);
            }
            const IntervalFieldsView v = ViewOf(*static_cast<const TDWSecondInterval*>(in_target.GetBuffer()));
            return SecondsText(v.m_isNegative, v.m_whole[0], v.m_fraction, in_column.GetPrecision());
        }

        AutoPtr<SqlTypeMetadata> m_sourceMeta;
    };

    /// Every road for one value of type T.
    template <typename T>
    void CheckEveryRoad(ApproxDecimalScaleTest& io_fx, T in_value)
    {
        const DecimalText text = TextOf(in_value);
        SCOPED_TRACE((text.m_isNegative ? "-" : "") + text.m_whole + "." + text.m_fraction + (std::is_same<T, float>::value ? " (float)" : ""));
        const size_t wholeDigits = NUMERIC_PRECISION - NUMERIC_SCALE;
        const auto check = [](const Got& in_expected, const Got& in_got, const char* in_road) {
            SCOPED_TRACE(in_road);
            EXPECT_EQ(in_expected.m_result, StateOnlyFor22015(in_got.m_result));
            if (!in_expected.m_value.empty())
            {
                EXPECT_EQ(in_expected.m_value, in_got.m_value);
            }
        };

        const Got numeric = Expected(text, NUMERIC_SCALE, wholeDigits, "22003", true);
        check(numeric, io_fx.Parameter(in_value, *io_fx.Decimal(SQL_NUMERIC)), "parameter into NUMERIC(10,2)");
        check(numeric, io_fx.Parameter(in_value, *io_fx.Decimal(SQL_DECIMAL)), "parameter into DECIMAL(10,2)");
        check(numeric, io_fx.Fetch(in_value, SQL_C_NUMERIC, 0), "fetch into SQL_C_NUMERIC(10,2)");
        check(numeric, io_fx.Engine(in_value, *io_fx.Decimal(SQL_DECIMAL)), "engine into DECIMAL(10,2)");

        for (int precision : { 1, 6 })
        {
            SCOPED_TRACE("seconds precision " + std::to_string(precision));
            // Parameters and fetches report a cut seconds fraction rounded down whatever the
            // sign (the interval holds a magnitude); the engine follows the sign.
            const Got magnitude = Expected(text, precision, LEADING_PRECISION, "22015", false);
            const Got bySign = Expected(text, precision, LEADING_PRECISION, "22015", true);
            check(magnitude, io_fx.Parameter(in_value, *io_fx.Seconds(precision)), "parameter into INTERVAL SECOND");
            check(magnitude, io_fx.Fetch(in_value, SQL_C_INTERVAL_SECOND, precision), "fetch into SQL_C_INTERVAL_SECOND");
            check(bySign, io_fx.Engine(in_value, *io_fx.Seconds(precision)), "engine into INTERVAL SECOND");
        }
    }
}

TEST_F(ApproxDecimalScaleTest, EveryRoadCutsTheShortestDecimalText)
{
    const double values[] = { 0.29, 0.57, 1.15, 4.35, 2.3, 12.3, 12.7, -0.29, 123.456, 1e-5 };
    for (double value : values)
    {
        CheckEveryRoad(*this, value);
        CheckEveryRoad(*this, static_cast<float>(value));
    }
    CheckEveryRoad(*this, std::numeric_limits<double>::max());
    CheckEveryRoad(*this, std::numeric_limits<double>::lowest());
    CheckEveryRoad(*this, std::numeric_limits<double>::denorm_min());
    CheckEveryRoad(*this, std::numeric_limits<float>::max());
    CheckEveryRoad(*this, std::numeric_limits<float>::lowest());
    CheckEveryRoad(*this, std::numeric_limits<float>::denorm_min());
}

}  // namespace ApproxDecimalScaleTestScope
