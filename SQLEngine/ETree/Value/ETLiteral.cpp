/*
 * Turns the text of a SQL literal and its SQL type into a value node. MakeNewLiteral picks the
 * node: character text is kept as it is, binary text is decoded from hex digits, and other types
 * are parsed by the LiteralParser of their C++ type into a fixed-size value. Conversion happens in
 * the constructors, so RetrieveData only hands out a stored value and can be called for any number
 * of rows. Fixed values are delivered in one call, while character and non-empty binary values go
 * through SatisfyWith, whose answer is passed back to the caller.
 */
#include "SQLEngine/ETree/Value/ETLiteral.h"

#include "DSI/Core/DSITypeUtilities.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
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

#include <cstring>
#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    // The strict parser of each literal type; the precisions matter to intervals only.
    template <typename T>
    struct LiteralParser
    {
        // Types whose text constructor takes the text alone.
        static T Parse(const talvo_wstring& in_text, int, short) { return T(in_text, true); }
    };

// Built-in number types have no constructor taking text and a flag, so each gets a specialization
// that calls its converter. The specializations must stand above the explicit instantiations of
// ETFixedLiteral below, which would otherwise instantiate the primary template first.
#define ET_NUMBER_PARSER(T, function)                                                    \
    template <>                                                                          \
    struct LiteralParser<T>                                                              \
    {                                                                                    \
        static T Parse(const talvo_wstring& in_text, int, short)                         \
        {                                                                                \
            return Support::NumberConverter::function(in_text, true);                    \
        }                                                                                \
    };
    // The char types are small integers here: the text 65 gives the number 65, not a character.
    ET_NUMBER_PARSER(signed char, ConvertWStringToInt8)
    ET_NUMBER_PARSER(unsigned char, ConvertWStringToUInt8)
    ET_NUMBER_PARSER(short, ConvertWStringToInt16)
    ET_NUMBER_PARSER(unsigned short, ConvertWStringToUInt16)
    ET_NUMBER_PARSER(int, ConvertWStringToInt32)
    ET_NUMBER_PARSER(unsigned int, ConvertWStringToUInt32)
    ET_NUMBER_PARSER(long long, ConvertWStringToInt64)
    ET_NUMBER_PARSER(unsigned long long, ConvertWStringToUInt64)
    ET_NUMBER_PARSER(float, ConvertWStringToSingle)
    ET_NUMBER_PARSER(double, ConvertWStringToDouble)
#undef ET_NUMBER_PARSER

    // Intervals read the leading precision, which may not be negative.
#define ET_INTERVAL_PARSER(T)                                                                  \
    template <>                                                                                \
    struct LiteralParser<Support::T>                                                           \
    {                                                                                          \
        static Support::T Parse(const talvo_wstring& in_text, int in_leading, short)           \
        {                                                                                      \
            return Support::T(in_text, Support::talvo_number_cast<unsigned int>(in_leading), true); \
        }                                                                                      \
    };
    ET_INTERVAL_PARSER(TDWSingleFieldInterval)
    ET_INTERVAL_PARSER(TDWYearMonthInterval)
    ET_INTERVAL_PARSER(TDWDayHourInterval)
    ET_INTERVAL_PARSER(TDWDayMinuteInterval)
    ET_INTERVAL_PARSER(TDWHourMinuteInterval)
#undef ET_INTERVAL_PARSER

    // Intervals with seconds read the fractional precision too.
#define ET_SECOND_INTERVAL_PARSER(T)                                                                    \
    template <>                                                                                         \
    struct LiteralParser<Support::T>                                                                    \
    {                                                                                                   \
        static Support::T Parse(const talvo_wstring& in_text, int in_leading, short in_fractional)      \
        {                                                                                               \
            return Support::T(in_text, Support::talvo_number_cast<unsigned int>(in_leading),            \
                              static_cast<unsigned int>(in_fractional), true);                          \
        }                                                                                               \
    };
    ET_SECOND_INTERVAL_PARSER(TDWSecondInterval)
    ET_SECOND_INTERVAL_PARSER(TDWDaySecondInterval)
    ET_SECOND_INTERVAL_PARSER(TDWHourSecondInterval)
    ET_SECOND_INTERVAL_PARSER(TDWMinuteSecondInterval)
#undef ET_SECOND_INTERVAL_PARSER

    template <typename T>
    Support::SharedPtr<ETValueExpr> MakeFixed(const talvo_wstring& in_text, const Support::SqlTypeMetadata& in_type)
    {
        // The order matters: the interval precision is the leading one, and the general precision
        // serves as the fractional seconds precision. For a DECIMAL the latter means something
        // else, which does no harm because its parser ignores both numbers.
        return Support::SharedPtr<ETValueExpr>(
            new ETFixedLiteral<T>(in_text, in_type.GetIntervalPrecision(), in_type.GetPrecision()));
    }

    // Chooses the C++ type by the signedness of the SQL type. A TINYINT literal 200 fits unsigned
    // char, which ends at 255, but not signed char, which ends at 127. Both choices have the same
    // size, so the length check in RetrieveData cannot tell them apart.
    template <typename Signed, typename Unsigned>
    Support::SharedPtr<ETValueExpr> MakeInteger(const talvo_wstring& in_text, const Support::SqlTypeMetadata& in_type)
    {
        return in_type.IsUnsigned() ? MakeFixed<Unsigned>(in_text, in_type) : MakeFixed<Signed>(in_text, in_type);
    }
}

