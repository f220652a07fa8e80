// Every (C type, SQL type) pair that converts both ways: a parameter value goes into the SQL
// type and comes back through the SQL-to-C converter unchanged. The samples are values each
// SQL type can hold exactly.

#include "../CToSqlTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"
#include "Support/TypedDataWrapper/TDWTypeInfo.h"

#include <algorithm>

using namespace ConvTest;

namespace
{
    // Takes each pair of C and SQL types that has builders in both directions, converts a sample
    // into an SqlData and back into the same C type, and compares the bytes. Column and
    // Application describe the two ends, and Sample picks the bytes, with TextSample and
    // IntervalSample supplying text and intervals. The samples must suit the target exactly: any
    // cut digit or field would raise a state or change the bytes that return.
    bool IsText(TDWType in_type)
    {
        return IsNarrowCharacterTarget(in_type) || IsWideCharacterTarget(in_type);
    }

    bool IsBinary(TDWType in_type)
    {
        return (TDW_SQL_BINARY == in_type) || (TDW_SQL_VARBINARY == in_type) || (TDW_SQL_LONGVARBINARY == in_type);
    }

    // Both range tests rely on the enumeration keeping the interval kinds contiguous, from DAY to
    // YEAR_TO_MONTH, in the SQL and the C block alike.
    bool IsInterval(TDWType in_type)
    {
        return ((TDW_SQL_INTERVAL_DAY <= in_type) && (in_type <= TDW_SQL_INTERVAL_YEAR_TO_MONTH)) ||
            ((TDW_C_INTERVAL_DAY <= in_type) && (in_type <= TDW_C_INTERVAL_YEAR_TO_MONTH));
    }

    bool IsYearMonth(TDWType in_type)
    {
        // The code is the one later stored in interval_type, where ODBC uses 1 for year, 2 for
        // month and 7 for year to month.
        const talvo_int32 code = ShapeOfIntervalKind(in_type).m_code;
        return (1 == code) || (2 == code) || (7 == code);
    }

    /// The text an SQL value of in_sqlType gives back as SQL_C_CHAR (integral numbers, so no
    /// scale adds digits; interval columns of leading precision 9 and seconds precision 6).
    std::string TextSample(TDWType in_sqlType)
    {
        switch (in_sqlType)
        {
            case TDW_SQL_BIT: return "1";
            // Binary travels as text in hex pairs, so these four characters stand for the two
            // bytes 0x0A and 0x1B.
            case TDW_SQL_BINARY: case TDW_SQL_VARBINARY: case TDW_SQL_LONGVARBINARY: return "0A1B";
            // 42.5 has an exact binary form, so even REAL gives the same digits back.
            case TDW_SQL_REAL: case TDW_SQL_FLOAT: case TDW_SQL_DOUBLE: return "42.5";
            case TDW_SQL_TYPE_DATE: return "2023-04-05";
            case TDW_SQL_TYPE_TIME: return "12:34:56";
            case TDW_SQL_TYPE_TIMESTAMP: return "2023-04-05 12:34:56";
            case TDW_SQL_GUID: return "6F9619FF-8B86-D011-B42D-00C04FC964FF";
            // Six fraction digits are written out because Column gives intervals a seconds
            // precision of 6.
            case TDW_SQL_INTERVAL_SECOND: return "42.500000";
            case TDW_SQL_INTERVAL_YEAR_TO_MONTH: return "1-02";
            case TDW_SQL_INTERVAL_DAY_TO_HOUR: return "1 02";
            case TDW_SQL_INTERVAL_DAY_TO_MINUTE: return "1 02:03";
            case TDW_SQL_INTERVAL_DAY_TO_SECOND: return "-1 02:03:04.500000";
            case TDW_SQL_INTERVAL_HOUR_TO_MINUTE: return "1:02";
            case TDW_SQL_INTERVAL_HOUR_TO_SECOND: return "1:02:03.500000";
            case TDW_SQL_INTERVAL_MINUTE_TO_SECOND: return "1:02.500000";
            // Besides integers and decimals, "42" also serves the interval kinds with a single
            // field, except SECOND, which has its fraction above.
            default: return IsText(in_sqlType) ? "Abc12" : "42";
        }
    }

