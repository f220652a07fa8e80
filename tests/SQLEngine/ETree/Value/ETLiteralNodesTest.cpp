#include "ValueTestSupport.h"

#include "SQLEngine/ETree/Value/ETLiteral.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <sqlext.h>

using namespace ValueTest;

namespace
{
    // A SqlData buffer holds its value as an object of its type.
    template <typename T>
    const T& As(const void* in_buffer)
    {
        return *static_cast<const T*>(in_buffer);
    }

    template <typename T>
    std::string ShowNumber(const void* in_buffer)
    {
        std::ostringstream text;
        text << +As<T>(in_buffer);
        return text.str();
    }

    template <typename T>
    std::string Show(const void* in_buffer)
    {
        return As<T>(in_buffer).ToString();
    }

    // Times and intervals with seconds, shown with a fraction of three digits.
    template <typename T>
    std::string ShowWithFraction(const void* in_buffer)
    {
        return As<T>(in_buffer).ToString(3, false);
    }

    // The value a buffer of a literal's type holds, as text.
    std::string ShowValue(talvo_int16 in_sqlType, bool in_isUnsigned, const void* in_buffer)
    {
        switch (in_sqlType)
        {
            case SQL_TINYINT: return in_isUnsigned ? ShowNumber<unsigned char>(in_buffer) : ShowNumber<signed char>(in_buffer);
            case SQL_SMALLINT: return in_isUnsigned ? ShowNumber<unsigned short>(in_buffer) : ShowNumber<short>(in_buffer);
            case SQL_INTEGER: return in_isUnsigned ? ShowNumber<unsigned int>(in_buffer) : ShowNumber<int>(in_buffer);
            case SQL_BIGINT:
                return in_isUnsigned ? ShowNumber<unsigned long long>(in_buffer) : ShowNumber<long long>(in_buffer);
            case SQL_REAL: return ShowNumber<float>(in_buffer);
            case SQL_FLOAT:
            case SQL_DOUBLE: return ShowNumber<double>(in_buffer);
            case SQL_NUMERIC:
            case SQL_DECIMAL: return As<Support::TDWExactNumericType>(in_buffer).ToString(true);
            case SQL_TYPE_DATE: return Show<Support::TDWDate>(in_buffer);
            case SQL_TYPE_TIME: return ShowWithFraction<Support::TDWTime>(in_buffer);
            case SQL_TYPE_TIMESTAMP: return ShowWithFraction<Support::TDWTimestamp>(in_buffer);
            case SQL_GUID: return Show<Support::TDWGuid>(in_buffer);
            case SQL_INTERVAL_DAY:
            case SQL_INTERVAL_MONTH: return Show<Support::TDWSingleFieldInterval>(in_buffer);
            case SQL_INTERVAL_SECOND: return ShowWithFraction<Support::TDWSecondInterval>(in_buffer);
            case SQL_INTERVAL_YEAR_TO_MONTH: return Show<Support::TDWYearMonthInterval>(in_buffer);
            case SQL_INTERVAL_DAY_TO_HOUR: return Show<Support::TDWDayHourInterval>(in_buffer);
            case SQL_INTERVAL_DAY_TO_MINUTE: return Show<Support::TDWDayMinuteInterval>(in_buffer);
            case SQL_INTERVAL_DAY_TO_SECOND: return ShowWithFraction<Support::TDWDaySecondInterval>(in_buffer);
            case SQL_INTERVAL_HOUR_TO_MINUTE: return Show<Support::TDWHourMinuteInterval>(in_buffer);
            case SQL_INTERVAL_HOUR_TO_SECOND: return ShowWithFraction<Support::TDWHourSecondInterval>(in_buffer);
            case SQL_INTERVAL_MINUTE_TO_SECOND: return ShowWithFraction<Support::TDWMinuteSecondInterval>(in_buffer);
            default: return "?";
        }
    }

    struct LiteralCase
    {
        talvo_int16 m_sqlType;
        bool m_isUnsigned;
        const char* m_text;
        talvo_uint32 m_bytes;  // the size of the value the literal writes
        const char* m_shown;   // the value read back, as text
    };