void ETLiteral::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitLiteral(this);
}

// Parses once, when the node is built. A parser that throws on bad text therefore stops the
// building of the tree, not the reading of a row.
template <typename T>
ETFixedLiteral<T>::ETFixedLiteral(const talvo_wstring& in_text, int in_leadingPrecision, short in_fractionalPrecision)
    : m_value(LiteralParser<T>::Parse(in_text, in_leadingPrecision, in_fractionalPrecision))
{
}

template <typename T>
talvo_wstring ETFixedLiteral<T>::GetLogString() const
{
    return talvo_wstring(L"ETFixedLiteral");
}

// Copies the stored object byte for byte into the request's buffer. The request must have been
// made for the same SQL type as the literal. The NULL flag is not touched, so a caller that reuses
// a request has to clear it first. The answer is false because the whole value is delivered at
// once.
template <typename T>
bool ETFixedLiteral<T>::RetrieveData(Support::DataRequest& io_request)
{
    Support::SqlData* data = io_request.GetSqlData();
    // Guards the copy against a buffer of another size, such as an int literal of 4 bytes read
    // into a double's 8. It compares sizes only: an int read into a float's buffer would pass and
    // be misread.
    TALVO_ASSERT(sizeof(T) == data->GetLength());
    std::memcpy(data->GetBuffer(), &m_value, sizeof(T));
    return false;
}

// The member templates are defined in this source file, so other sources can link only against the
// types instantiated here. A new fixed-size literal type needs a line in this list, a case in
// MakeNewLiteral and, unless it can be built from the text and a flag, its own LiteralParser.
template class ETFixedLiteral<signed char>;
template class ETFixedLiteral<unsigned char>;
template class ETFixedLiteral<short>;
template class ETFixedLiteral<unsigned short>;
template class ETFixedLiteral<int>;
template class ETFixedLiteral<unsigned int>;
template class ETFixedLiteral<long long>;
template class ETFixedLiteral<unsigned long long>;
template class ETFixedLiteral<float>;
template class ETFixedLiteral<double>;
// From here to TDWExactNumericType the primary LiteralParser applies, which passes the text
// without any precision.
template class ETFixedLiteral<Support::TDWDate>;
template class ETFixedLiteral<Support::TDWTime>;
template class ETFixedLiteral<Support::TDWTimestamp>;
template class ETFixedLiteral<Support::TDWGuid>;
template class ETFixedLiteral<Support::TDWExactNumericType>;
// The interval types from here on use the specializations that take the leading precision; the
// last four take the fractional one as well.
template class ETFixedLiteral<Support::TDWSingleFieldInterval>;
template class ETFixedLiteral<Support::TDWYearMonthInterval>;
template class ETFixedLiteral<Support::TDWDayHourInterval>;
template class ETFixedLiteral<Support::TDWDayMinuteInterval>;
template class ETFixedLiteral<Support::TDWHourMinuteInterval>;
template class ETFixedLiteral<Support::TDWSecondInterval>;
template class ETFixedLiteral<Support::TDWDaySecondInterval>;
template class ETFixedLiteral<Support::TDWHourSecondInterval>;
template class ETFixedLiteral<Support::TDWMinuteSecondInterval>;

// The text is taken by value and moved in, and nothing is parsed or checked against the declared
// length of the type.
ETVariableLiteral::ETVariableLiteral(talvo_wstring in_text) : m_text(std::move(in_text)) {}

talvo_wstring ETVariableLiteral::GetLogString() const
{
    return talvo_wstring(L"ETVariableLiteral");
}

bool ETVariableLiteral::RetrieveData(Support::DataRequest& io_request)
{
    // The answer of SatisfyWith must reach the caller: unlike a fixed value, text may be longer
    // than the request accepts in one call.
    return SatisfyWith(io_request, m_text);
}

// Decodes two hex digits into each byte: the text 0AFF has 4 digits and gives the 2 bytes 0x0A and
// 0xFF. The text holds the digits alone, without a prefix or quotes, since every character counts
// towards the length.
ETBinaryLiteral::ETBinaryLiteral(const talvo_wstring& in_hexText)
{
    // Hex digits take one byte each in UTF-8, so the size of this string is the number of digits.
    const std::string digits = in_hexText.GetAsAnsiString(Support::ENC_UTF8);
    TALVO_ASSERT(0 == (digits.size() % 2));
    // Sized before the conversion, which writes through a bare pointer and cannot grow the vector.
    m_value.assign(digits.size() / 2, 0);
    // An empty literal is valid and leaves m_value empty, with nothing to convert.
    if (!digits.empty())
    {
        DSI::DSITypeUtilities::HexStringToBinary(digits.data(), digits.size(), m_value.data());
    }
}

