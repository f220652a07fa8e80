/*
 * Turns a function identifier into an expression node. MakeNewScalarFn switches on the identifier
 * and either constructs the class directly or goes through a helper that picks a template instance
 * from one type of the call: text width, numeric value type, exponent type or the type EXTRACT
 * reads from. The argument list travels by reference through the helpers and is moved only in the
 * expression that constructs the node. A type is therefore refused before the list changes hands,
 * and the caller still owns it after such an error.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarFnFactory.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETACosFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETASinFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETATan2Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETATanFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETAbsFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETAsciiFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCeilingFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCharFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETConcatFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCosFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCotFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurDateFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurTimeFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurTimestamp1Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurTimestampFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurrentTime1Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDatabaseFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayNameFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayOfMonthFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayOfWeekFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayOfYearFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDegreesFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETExpFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETExtractFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETFloorFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETHourFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETIfNullFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETInsertFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLCaseFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLTrimFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLeftFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLengthFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLocate2Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLocate3Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLog10Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLogFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETMinuteFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETModFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETMonthFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETMonthNameFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNowFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNullFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETPiFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETPowerFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETQuarterFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRTrimFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRadiansFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRand0Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRand1Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRepeatFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETReplaceFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRightFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRoundFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSecondFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSignFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSinFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSoundExFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSpaceFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSqrtFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSubstring2Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSubstring3Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTanFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampAddFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampDiffFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTruncateFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETUCaseFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETUserFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETWeekFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETWeekIsoFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETYearFn.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <initializer_list>
#include <sqlext.h>
#include <string>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Every helper returns this base pointer, so the concrete class and its template form are
    // known only where the node is constructed.
    typedef Support::SharedPtr<ETValueExpr> Node;

    // The forms of the functions that exist in several: the class is told by these keys.
    enum class Width
    {
        // Leads to the std::string instance of a function class in MakeOfWidth.
        NARROW,
        // Leads to the Support::talvo_wstring instance.
        WIDE
    };

    // Narrow text counts its characters in place only in UTF-8 and single-byte encodings; other
    // multi-byte text is read in the wide form, which decodes it.
    Width WidthOfNarrow(const Support::SqlTypeMetadata& in_type)
    {
        // UTF-8 needs its own test because its characters may take several bytes, so the one-byte
        // test alone would send it to the wide form. An encoding with at most 2 bytes per
        // character fails both tests and gives WIDE.
        const Support::EncodingType encoding = in_type.GetEncoding();
        return ((Support::ENC_UTF8 == encoding) || (1 == Support::EncodingInfo::GetMaxBytesInCodePoint(encoding)))
                   ? Width::NARROW
                   : Width::WIDE;
    }

    // The width rule: narrow and wide character types, nothing else.
    Width WidthRule(const Support::SqlTypeMetadata& in_key)
    {
        // Wide types are settled by the type code alone; narrow ones also depend on their
        // encoding, so a VARCHAR can still end up in the wide form.
        switch (in_key.GetSqlType())
        {
            case SQL_WCHAR:
            case SQL_WVARCHAR:
            case SQL_WLONGVARCHAR:
                return Width::WIDE;
            case SQL_CHAR:
            case SQL_VARCHAR:
            case SQL_LONGVARCHAR:
                return WidthOfNarrow(in_key);
            default:
                // This call must not return, since no return statement follows the switch. An
                // INTEGER key, for example, ends here.
                SEThrowInvalidSqlType(in_key.GetSqlType(), __FILE__, __LINE__);
        }
    }

    // The flag rule: narrow character data, or else the wide form; it never refuses.
    Width FlagRule(const Support::SqlTypeMetadata& in_key)
    {
        // A numeric type gives WIDE here, where WidthRule would throw. Use this rule only for
        // functions that must accept a key that is not text.
        return in_key.IsCharacterType() ? WidthOfNarrow(in_key) : Width::WIDE;
    }

    // Builds the class template FnT in the form in_width over the arguments.
    template <template <typename> class FnT>
    Node MakeOfWidth(Width in_width, ETArgsMetadata in_expected, Support::AutoPtr<ETValueList>& io_arguments)
    {
        // Both branches are compiled for each FnT, whatever width is asked for at run time. A
        // class whose members are defined in its .cpp file, as those of ETRightFn are, must
        // therefore instantiate both forms there, or linking fails.
        if (Width::WIDE == in_width)
        {
            return Node(new FnT<Support::talvo_wstring>(in_expected, std::move(io_arguments)));
        }
        return Node(new FnT<std::string>(in_expected, std::move(io_arguments)));
    }

    // Constructs a class whose type is already decided. Extra values follow the two common
    // constructor arguments in the order given, and forwarding keeps an lvalue such as the
    // executor context a reference, so it is not copied on the way to the constructor.
    template <typename FnT, typename... ExtraT>
    Node Make(ETArgsMetadata in_expected, Support::AutoPtr<ETValueList>& io_arguments, ExtraT&&... in_extra)
    {
        return Node(new FnT(in_expected, std::move(io_arguments), std::forward<ExtraT>(in_extra)...));
    }

    // The numeric rule: the result's value type, signed and unsigned apart.
    template <template <typename> class FnT>
    Node MakeNumeric(const Support::SqlTypeMetadata& in_result, ETArgsMetadata in_expected,
                     Support::AutoPtr<ETValueList>& io_arguments)
    {
        // The C++ type must match the storage of the result: ETResultValue casts the result buffer
        // to T without a check, and ETRoundFn writes through it. For a SMALLINT result the short
        // instance writes 2 bytes, where an int instance would write 4. The switch uses the TDW
        // type because it tells signed from unsigned.
        switch (in_result.GetTDWType())
        {
            case Support::TDW_SQL_NUMERIC:
            // NUMERIC and DECIMAL share one value type, so the instance cannot tell them apart. A
            // class that treats them differently has to ask the result's metadata at run time, as
            // ETRoundFn does before its precision check.
            case Support::TDW_SQL_DECIMAL: return Make<FnT<Support::TDWExactNumericType>>(in_expected, io_arguments);
            case Support::TDW_SQL_STINYINT: return Make<FnT<signed char>>(in_expected, io_arguments);
            case Support::TDW_SQL_UTINYINT: return Make<FnT<unsigned char>>(in_expected, io_arguments);
            case Support::TDW_SQL_SSMALLINT: return Make<FnT<short>>(in_expected, io_arguments);
            case Support::TDW_SQL_USMALLINT: return Make<FnT<unsigned short>>(in_expected, io_arguments);
            case Support::TDW_SQL_SINTEGER: return Make<FnT<int>>(in_expected, io_arguments);
            case Support::TDW_SQL_UINTEGER: return Make<FnT<unsigned int>>(in_expected, io_arguments);
            case Support::TDW_SQL_SBIGINT: return Make<FnT<long long>>(in_expected, io_arguments);
            case Support::TDW_SQL_UBIGINT: return Make<FnT<unsigned long long>>(in_expected, io_arguments);
            case Support::TDW_SQL_REAL: return Make<FnT<float>>(in_expected, io_arguments);
            case Support::TDW_SQL_FLOAT:
            // FLOAT is double precision in ODBC and shares the double instance; only REAL is held
            // as a float.
            case Support::TDW_SQL_DOUBLE: return Make<FnT<double>>(in_expected, io_arguments);
            default: SEThrowInvalidSqlType(in_result.GetSqlType(), __FILE__, __LINE__);
        }
    }

    // The SIGN rule: by the SQL type code, so an unsigned result takes the signed instance.
    Node MakeSign(const Support::SqlTypeMetadata& in_result, ETArgsMetadata in_expected,
                  Support::AutoPtr<ETValueList>& io_arguments)
    {
        // An unsigned INTEGER result gets the int instance here, where MakeNumeric would choose
        // unsigned int. The two switches are not interchangeable, although they cover the same
        // families of numbers.
        switch (in_result.GetSqlType())
        {
            case SQL_TINYINT: return Make<ETSignFn<signed char>>(in_expected, io_arguments);
            case SQL_SMALLINT: return Make<ETSignFn<short>>(in_expected, io_arguments);
            case SQL_INTEGER: return Make<ETSignFn<int>>(in_expected, io_arguments);
            case SQL_BIGINT: return Make<ETSignFn<long long>>(in_expected, io_arguments);
            case SQL_REAL: return Make<ETSignFn<float>>(in_expected, io_arguments);
            case SQL_FLOAT:
            case SQL_DOUBLE: return Make<ETSignFn<double>>(in_expected, io_arguments);
            case SQL_NUMERIC:
            case SQL_DECIMAL: return Make<ETSignFn<Support::TDWExactNumericType>>(in_expected, io_arguments);
            default: SEThrowInvalidSqlType(in_result.GetSqlType(), __FILE__, __LINE__);
        }
    }

    // Chooses the form of POWER from the exponent alone; neither the base nor the result type is
    // looked at. The exponent must already have been converted to DOUBLE or INTEGER, because other
    // types are refused, including other integer widths.
    Node MakePower(ETArgsMetadata in_expected, Support::AutoPtr<ETValueList>& io_arguments)
    {
        TALVO_ASSERT(2 == in_expected.size());
        // The span counts from 0, so index 1 is the second argument, which is why the error below
        // carries the text 2. A SMALLINT exponent, whose ODBC code is 5, would be reported with 5,
        // 2 and the function's name.
        const talvo_int16 exponent = in_expected[1]->GetSqlType();
        switch (exponent)
        {
            case SQL_DOUBLE: return Make<ETPowerFn<double>>(in_expected, io_arguments);
            case SQL_INTEGER: return Make<ETPowerFn<int>>(in_expected, io_arguments);
            default:
                TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_ARG_TYPE_FOR_SCALAR_FN),
                                                {Support::talvo_wstring(std::to_string(exponent)),
                                                 Support::talvo_wstring("2"), SE_POWER_STR()}));
        }
    }

    // EXTRACT: the field must be one the value's type holds.
    template <typename V>
    Node MakeExtract(SEExtractType in_field, std::initializer_list<SEExtractType> in_accepted,
                     const ETScalarFnFactory::Call& in_call, Support::AutoPtr<ETValueList>& io_arguments)
    {
        // The node is built inside the loop, on the first match, so the arguments are moved at
        // most once and stay with the caller when nothing matches. The list is read only during
        // this call and is not handed to the node, which lets callers pass a temporary one.
        for (SEExtractType accepted : in_accepted)
        {
            if (accepted == in_field)
            {
                return Make<ETExtractFn<V>>(in_call.m_expected, io_arguments, in_field);
            }
        }
        // Reached when the value's type has no such field. HOUR from a DATE finds only year, month
        // and day in the list, and the error then names the SQL type and repeats the field's text
        // as the call gave it.
        TALVO_THROW(SESqlErrorException(
            SESqlError(SE_ERR_INVALID_EXTRACT_TYPE),
            {Support::SqlDataTypeUtilitiesSingleton::GetInstance()->GetStringForSqlType(in_call.m_expected[1]->GetSqlType()),
             in_call.m_extractField}));
    }

    // Picks the value class and the permitted fields from the type of the second argument, then
    // leaves the field check and the construction to the template overload above. The first entry
    // of the expected types is not read here.
    Node MakeExtract(const ETScalarFnFactory::Call& in_call, Support::AutoPtr<ETValueList>& io_arguments)
    {
        TALVO_ASSERT_MSG(2 == in_call.m_expected.size(), "expectedMeta.size() == 2");
        const SEExtractType field = SEGetExtractTypeTypeFromString(in_call.m_extractField);
        const talvo_int16 valueType = in_call.m_expected[1]->GetSqlType();
        typedef std::initializer_list<SEExtractType> Fields;
        // The three lists for dates, times and timestamps are named locals, so their elements live
        // until this function returns, longer than the calls that read them.
        const Fields dateFields = {SE_EXTRACT_YEAR, SE_EXTRACT_MONTH, SE_EXTRACT_DAY};
        const Fields timestampFields = {SE_EXTRACT_YEAR, SE_EXTRACT_MONTH, SE_EXTRACT_DAY,
                                        SE_EXTRACT_HOUR, SE_EXTRACT_MINUTE, SE_EXTRACT_SECOND};
        const Fields timeFields = {SE_EXTRACT_HOUR, SE_EXTRACT_MINUTE, SE_EXTRACT_SECOND};
        // Dates, times and timestamps each have two codes, the ODBC 2 one and the ODBC 3 one with
        // TYPE in its name. Both must lead to the same class, or a value described with the other
        // code would be refused.
        switch (valueType)
        {
            case SQL_DATE:
            case SQL_TYPE_DATE:
                return MakeExtract<Support::TDWDate>(field, dateFields, in_call, io_arguments);
            case SQL_TIME:
            case SQL_TYPE_TIME:
                return MakeExtract<Support::TDWTime>(field, timeFields, in_call, io_arguments);
            case SQL_TIMESTAMP:
            case SQL_TYPE_TIMESTAMP:
                return MakeExtract<Support::TDWTimestamp>(field, timestampFields, in_call, io_arguments);
            // The five single-field intervals from YEAR to MINUTE share one value class, so the
            // class does not show which unit it holds. The one-entry list is what ties each case
            // to its unit: without it, HOUR from an INTERVAL DAY would be accepted.
            case SQL_INTERVAL_YEAR:
                return MakeExtract<Support::TDWSingleFieldInterval>(field, {SE_EXTRACT_YEAR}, in_call, io_arguments);
            case SQL_INTERVAL_MONTH:
                return MakeExtract<Support::TDWSingleFieldInterval>(field, {SE_EXTRACT_MONTH}, in_call, io_arguments);
            case SQL_INTERVAL_DAY:
                return MakeExtract<Support::TDWSingleFieldInterval>(field, {SE_EXTRACT_DAY}, in_call, io_arguments);
            case SQL_INTERVAL_HOUR:
                return MakeExtract<Support::TDWSingleFieldInterval>(field, {SE_EXTRACT_HOUR}, in_call, io_arguments);
            case SQL_INTERVAL_MINUTE:
                return MakeExtract<Support::TDWSingleFieldInterval>(field, {SE_EXTRACT_MINUTE}, in_call, io_arguments);
            // Seconds have a value class of their own and must not be folded into the single-field
            // cases above.
            case SQL_INTERVAL_SECOND:
                return MakeExtract<Support::TDWSecondInterval>(field, {SE_EXTRACT_SECOND}, in_call, io_arguments);
            // For the intervals with two ends, the list runs from the leading field to the
            // trailing one with no gap. MINUTE is thus accepted from DAY TO SECOND, which spans
            // it, but refused from DAY TO HOUR, which stops before it.
            case SQL_INTERVAL_YEAR_TO_MONTH:
                return MakeExtract<Support::TDWYearMonthInterval>(field, {SE_EXTRACT_YEAR, SE_EXTRACT_MONTH}, in_call,
                                                                  io_arguments);
            case SQL_INTERVAL_DAY_TO_HOUR:
                return MakeExtract<Support::TDWDayHourInterval>(field, {SE_EXTRACT_DAY, SE_EXTRACT_HOUR}, in_call,
                                                                io_arguments);
            case SQL_INTERVAL_DAY_TO_MINUTE:
                return MakeExtract<Support::TDWDayMinuteInterval>(
                    field, {SE_EXTRACT_DAY, SE_EXTRACT_HOUR, SE_EXTRACT_MINUTE}, in_call, io_arguments);
            case SQL_INTERVAL_DAY_TO_SECOND:
                return MakeExtract<Support::TDWDaySecondInterval>(
                    field, {SE_EXTRACT_DAY, SE_EXTRACT_HOUR, SE_EXTRACT_MINUTE, SE_EXTRACT_SECOND}, in_call,
                    io_arguments);
            case SQL_INTERVAL_HOUR_TO_MINUTE:
                return MakeExtract<Support::TDWHourMinuteInterval>(field, {SE_EXTRACT_HOUR, SE_EXTRACT_MINUTE}, in_call,
                                                                   io_arguments);
            case SQL_INTERVAL_HOUR_TO_SECOND:
                return MakeExtract<Support::TDWHourSecondInterval>(
                    field, {SE_EXTRACT_HOUR, SE_EXTRACT_MINUTE, SE_EXTRACT_SECOND}, in_call, io_arguments);
            case SQL_INTERVAL_MINUTE_TO_SECOND:
                return MakeExtract<Support::TDWMinuteSecondInterval>(field, {SE_EXTRACT_MINUTE, SE_EXTRACT_SECOND},
                                                                     in_call, io_arguments);
            // Types that are neither a date, a time, a timestamp nor an interval end here, before
            // the field is compared with any list.
            default: SEThrowInvalidSqlType(valueType, __FILE__, __LINE__);
        }
    }
}

// Dispatches on the identifier and returns from each case, so none falls through into another
// function's construction. Identifiers that share a body are synonyms, such as LCASE and LOWER.
// The number and types of the arguments are mostly taken as given: the caller must have matched
// them to the identifier already.
Support::SharedPtr<ETValueExpr> ETScalarFnFactory::MakeNewScalarFn(const Call& in_call,
                                                                   DSIExtExecutorContext& in_context,
                                                                   Support::AutoPtr<ETValueList>& io_arguments)
{
    // Copies only the span, a view of pointers; the metadata still belongs to the caller.
    const ETArgsMetadata expected = in_call.m_expected;
    // Dereferenced for every identifier, even those that never use the result type, such as PI, so
    // m_result must not be null.
    const Support::SqlTypeMetadata& result = *in_call.m_result;
    Support::AutoPtr<ETValueList>& args = io_arguments;
    switch (in_call.m_id)
    {
        // ASCII gives a number, and WidthRule would throw for that result type, so the width comes
        // from the first argument. Functions that return text mostly use the result's type
        // instead. The expected types must not be empty here, as the first one is read without a
        // check.
        case SE_FN_ASCII: return MakeOfWidth<ETAsciiFn>(WidthRule(*expected[0]), expected, args);
        case SE_FN_CHAR: return Make<ETCharFn>(expected, args);
        case SE_FN_CONCAT: return Make<ETConcatFn>(expected, args);
        // INSERT takes its width from the result under the lenient rule, so a result type that is
        // not text leads to the wide form instead of an error.
        case SE_FN_INSERT: return MakeOfWidth<ETInsertFn>(FlagRule(result), expected, args);
        case SE_FN_LCASE:
        case SE_FN_LOWER: return MakeOfWidth<ETLCaseFn>(WidthRule(result), expected, args);
        case SE_FN_LEFT: return MakeOfWidth<ETLeftFn>(WidthRule(result), expected, args);
        // LENGTH is keyed by the type before conversion: an argument written as an INTEGER takes
        // the wide form even if it is delivered as VARCHAR. This is the one case that reads
        // m_firstArgumentAsWritten, which must not be null here.
        case SE_FN_LENGTH: return MakeOfWidth<ETLengthFn>(FlagRule(*in_call.m_firstArgumentAsWritten), expected, args);
        case SE_FN_CHAR_LENGTH:
        // Unlike LENGTH, these two look at the converted type and refuse anything that is not
        // text.
        case SE_FN_CHARACTER_LENGTH: return MakeOfWidth<ETCharLengthFn>(WidthRule(*expected[0]), expected, args);
        // Only the first argument's type picks the form; the type of the second is not compared
        // with it here.
        case SE_FN_LOCATE2: return MakeOfWidth<ETLocate2Fn>(WidthRule(*expected[0]), expected, args);
        case SE_FN_LOCATE3: return MakeOfWidth<ETLocate3Fn>(WidthRule(*expected[0]), expected, args);
        case SE_FN_LTRIM: return MakeOfWidth<ETLTrimFn>(WidthRule(result), expected, args);
        // REPEAT has a single class, with no narrow and wide forms to choose between. It also
        // receives the executor context and the column size of the result type.
        case SE_FN_REPEAT: return Make<ETRepeatFn>(expected, args, in_context, result.GetColumnSize());
        case SE_FN_REPLACE: return MakeOfWidth<ETReplaceFn>(WidthRule(result), expected, args);
        case SE_FN_RIGHT: return MakeOfWidth<ETRightFn>(WidthRule(result), expected, args);
        case SE_FN_RTRIM: return MakeOfWidth<ETRTrimFn>(WidthRule(result), expected, args);
        // Keyed by the argument, although SOUNDEX returns text, so the form follows the text being
        // read and not the text being produced.
        case SE_FN_SOUNDEX: return MakeOfWidth<ETSoundExFn>(WidthRule(*expected[0]), expected, args);
        // SPACE takes a count and has no text argument to copy an encoding from, so the encoding
        // comes from the result type.
        case SE_FN_SPACE: return Make<ETSpaceFn>(expected, args, result.GetEncoding());
        case SE_FN_SUBSTRING3: return MakeOfWidth<ETSubstring3Fn>(WidthRule(result), expected, args);
        case SE_FN_SUBSTRING2: return MakeOfWidth<ETSubstring2Fn>(WidthRule(result), expected, args);
        case SE_FN_UCASE:
        case SE_FN_UPPER: return MakeOfWidth<ETUCaseFn>(WidthRule(result), expected, args);
        case SE_FN_CURDATE:
        // Nodes without arguments are constructed directly, and io_arguments stays with the caller
        // even though the call succeeds.
        case SE_FN_CURRENT_DATE: return Node(new ETCurDateFn());
        case SE_FN_CURTIME:
        case SE_FN_CURRENT_TIME: return Node(new ETCurTimeFn());
        // The identifiers ending in 1 are the forms with an argument. They have classes of their
        // own and take the argument list, unlike the plain forms beside them.
        case SE_FN_CURRENT_TIME1: return Make<ETCurrentTime1Fn>(expected, args);
        case SE_FN_CURRENT_TIMESTAMP: return Node(new ETCurTimestampFn());
        case SE_FN_CURRENT_TIMESTAMP1: return Make<ETCurTimestamp1Fn>(expected, args);
        case SE_FN_DAYNAME: return Make<ETDayNameFn>(expected, args);
        case SE_FN_DAYOFMONTH: return Make<ETDayOfMonthFn>(expected, args);
        case SE_FN_DAYOFWEEK: return Make<ETDayOfWeekFn>(expected, args);
        case SE_FN_DAYOFYEAR: return Make<ETDayOfYearFn>(expected, args);
        // EXTRACT receives the whole call because it needs the field's text as well as the
        // expected types.
        case SE_FN_EXTRACT: return MakeExtract(in_call, args);
        case SE_FN_HOUR: return Make<ETHourFn>(expected, args);
        case SE_FN_MINUTE: return Make<ETMinuteFn>(expected, args);
        case SE_FN_MONTH: return Make<ETMonthFn>(expected, args);
        case SE_FN_MONTHNAME: return Make<ETMonthNameFn>(expected, args);
        case SE_FN_NOW: return Node(new ETNowFn());
        case SE_FN_QUARTER: return Make<ETQuarterFn>(expected, args);
        case SE_FN_SECOND: return Make<ETSecondFn>(expected, args);
        case SE_FN_TIMESTAMPADD: return Make<ETTimestampAddFn>(expected, args);
        case SE_FN_TIMESTAMPDIFF: return Make<ETTimestampDiffFn>(expected, args);
        case SE_FN_WEEK: return Make<ETWeekFn>(expected, args);
        case SE_FN_WEEK_ISO: return Make<ETWeekIsoFn>(expected, args);
        case SE_FN_YEAR: return Make<ETYearFn>(expected, args);
        case SE_FN_ABS: return MakeNumeric<ETAbsFn>(result, expected, args);
        // Functions built with plain Make have one class for all calls, so no type is examined and
        // none is refused at this point.
        case SE_FN_ACOS: return Make<ETACosFn>(expected, args);
        case SE_FN_ASIN: return Make<ETASinFn>(expected, args);
        case SE_FN_ATAN: return Make<ETATanFn>(expected, args);
        case SE_FN_ATAN2: return Make<ETATan2Fn>(expected, args);
        case SE_FN_CEILING: return MakeNumeric<ETCeilingFn>(result, expected, args);
        case SE_FN_COS: return Make<ETCosFn>(expected, args);
        case SE_FN_COT: return Make<ETCotFn>(expected, args);
        case SE_FN_DEGREES: return Make<ETDegreesFn>(expected, args);
        case SE_FN_EXP: return Make<ETExpFn>(expected, args);
        case SE_FN_FLOOR: return MakeNumeric<ETFloorFn>(result, expected, args);
        case SE_FN_LOG: return Make<ETLogFn>(expected, args);
        case SE_FN_LOG10: return Make<ETLog10Fn>(expected, args);
        case SE_FN_MOD: return MakeNumeric<ETModFn>(result, expected, args);
        case SE_FN_PI: return Node(new ETPiFn());
        case SE_FN_POWER: return MakePower(expected, args);
        case SE_FN_RADIANS: return Make<ETRadiansFn>(expected, args);
        // RAND needs the executor context in both forms: alone here, and after the arguments in
        // the form below.
        case SE_FN_RAND: return Node(new ETRand0Fn(in_context));
        case SE_FN_RAND1: return Make<ETRand1Fn>(expected, args, in_context);
        // The result type decides the instance, so a SMALLINT result gives ETRoundFn<short>. Each
        // type MakeNumeric can name must also be in the list that ETRoundFn.cpp instantiates from,
        // or linking fails.
        case SE_FN_ROUND: return MakeNumeric<ETRoundFn>(result, expected, args);
        case SE_FN_SIGN: return MakeSign(result, expected, args);
        case SE_FN_SIN: return Make<ETSinFn>(expected, args);
        case SE_FN_SQRT: return Make<ETSqrtFn>(expected, args);
        case SE_FN_TAN: return Make<ETTanFn>(expected, args);
        case SE_FN_TRUNCATE: return MakeNumeric<ETTruncateFn>(result, expected, args);
        // The data engine context is dereferenced here and for USER, so the executor context must
        // hold one when either function is built.
        case SE_FN_DATABASE: return Node(new ETDatabaseFn(*in_context.GetDataEngineContext()));
        case SE_FN_IFNULL: return Make<ETIfNullFn>(expected, args);
        case SE_FN_NULL: return Node(new ETNullFn());
        case SE_FN_USER: return Node(new ETUserFn(*in_context.GetDataEngineContext()));
        // These identifiers are known but must not reach the factory, so they throw without the
        // assertion that marks an unknown value.
        case SE_FN_CONVERT:
        case SE_FN_CAST: SE_THROW_LOGIC_ERROR();
        default:
            TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_call.m_id));
            // If the assertion lets execution continue, this throw still keeps the function from
            // ending without a node.
            SE_THROW_LOGIC_ERROR();
    }
}
}
}