    const LiteralCase kFixedLiterals[] = {
        {SQL_TINYINT, true, "255", 1, "255"},
        {SQL_TINYINT, false, "-128", 1, "-128"},
        {SQL_SMALLINT, false, "-32768", 2, "-32768"},
        {SQL_SMALLINT, true, "65535", 2, "65535"},
        {SQL_INTEGER, false, "-2147483648", 4, "-2147483648"},
        {SQL_INTEGER, true, "4294967295", 4, "4294967295"},
        {SQL_BIGINT, false, "-9223372036854775808", 8, "-9223372036854775808"},
        {SQL_BIGINT, true, "18446744073709551615", 8, "18446744073709551615"},
        {SQL_REAL, false, "1.5", 4, "1.5"},
        {SQL_FLOAT, false, "0.25", 8, "0.25"},
        {SQL_DOUBLE, false, "-2.5E3", 8, "-2500"},
        {SQL_DECIMAL, false, "123.45", 68, "123.45"},
        {SQL_NUMERIC, false, "-0.5", 68, "-0.5"},
        {SQL_TYPE_DATE, false, "2024-02-29", 6, "2024-02-29"},
        {SQL_TYPE_TIME, false, "23:59:58", 12, "23:59:58"},
        {SQL_TYPE_TIMESTAMP, false, "2024-02-29 23:59:58.125", 16, "2024-02-29 23:59:58.125"},
        {SQL_GUID, false, "01234567-89AB-CDEF-0123-456789ABCDEF", 20, "01234567-89AB-CDEF-0123-456789ABCDEF"},
        {SQL_INTERVAL_DAY, false, "12", 8, "12"},
        {SQL_INTERVAL_MONTH, false, "-7", 8, "-7"},
        {SQL_INTERVAL_SECOND, false, "7.5", 12, "7.500"},
        {SQL_INTERVAL_YEAR_TO_MONTH, false, "1-2", 12, "1-02"},
        {SQL_INTERVAL_DAY_TO_HOUR, false, "3 04", 12, "3 04"},
        {SQL_INTERVAL_DAY_TO_MINUTE, false, "3 04:05", 16, "3 04:05"},
        {SQL_INTERVAL_DAY_TO_SECOND, false, "1 02:03:04.5", 24, "1 02:03:04.500"},
        {SQL_INTERVAL_HOUR_TO_MINUTE, false, "04:05", 12, "4:05"},
        {SQL_INTERVAL_HOUR_TO_SECOND, false, "02:03:04.25", 20, "2:03:04.250"},
        {SQL_INTERVAL_MINUTE_TO_SECOND, false, "03:04.125", 16, "3:04.125"},
    };

    SharedPtr<ETValueExpr> Literal(const char* in_text, const Support::SqlTypeMetadata& in_type)
    {
        return ETLiteralFactory::MakeNewLiteral(Support::talvo_wstring(in_text), in_type);
    }
}

TEST(ETLiteralNodesTest, EveryFixedTypeReadsBackWholeAtItsSize)
{
    for (const LiteralCase& test : kFixedLiterals)
    {
        SCOPED_TRACE(std::to_string(test.m_sqlType) + " " + test.m_text);
        AutoPtr<Support::SqlTypeMetadata> type = MakeType(test.m_sqlType, test.m_isUnsigned);
        type->SetIntervalPrecision(2);
        type->SetPrecision(3);
        SharedPtr<ETValueExpr> literal = Literal(test.m_text, *type);
        EXPECT_EQ(ET_NT_LITERAL, literal->GetNodeType());
        EXPECT_EQ("ETFixedLiteral", literal->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        Support::DataRequest request = MakeRequest(*type);
        request.SetOffset(3);
        request.SetMaxSize(1);
        ASSERT_EQ(test.m_bytes, request.GetSqlData()->GetLength());
        EXPECT_FALSE(literal->RetrieveData(request)) << "offset and size do not cut a fixed value";
        EXPECT_EQ(test.m_bytes, request.GetSqlData()->GetLength());
        EXPECT_FALSE(request.GetSqlData()->IsNull());
        EXPECT_EQ(test.m_shown, ShowValue(test.m_sqlType, test.m_isUnsigned, request.GetSqlData()->GetBuffer()));
    }
}

TEST(ETLiteralNodesTest, TextsTheirTypesRefuseFailWhenTheLiteralIsMade)
{
    struct Case
    {
        talvo_int16 m_sqlType;
        bool m_isUnsigned;
        const char* m_text;
        int m_leadingPrecision;
        const char* m_raised;
    };
    const Case cases[] = {
        {SQL_TINYINT, true, "256", 2, "StrToNumConvFailedOverflow"},
        {SQL_TINYINT, false, "255", 2, "StrToNumConvFailedOverflow"},
        {SQL_INTEGER, false, "abc", 2, "StrToNumConvFailed"},
        {SQL_INTEGER, true, "-1", 2, "StrToNumConvFailedUnsigned"},
        {SQL_TYPE_DATE, false, "2023-02-29", 2, "InvalidDateValue"},
        {SQL_INTERVAL_DAY, false, "123", 2, "LeadingPrecisionExceeded"},
        {SQL_INTERVAL_DAY, false, "12", -1, "NumberCastError"},
        {SQL_INTERVAL_DAY_TO_SECOND, false, "1 02:03:04", -1, "NumberCastError"},
        {SQL_BINARY, false, "0G", 2, "DSIHexToBinaryConversionInvalidCharacterError"},
        {SQL_BINARY, false, "ABC", 2, "Assertion"},
        {SQL_BIT, false, "1", 2, "Assertion"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.m_sqlType) + " " + test.m_text);
        AutoPtr<Support::SqlTypeMetadata> type = MakeType(test.m_sqlType, test.m_isUnsigned);
        type->SetIntervalPrecision(test.m_leadingPrecision);
        EXPECT_EQ(test.m_raised, Raised([&] { Literal(test.m_text, *type); }));
    }
}