talvo_wstring ETBinaryLiteral::GetLogString() const
{
    return talvo_wstring(L"ETBinaryLiteral");
}

bool ETBinaryLiteral::RetrieveData(Support::DataRequest& io_request)
{
    // An empty value is a value of length 0, not NULL. It is answered here because data() of an
    // empty vector may be a null pointer.
    if (m_value.empty())
    {
        io_request.GetSqlData()->SetLength(0);
        return false;
    }
    return SatisfyWith(io_request, m_value.data(), static_cast<unsigned>(m_value.size()));
}

// Chooses the node class from the SQL type. The character and binary families are recognised by
// predicate first, so the switch lists only types of fixed size. The type is consulted only here
// and is not kept by the node, so whoever reads the literal must bring a request of the matching
// type.
Support::SharedPtr<ETValueExpr> ETLiteralFactory::MakeNewLiteral(const talvo_wstring& in_text,
                                                                 const Support::SqlTypeMetadata& in_type)
{
    if (in_type.IsAnyCharacterType())
    {
        return Support::SharedPtr<ETValueExpr>(new ETVariableLiteral(in_text));
    }
    if (in_type.IsBinaryType())
    {
        return Support::SharedPtr<ETValueExpr>(new ETBinaryLiteral(in_text));
    }
    switch (in_type.GetSqlType())
    {
        // Both exact types keep their decimal digits in TDWExactNumericType instead of going
        // through a binary floating-point value, which cannot hold 0.1 exactly.
        case SQL_NUMERIC:
        case SQL_DECIMAL: return MakeFixed<Support::TDWExactNumericType>(in_text, in_type);
        case SQL_INTEGER: return MakeInteger<int, unsigned int>(in_text, in_type);
        case SQL_SMALLINT: return MakeInteger<short, unsigned short>(in_text, in_type);
        case SQL_TINYINT: return MakeInteger<signed char, unsigned char>(in_text, in_type);
        case SQL_BIGINT: return MakeInteger<long long, unsigned long long>(in_text, in_type);
        // In ODBC, FLOAT is a double-precision type like DOUBLE; only REAL is single precision.
        case SQL_FLOAT:
        case SQL_DOUBLE: return MakeFixed<double>(in_text, in_type);
        case SQL_REAL: return MakeFixed<float>(in_text, in_type);
        // Dates, times and timestamps each have two codes, the ODBC 2 one and the ODBC 3 SQL_TYPE_
        // one, and both lead to the same node.
        case SQL_DATE:
        case SQL_TYPE_DATE: return MakeFixed<Support::TDWDate>(in_text, in_type);
        case SQL_TIME:
        case SQL_TYPE_TIME: return MakeFixed<Support::TDWTime>(in_text, in_type);
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP: return MakeFixed<Support::TDWTimestamp>(in_text, in_type);
        case SQL_GUID: return MakeFixed<Support::TDWGuid>(in_text, in_type);
        // These five share one class, as each is a single whole number with a leading precision.
        // The parser is not told which field it reads, so 3 years and 3 days are parsed alike and
        // only the SQL type tells them apart.
        case SQL_INTERVAL_YEAR:
        case SQL_INTERVAL_MONTH:
        case SQL_INTERVAL_DAY:
        case SQL_INTERVAL_HOUR:
        case SQL_INTERVAL_MINUTE: return MakeFixed<Support::TDWSingleFieldInterval>(in_text, in_type);
        // Seconds stand apart from the other single fields because they can have a fraction, as in
        // 5.25, and so need the fractional precision too.
        case SQL_INTERVAL_SECOND: return MakeFixed<Support::TDWSecondInterval>(in_text, in_type);
        case SQL_INTERVAL_YEAR_TO_MONTH: return MakeFixed<Support::TDWYearMonthInterval>(in_text, in_type);
        case SQL_INTERVAL_DAY_TO_HOUR: return MakeFixed<Support::TDWDayHourInterval>(in_text, in_type);
        case SQL_INTERVAL_DAY_TO_MINUTE: return MakeFixed<Support::TDWDayMinuteInterval>(in_text, in_type);
        case SQL_INTERVAL_DAY_TO_SECOND: return MakeFixed<Support::TDWDaySecondInterval>(in_text, in_type);
        case SQL_INTERVAL_HOUR_TO_MINUTE: return MakeFixed<Support::TDWHourMinuteInterval>(in_text, in_type);
        case SQL_INTERVAL_HOUR_TO_SECOND: return MakeFixed<Support::TDWHourSecondInterval>(in_text, in_type);
        case SQL_INTERVAL_MINUTE_TO_SECOND: return MakeFixed<Support::TDWMinuteSecondInterval>(in_text, in_type);
        default: break;
    }
    // Reached by a type that has no case above. If the assertion lets execution go on, the caller
    // receives a null pointer instead of a node.
    TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_type.GetSqlType()));
    return Support::SharedPtr<ETValueExpr>();
}
}
}