    /// An interval that in_sqlType holds exactly: a length of time cut to what the coarser of
    /// the two kinds' last fields can show, spread over the C kind's fields.
    SQL_INTERVAL_STRUCT IntervalSample(TDWType in_cType, TDWType in_sqlType)
    {
        const IntervalKindShape from = ShapeOfIntervalKind(in_cType);
        const bool yearMonth = IsYearMonth(in_cType);
        // Counted in months, 14 is 1 year 2 months; counted in seconds, 93784 is 1 day 02:03:04,
        // so each field gets a different value and a swapped pair would show.
        talvo_uint64 total = yearMonth ? 14 : 93784;
        bool keepFraction = from.m_hasSecond;
        bool isNegative = true;
        if (IsInterval(in_sqlType))
        {
            const IntervalKindShape to = ShapeOfIntervalKind(in_sqlType);
            // The larger trailing unit is the coarser one. For DAY TO MINUTE into DAY TO HOUR it
            // is an hour: 93784 % 3600 is 184, which leaves 93600, or 1 day 2 hours, and both
            // kinds can show that.
            const talvo_uint32 trailing = std::max(from.m_units[from.m_count - 1], to.m_units[to.m_count - 1]);
            total -= total % trailing;
            keepFraction = keepFraction && to.m_hasSecond;
        }
        else if (!IsText(in_sqlType))
        {
            // Other columns get a positive 42 of the leading field, such as 42 days, with the
            // remaining fields zero. A fraction would be lost in an integer column, and an
            // unsigned one could not take the minus sign.
            total = 42ULL * from.m_units[0];
            keepFraction = false;
            isNegative = false;
        }
        else
        {
            // Text can show whatever the C kind holds, so the value is cut just to that kind's own
            // last field and keeps its sign and fraction.
            total -= total % from.m_units[from.m_count - 1];
        }
        SQL_INTERVAL_STRUCT value;
        // The round trip is compared byte by byte, so padding and unused fields need a known value
        // too.
        std::memset(&value, 0, sizeof(value));
        value.interval_type = static_cast<SQLINTERVAL>(from.m_code);
        value.interval_sign = isNegative ? SQL_TRUE : SQL_FALSE;
        talvo_uint32 fields[4] = { 0, 0, 0, 0 };
        for (size_t i = 0; i < from.m_count; ++i)
        {
            // Each field takes what fits and passes the rest on. The leading field takes all
            // larger units as well: HOUR TO SECOND turns 93784 into 26 hours, 3 minutes, 4
            // seconds.
            fields[i] = static_cast<talvo_uint32>(total / from.m_units[i]);
            total %= from.m_units[i];
        }
        for (size_t i = 0; i < from.m_count; ++i)
        {
            const talvo_uint32 unit = from.m_units[i];
            // intval is a union, so the fields have to go into the member that belongs to the
            // kind's family.
            if (yearMonth)
            {
                ((UNIT_YEAR == unit) ? value.intval.year_month.year : value.intval.year_month.month) = fields[i];
            }
            else
            {
                talvo_uint32& field = (UNIT_DAY == unit) ? value.intval.day_second.day
                    : ((UNIT_HOUR == unit) ? value.intval.day_second.hour
                    : ((UNIT_MINUTE == unit) ? value.intval.day_second.minute : value.intval.day_second.second));
                field = fields[i];
            }
        }
        // With seconds precision 6, 500000 means half a second. For year-month kinds this stores 0
        // past the year and month fields, so it does not disturb them.
        value.intval.day_second.fraction = (!yearMonth && keepFraction) ? 500000 : 0;
        return value;
    }

    // The test creates this as a local object instead of deriving from it, so its helpers have to
    // be public.
    class RoundTripFixture : public CToSqlFixture
    {
    public:
        AutoPtr<SqlTypeMetadata> Column(TDWType in_sqlType)
        {
            // ODBC's SQL type codes do not tell signed from unsigned, so the flag has to be passed
            // separately.
            const bool isUnsigned = (TDW_SQL_UTINYINT == in_sqlType) || (TDW_SQL_USMALLINT == in_sqlType) || (TDW_SQL_UINTEGER == in_sqlType) ||
                (TDW_SQL_UBIGINT == in_sqlType);
            AutoPtr<SqlTypeMetadata> meta = SqlType(TDW_TYPE_INFO[in_sqlType].m_odbcCode, isUnsigned);
            if (IsText(in_sqlType) || IsBinary(in_sqlType))
            {
                // The longest text sent to these columns is a GUID's 36 characters.
                meta->SetLength(64);
                meta->SetEncoding(IsWideCharacterTarget(in_sqlType) ? ENC_UTF16_LE : ENC_UTF8);
            }
            else if (IsExactNumericTarget(in_sqlType))
            {
                meta->SetPrecision(10);
                meta->SetScale(0);
            }
            else if (IsInterval(in_sqlType))
            {
                // ODBC's default leading precision is 2 digits, too few for a sample such as 93784
                // in a lone SECOND field. Application sets the same two values, so both sides read
                // the fraction alike.
                meta->SetIntervalPrecision(9);
                meta->SetPrecision(6);
            }
            return meta;
        }