TEST(ETLiteralNodesTest, CharacterLiteralsComeInPiecesInTheRequestsEncoding)
{
    struct Case
    {
        talvo_int16 m_literalType;  // the literal's own type: narrow or wide, the text is the same
        talvo_int16 m_requestType;
        talvo_int64 m_pieceSize;
        std::vector<std::string> m_pieces;
    };
    const std::string wideAb("a\0b\0", 4);
    const std::string wideCd("c\0d\0", 4);
    const std::string wideE("e\0", 2);
    const Case cases[] = {
        {SQL_WVARCHAR, SQL_WVARCHAR, 4, {wideAb, wideCd, wideE}},
        {SQL_VARCHAR, SQL_WVARCHAR, 4, {wideAb, wideCd, wideE}},
        {SQL_WCHAR, SQL_VARCHAR, 2, {"ab", "cd", "e"}},
        {SQL_VARCHAR, SQL_VARCHAR, -1, {"abcde"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.m_literalType) + " into " + std::to_string(test.m_requestType));
        SharedPtr<ETValueExpr> literal = Literal("abcde", *MakeType(test.m_literalType));
        EXPECT_EQ("ETVariableLiteral", literal->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        AutoPtr<Support::SqlTypeMetadata> type = MakeType(test.m_requestType);
        type->SetLength(100);
        Support::DataRequest request = MakeRequest(*type);
        request.SetMaxSize(test.m_pieceSize);
        talvo_int64 offset = 0;
        for (size_t i = 0; i < test.m_pieces.size(); ++i)
        {
            request.SetOffset(offset);
            EXPECT_EQ(i + 1 < test.m_pieces.size(), literal->RetrieveData(request)) << "piece " << i;
            EXPECT_EQ(test.m_pieces[i], Held(request)) << "piece " << i;
            offset += request.GetSqlData()->GetLength();
        }
    }
}

TEST(ETLiteralNodesTest, BinaryLiteralsReadTheirDigitsAndComeInPieces)
{
    AutoPtr<Support::SqlTypeMetadata> type = MakeType(SQL_VARBINARY);
    type->SetLength(10);
    SharedPtr<ETValueExpr> bytes = Literal("0aFF10", *type);
    EXPECT_EQ("ETBinaryLiteral", bytes->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
    Support::DataRequest request = MakeRequest(*type);
    EXPECT_FALSE(bytes->RetrieveData(request));
    EXPECT_EQ(std::string("\x0A\xFF\x10", 3), Held(request));
    request.SetMaxSize(2);
    EXPECT_TRUE(bytes->RetrieveData(request)) << "a piece smaller than the value";
    EXPECT_EQ(std::string("\x0A\xFF", 2), Held(request));
    request.SetOffset(2);
    EXPECT_FALSE(bytes->RetrieveData(request));
    EXPECT_EQ(std::string("\x10", 1), Held(request));

    SharedPtr<ETValueExpr> empty = Literal("", *type);
    Support::DataRequest emptyRequest = MakeRequest(*type);
    emptyRequest.GetSqlData()->SetLength(5);
    EXPECT_FALSE(empty->RetrieveData(emptyRequest));
    EXPECT_EQ(0u, emptyRequest.GetSqlData()->GetLength());
    EXPECT_FALSE(emptyRequest.GetSqlData()->IsNull()) << "an empty value, not NULL";
}

TEST(ETLiteralNodesTest, AFixedLiteralRefusesARequestOfAnotherSize)
{
    SharedPtr<ETValueExpr> literal = Literal("7", *MakeType(SQL_INTEGER));
    Support::DataRequest request = MakeRequest(*MakeType(SQL_BIGINT));
    EXPECT_EQ("Assertion", Raised([&] { literal->RetrieveData(request); }));
}

TEST(ETLiteralNodesTest, LiteralsAreLeavesThatAreAlwaysOpen)
{
    SharedPtr<ETValueExpr> literal = Literal("7", *MakeType(SQL_INTEGER));
    EXPECT_TRUE(literal->IsOpen()) << "before Open";
    literal->Close();
    EXPECT_TRUE(literal->IsOpen()) << "after Close";
    EXPECT_EQ(0u, literal->GetChildCount());
    EXPECT_EQ("InvalidArgument", Raised([&] { literal->GetChild(0); }));
    EXPECT_FALSE(literal->MarkCell());
}