        AutoPtr<SqlCTypeMetadata> Application(TDWType in_cType)
        {
            AutoPtr<SqlCTypeMetadata> meta = CType(TDW_TYPE_INFO[in_cType].m_odbcCode, 256);
            if (TDW_C_WCHAR == in_cType)
            {
                // This must agree with the width of 2 that Sample passes to Wide.
                meta->SetEncoding(ENC_UTF16_LE);
            }
            if (IsInterval(in_cType))
            {
                meta->SetIntervalPrecision(9);
                meta->SetPrecision(6);
            }
            return meta;
        }

        /// The application's value of in_cType that in_sqlType holds exactly.
        std::vector<unsigned char> Sample(TDWType in_cType, TDWType in_sqlType, const SqlCTypeMetadata& in_cMeta)
        {
            // BIT can hold just 0 or 1, so 42 would be out of range there.
            const int number = (TDW_SQL_BIT == in_sqlType) ? 1 : 42;
            switch (in_cType)
            {
                case TDW_C_CHAR: return Bytes(TextSample(in_sqlType));
                case TDW_C_WCHAR: return Wide(TextSample(in_sqlType), 2);
                case TDW_C_BIT: return BytesOf(static_cast<unsigned char>(1));
                case TDW_C_STINYINT: case TDW_C_TINYINT: return BytesOf(static_cast<signed char>(number));
                case TDW_C_UTINYINT: return BytesOf(static_cast<unsigned char>(number));
                case TDW_C_SSHORT: case TDW_C_SHORT: return BytesOf(static_cast<short>(number));
                case TDW_C_USHORT: return BytesOf(static_cast<unsigned short>(number));
                case TDW_C_SLONG: case TDW_C_LONG: return BytesOf(static_cast<int>(number));
                case TDW_C_ULONG: return BytesOf(static_cast<unsigned int>(number));
                case TDW_C_SBIGINT: return BytesOf(static_cast<long long>(number));
                case TDW_C_UBIGINT: return BytesOf(static_cast<unsigned long long>(number));
                case TDW_C_FLOAT: return BytesOf(static_cast<float>(number));
                case TDW_C_DOUBLE: return BytesOf(static_cast<double>(number));
                case TDW_C_NUMERIC:
                {
                    SQL_NUMERIC_STRUCT value = NumericStruct(static_cast<unsigned long long>(number), 1);
                    value.precision = static_cast<SQLCHAR>(in_cMeta.GetPrecision());
                    // The comparison later skips the precision byte alone, so the scale has to be
                    // the one the descriptor will ask for on the way back.
                    value.scale = static_cast<SQLSCHAR>(in_cMeta.GetScale());
                    return BytesOf(value);
                }
                case TDW_C_TYPE_DATE: return BytesOf(SQL_DATE_STRUCT{ 2023, 4, 5 });
                case TDW_C_TYPE_TIME: return BytesOf(SQL_TIME_STRUCT{ 12, 34, 56 });
                case TDW_C_TYPE_TIMESTAMP:
                    // A DATE column would cut off a time of day and report a truncation, so its
                    // sample is at midnight.
                    return (TDW_SQL_TYPE_DATE == in_sqlType) ? BytesOf(SQL_TIMESTAMP_STRUCT{ 2023, 4, 5, 0, 0, 0, 0 })
                                                             : BytesOf(SQL_TIMESTAMP_STRUCT{ 2023, 4, 5, 12, 34, 56, 0 });
                case TDW_C_GUID: return BytesOf(SQLGUID{ 0x6F9619FF, 0x8B86, 0xD011, { 0xB4, 0x2D, 0x00, 0xC0, 0x4F, 0xC9, 0x64, 0xFF } });
                case TDW_C_BINARY:
                {
                    // Character and binary columns take the bytes as they stand; other columns
                    // expect the binary image of their own type, which is built below.
                    if (IsText(in_sqlType) || IsBinary(in_sqlType))
                    {
                        return Bytes("Abc12");
                    }
                    // The image the SQL-to-C side gives of a value made from its text, as an
                    // application that fetched it would send it back.
                    AutoPtr<SqlCTypeMetadata> text = Application(TDW_C_CHAR);
                    AutoPtr<SqlTypeMetadata> column = Column(in_sqlType);
                    // The image is made in two steps: the text sample goes into an SQL value of
                    // the column's type, then that value is fetched as SQL_C_BINARY.
                    AutoPtr<ICToSqlConverter> converter = Converter(*text, *column);
                    AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(*column);
                    Run(*converter, *text, Bytes(TextSample(in_sqlType)), *value);
                    AutoPtr<SqlCTypeMetadata> binary = Application(TDW_C_BINARY);
                    const Outcome image = ConversionFixture::Convert(*value, *binary, 256);
                    // The buffer is larger than the image, so just the reported length is kept.
                    return std::vector<unsigned char>(image.m_bytes.begin(), image.m_bytes.begin() + image.m_length);
                }
                // The C types left over in the tested range are the intervals. A new C type
                // without a case of its own would also land here and be filled as one.
                default: return BytesOf(IntervalSample(in_cType, in_sqlType));
            }
        }
    };
}

TEST(CToSqlRoundTripTest, EveryPairWithBothDirections)
{
    RoundTripFixture fx;
    int pairs = 0;
    for (talvo_int32 c = TDW_C_CHAR; c <= TDW_C_GUID; ++c)
    {
        for (talvo_int32 s = TDW_FIRST_SQL_TYPE; s < TDW_TYPE_COUNT; ++s)
        {
            const TDWType cType = static_cast<TDWType>(c);
            const TDWType sqlType = static_cast<TDWType>(s);
            // Pairs lacking either direction are passed over, not failed.
            if ((nullptr == fx.m_converterFactory.GetCToSqlBuilder(cType, sqlType)) || (nullptr == fx.m_converterFactory.GetSqlToCBuilder(sqlType, cType)))
            {
                continue;
            }
            SCOPED_TRACE(std::string(TDW_TYPE_INFO[c].m_name) + " -> " + TDW_TYPE_INFO[s].m_name);
            ++pairs;
            AutoPtr<SqlCTypeMetadata> cMeta = fx.Application(cType);
            AutoPtr<SqlTypeMetadata> column = fx.Column(sqlType);
            // The sample depends on both types: the same C type sends different values to
            // different columns.
            const std::vector<unsigned char> sample = fx.Sample(cType, sqlType, *cMeta);

            AutoPtr<ICToSqlConverter> toSql = fx.Converter(*cMeta, *column);
            AutoPtr<SqlData> value = fx.m_dataFactory.CreateNewSqlData(*column);
            const CToSqlOutcome there = fx.Run(*toSql, *cMeta, sample, *value);
            EXPECT_EQ("", there.m_state);

            const bool isVariable = (TDW_C_CHAR == cType) || (TDW_C_WCHAR == cType) || (TDW_C_BINARY == cType);
            // Fixed-size types get a buffer of exactly the sample's size, so the whole buffer can
            // be compared and the guard check shows a write past it. Variable ones get 256 bytes
            // and are compared over the sample's length.
            const Outcome back = fx.ConversionFixture::Convert(*value, *cMeta, isVariable ? 256 : static_cast<talvo_int64>(sample.size()));
            EXPECT_EQ("", back.m_state);
            EXPECT_TRUE(back.m_guardIntact);
            if (isVariable)
            {
                EXPECT_EQ(static_cast<talvo_int64>(sample.size()), back.m_length);
                // The min keeps the range inside the buffer if fewer bytes than expected came
                // back.
                EXPECT_EQ(sample, std::vector<unsigned char>(back.m_bytes.begin(), back.m_bytes.begin() + std::min(sample.size(), back.m_bytes.size())));
            }
            else if (TDW_C_NUMERIC == cType)
            {
                // The structure's precision byte describes the buffer, not the value.
                EXPECT_EQ(std::vector<unsigned char>(sample.begin() + 1, sample.end()), std::vector<unsigned char>(back.m_bytes.begin() + 1, back.m_bytes.end()));
            }
            else if ((TDW_C_TYPE_TIMESTAMP == cType) && (TDW_SQL_TYPE_TIME == sqlType))
            {
                // A time comes back on the current date; the time of day is what travelled.
                EXPECT_EQ(std::vector<unsigned char>(sample.begin() + 6, sample.end()), std::vector<unsigned char>(back.m_bytes.begin() + 6, back.m_bytes.end()));
            }
            else
            {
                // This compares the whole structure, padding included, which is why IntervalSample
                // clears its value first.
                EXPECT_EQ(sample, back.m_bytes);
            }
        }
    }
    // 766 of the 789 C-to-SQL pairs have a converter back.
    EXPECT_EQ(766, pairs);
}
