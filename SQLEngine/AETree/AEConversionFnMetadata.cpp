// Result and argument types of the functions whose result type an argument spells or a keyword
// argument decides: CAST, CONVERT, EXTRACT, TIMESTAMPADD, TIMESTAMPDIFF and the one-argument
// CURRENT_TIME and CURRENT_TIMESTAMP. Keywords and type names compare under the US English
// case rule, never the process's locale.

#include "SQLEngine/AETree/AEFnArgsMetadata.h"
#include "SQLEngine/AETree/AEScalarFnMetadataFactory.h"
#include "SQLEngine/AETree/AEScalarFnMetadataUtils.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Core/SETypeNameMaps.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>
#include <limits>
#include <type_traits>

namespace Talvo
{
namespace SQLEngine
{
using DSI::DSIColumnMetadata;
using Support::AutoPtr;
using Support::SqlTypeMetadata;
using Support::talvo_wstring;

namespace
{
    // The text type of a type-name or keyword argument.
    const talvo_uint64 CONVERSION_KEYWORD_LENGTH = 256;

    // Fractional-second digits where neither the source nor an argument tells them.
    const talvo_int16 CONVERSION_FRACTION_DIGITS = 9;

    // What a conversion to an interval type takes as leading precision.
    const talvo_int32 CONVERSION_LEADING_PRECISION = 9;

    // The characters an unspecified text length reads as.
    const talvo_uint64 CONVERSION_TEXT_LENGTH = 256;

    AutoPtr<SqlTypeMetadata> NewKeywordMetadata()
    {
        return CreateStringMetadata(SQL_CHAR, CONVERSION_KEYWORD_LENGTH);
    }

    // The text upper-cased under the US English rule, whatever locale the process runs in.
    talvo_wstring ToUpperUS(const talvo_wstring& in_text)
    {
        talvo_wstring upper(in_text);
        return upper.ToUpper(talvo_wstring::LOCALE_US);
    }

    // Narrows a count of characters to a precision or scale, keeping its sign, so that a count
    // too large for one is refused as too large rather than wrapping.
    talvo_int16 ToFractionPrecision(talvo_int64 in_value)
    {
        // The clamp happens in 64 bits, before the cast. A count of 40000 becomes 32767, where a
        // bare cast would give -25536.
        return static_cast<talvo_int16>(std::max<talvo_int64>(
            std::numeric_limits<talvo_int16>::min(),
            std::min<talvo_int64>(in_value, std::numeric_limits<talvo_int16>::max())));
    }

    const talvo_wstring& DecimalPoint()
    {
        static const talvo_wstring s_point(L".");
        return s_point;
    }

    // The number of characters after the first (or last) "."; 0 when there is none.
    talvo_int16 CountFractionDigits(const talvo_wstring& in_text, bool in_afterLast)
    {
        // The two searches differ only when the text has several points: "1.2.34" gives 4 after
        // the first and 2 after the last. Characters are counted, not digits, so trailing blanks
        // would count too.
        const talvo_int32 point = in_afterLast ? in_text.FindLast(DecimalPoint()) : in_text.Find(DecimalPoint());
        return (point < 0) ? 0 : ToFractionPrecision(in_text.GetLength() - point - 1);
    }

    // The value as a literal; null for any other value.
    AELiteral* AsLiteral(AEValueExpr* in_value)
    {
        return (AE_NT_VX_LITERAL == in_value->GetNodeType()) ? in_value->GetAsLiteral() : nullptr;
    }

    // The literal a value is, directly or under one negation; null for any other value.
    AELiteral* GetLiteralOrNegatedLiteral(AEValueExpr* in_value)
    {
        if (!HasDirectLiteralChild(in_value))
        {
            return nullptr;
        }
        AELiteral* literal = AsLiteral(in_value);
        // A value that is no literal gets here only when the guard above found a literal beneath
        // it, which is why child 0 can be read. For -1.5 the literal returned is 1.5, so a caller
        // that needs the sign must go back to in_value.
        return (nullptr != literal) ? literal : AsLiteral(in_value->GetChild(0)->GetAsValueExpr());
    }

    // The text of a keyword or type-name argument, which the function-call builder writes as a
    // literal; anything else is a broken contract.
    const talvo_wstring& GetKeywordText(AEValueExpr* in_argument)
    {
        const AELiteral* literal = AsLiteral(in_argument);
        if (nullptr == literal)
        {
            SE_THROW_INVALID_ARG();
        }
        return literal->GetLiteralValue();
    }

    // The interval types that end in seconds. A conversion gives them fractional-second digits as
    // precision, as it does for datetime types; the remaining interval types get a leading
    // precision only.
    bool IsSecondsInterval(talvo_int16 in_sqlType)
    {
        return (SQL_INTERVAL_SECOND == in_sqlType) || (SQL_INTERVAL_DAY_TO_SECOND == in_sqlType) ||
               (SQL_INTERVAL_HOUR_TO_SECOND == in_sqlType) || (SQL_INTERVAL_MINUTE_TO_SECOND == in_sqlType);
    }

    // A length, precision or scale written for CAST or CONVERT, read into the attribute's own
    // width; a value the attribute cannot hold is the user's error, not a conversion failure.
    template <typename T>
    T ReadTypeParameter(AEValueList* in_arguments, talvo_size_t in_index, const talvo_wstring& in_scalarFnName)
    {
        // The index must exist: callers compare the argument count before they ask for an optional
        // parameter.
        const AELiteral* literal = AsLiteral(GetArgument(in_arguments, in_index));
        if (nullptr == literal)
        {
            SE_THROW_INVALID_ARG();
        }
        const talvo_wstring& text = literal->GetLiteralValue();
        try
        {
            // Every T other than talvo_uint64 goes through the 16-bit reader, so a further
            // attribute width needs a branch of its own. A precision of 40000 does not fit 16 bits
            // and ends in the catch below, while the same number is fine as a length.
            if constexpr (std::is_same<T, talvo_uint64>::value)
            {
                return Support::NumberConverter::ConvertWStringToUInt64(text, true);
            }
            else
            {
                return Support::NumberConverter::ConvertWStringToInt16(text, true);
            }
        }
        catch (const Support::NumberConversionException&)
        {
            // Only the number conversion failure is translated; the message carries the parameter
            // as written and the name of the function, which is why that name is passed down this
            // far.
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_TYPE_PARAM_FOR_CAST_OR_CONVERT),
                                            {text, in_scalarFnName}));
        }
    }

    // The result of a conversion of argument 0 to in_targetSqlType, with its expected arguments:
    // the value as the result, the type name as text. Arguments 2 and 3 set the length, or the
    // precision and the scale, where the target takes them.
    void MakeConversionMetadata(const talvo_wstring& in_scalarFnName, talvo_int16 in_targetSqlType,
                                AEValueList* in_arguments, AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                std::vector<SqlTypeMetadata*>& out_argsMetadata)
    {
        out_scalarMetadata = NewSqlTypeMetadata(in_targetSqlType);
        SqlTypeMetadata& result = *out_scalarMetadata;
        const bool isStandardApproximate = (0 == result.GetUserDataType()) && result.IsApproximateNumericType();
        // A standard approximate target keeps the attributes it was created with. Length,
        // precision and scale arguments are not read for it, so they are not checked either.
        if (!isStandardApproximate)
        {
            AEValueExpr* value = GetArgument(in_arguments, 0);
            // A marker has no type to give: it takes the target's once this call's node holds it.
            // Asked now, it would type itself from the type name beside it.
            const SqlTypeMetadata* source =
                AEUtils::IsDynamicParameter(*value) ? nullptr : value->GetMetadata();

            // A length carries over only within one family, text to text or binary to binary. A
            // VARCHAR(20) column converted to CHAR starts with length 20, an integer converted to
            // CHAR with 256. A length written in the call replaces either one further down.
            if ((nullptr != source) &&
                ((result.IsAnyCharacterType() && source->IsAnyCharacterType()) ||
                 (result.IsBinaryType() && source->IsBinaryType())))
            {
                result.SetLength(source->GetLength());
            }
            else if (result.IsIntervalType())
            {
                result.SetIntervalPrecision(CONVERSION_LEADING_PRECISION);
            }
            else
            {
                result.SetLength(CONVERSION_TEXT_LENGTH);
            }

            // Where this holds, the digits after the point are stored as precision; for other
            // targets they are stored as scale. The branches below split on it for that reason.
            const bool takesFraction = result.IsDatetimeType() || IsSecondsInterval(in_targetSqlType);
            AELiteral* literal = GetLiteralOrNegatedLiteral(value);
            if ((nullptr != literal) && (PS_LITERAL_CHARSTR == literal->GetLiteralType()))
            {
                talvo_wstring text(literal->GetLiteralValue());
                // A character literal tells its digits by its text: '12.345' converted to DECIMAL
                // gives scale 3, and '10:20:30.25' converted to TIME gives precision 2. The trim
                // comes first because a trailing blank would otherwise count as a digit.
                const talvo_int16 digits = CountFractionDigits(text.Trim(), false);
                if (takesFraction)
                {
                    result.SetPrecision(digits);
                }
                else
                {
                    result.SetScale(digits);
                }
            }
            else if ((nullptr != literal) &&
                     (source->IsIntegerType() || source->IsApproximateNumericType() ||
                      source->IsExactNumericType()) &&
                     Support::SqlDataTypeUtilitiesSingleton::GetInstance()->IsExactNumericType(
                         in_targetSqlType))
            {
                // This changes the literal node in the tree, and the scale is read afterwards so
                // that it reflects the new type. It is read through value, not literal, so that a
                // negated literal answers for the whole expression. The source tests in the
                // condition need no null check: source is null only for a parameter marker, which
                // is no literal.
                literal->UpdateSqlType(in_targetSqlType);
                result.SetScale(value->GetMetadata()->GetScale());
            }
            else if (takesFraction)
            {
                // Reached when no character literal shows the digits. The source's own precision
                // is not consulted: a TIMESTAMP(3) column converted to TIMESTAMP gets 9 here.
                result.SetPrecision(CONVERSION_FRACTION_DIGITS);
            }
            else if (!result.IsIntervalType() && (nullptr != source))
            {
                // A DECIMAL(10,2) column converted to another exact numeric type starts from scale
                // 2. A parameter marker has no source type, so the result then keeps the scale it
                // was created with.
                result.SetScale(source->GetScale());
            }

            // From here on the written parameters are applied. They must come after the derived
            // values above, since the later setter call wins.
            const size_t count = in_arguments->GetChildCount();
            if (result.IsCharacterOrBinaryType())
            {
                if (3 <= count)
                {
                    result.SetLength(ReadTypeParameter<talvo_uint64>(in_arguments, 2, in_scalarFnName));
                }
                if (result.IsAnyCharacterType())
                {
                    // A text source hands on a copy of its column metadata, so later changes to
                    // the result do not touch the operand's. Other sources, markers included,
                    // start with fresh metadata. For targets that are not text, out_columnMetadata
                    // is left as the caller passed it.
                    out_columnMetadata = ((nullptr != source) && source->IsAnyCharacterType())
                                             ? GetOperandColumnMetadata(value)->Clone()
                                             : NewFreshColumnMetadata();
                }
            }
            else if (result.IsExactNumericType())
            {
                if (3 <= count)
                {
                    result.SetPrecision(ReadTypeParameter<talvo_int16>(in_arguments, 2, in_scalarFnName));
                }
                // The callers have already limited the count to 4, so equality is enough.
                // DECIMAL(10,2) arrives as value, type name, 10 and 2, giving precision 10 and
                // scale 2; with the 2 left out, the scale derived above stands.
                if (4 == count)
                {
                    result.SetScale(ReadTypeParameter<talvo_int16>(in_arguments, 3, in_scalarFnName));
                }
            }
            else if (result.IsTimeType() && (3 <= count))
            {
                // Replaces the digits derived above: '10:20:30.25' converted to TIME(4) ends with
                // precision 4, not 2.
                result.SetPrecision(ReadTypeParameter<talvo_int16>(in_arguments, 2, in_scalarFnName));
            }
        }

        // The clone is taken last because an attribute set on the result afterwards would be
        // missing from the expected type of argument 0. Two entries are appended even when the
        // call has three or four arguments; the length, precision and scale arguments get none.
        AppendArgMetadata(out_argsMetadata, out_scalarMetadata->Clone());
        AppendArgMetadata(out_argsMetadata, NewKeywordMetadata());
    }

    // The EXTRACT fields each source type holds, one bit per SEExtractType.
    talvo_uint32 ExtractFieldBit(SEExtractType in_field)
    {
        return 1u << static_cast<talvo_uint32>(in_field);
    }

    // An interval offers the fields from its leading to its trailing one: DAY TO MINUTE yields
    // day, hour and minute, so SECOND is refused for it. Week, quarter and day of week come with
    // the date fields only. The default branch is the permissive one, so a type that holds fewer
    // fields needs its own case.
    talvo_uint32 GetExtractableFields(talvo_int16 in_sqlType)
    {
        const talvo_uint32 year = ExtractFieldBit(SE_EXTRACT_YEAR);
        const talvo_uint32 month = ExtractFieldBit(SE_EXTRACT_MONTH);
        const talvo_uint32 day = ExtractFieldBit(SE_EXTRACT_DAY);
        const talvo_uint32 hour = ExtractFieldBit(SE_EXTRACT_HOUR);
        const talvo_uint32 minute = ExtractFieldBit(SE_EXTRACT_MINUTE);
        const talvo_uint32 second = ExtractFieldBit(SE_EXTRACT_SECOND);
        const talvo_uint32 date =
            year | month | day | ExtractFieldBit(SE_EXTRACT_WEEK) | ExtractFieldBit(SE_EXTRACT_QUARTER) | ExtractFieldBit(SE_EXTRACT_DAYOFWEEK);
        const talvo_uint32 time = hour | minute | second;
        switch (in_sqlType)
        {
            // SQL_DATE, like SQL_TIME below, is the older ODBC code of the same type. Without
            // these cases such a source would fall to the default and accept all nine fields.
            case SQL_TYPE_DATE:
            case SQL_DATE:
                return date;
            case SQL_TYPE_TIME:
            case SQL_TIME:
                return time;
            case SQL_INTERVAL_YEAR:
                return year;
            case SQL_INTERVAL_MONTH:
                return month;
            case SQL_INTERVAL_YEAR_TO_MONTH:
                return year | month;
            case SQL_INTERVAL_DAY:
                return day;
            case SQL_INTERVAL_HOUR:
                return hour;
            case SQL_INTERVAL_MINUTE:
                return minute;
            case SQL_INTERVAL_SECOND:
                return second;
            case SQL_INTERVAL_DAY_TO_HOUR:
                return day | hour;
            case SQL_INTERVAL_DAY_TO_MINUTE:
                return day | hour | minute;
            case SQL_INTERVAL_DAY_TO_SECOND:
                return day | hour | minute | second;
            case SQL_INTERVAL_HOUR_TO_MINUTE:
                return hour | minute;
            case SQL_INTERVAL_HOUR_TO_SECOND:
                return hour | minute | second;
            case SQL_INTERVAL_MINUTE_TO_SECOND:
                return minute | second;
            default:
                // Timestamps and text hold every field.
                return date | time;
        }
    }

    void ValidateExtractField(const SqlTypeMetadata& in_source, SEExtractType in_field, const talvo_wstring& in_text)
    {
        // The unknown field is tested first, so no bit is ever built for it. That also makes
        // SE_EXTRACT_UNKNOWN a sure way for a caller to raise this error.
        if ((SE_EXTRACT_UNKNOWN == in_field) || (0 == (GetExtractableFields(in_source.GetSqlType()) & ExtractFieldBit(in_field))))
        {
            TALVO_THROW(SESqlErrorException(
                SESqlError(SE_ERR_INVALID_EXTRACT_TYPE),
                {Support::SqlDataTypeUtilitiesSingleton::GetInstance()->GetStringForSqlType(in_source.GetSqlType()),
                 in_text}));
        }
    }

    // The interval keyword of TIMESTAMPADD or TIMESTAMPDIFF: a literal naming one of the nine
    // intervals. A parameter or a column there (reachable through a quoted function name) is the
    // user's error too.
    const talvo_wstring& GetIntervalKeyword(AEValueList* in_arguments, SESqlErrorType in_error)
    {
        const AELiteral* literal = AsLiteral(GetArgument(in_arguments, 0));
        // The null test must stand first, as the keyword check reads the literal. The error code
        // comes from the caller because the two functions report a bad first argument under
        // different codes.
        if ((nullptr == literal) || !ValidateIntervalType(literal->GetLiteralValue()))
        {
            TALVO_THROW(SESqlErrorException(SESqlError(in_error)));
        }
        // The text goes back as it was written, though the check ignored case. A caller that
        // compares it must upper-case it first.
        return literal->GetLiteralValue();
    }

    // CURRENT_TIME(n) and CURRENT_TIMESTAMP(n): n fractional digits when n is written, else 9.
    void MakeCurrentTimeMetadata(talvo_int16 in_sqlType, AEValueList* in_arguments,
                                 AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                 std::vector<SqlTypeMetadata*>& out_argsMetadata)
    {
        AEValueExpr* digits = GetArgument(in_arguments, 0);
        out_scalarMetadata = NewSqlTypeMetadata(in_sqlType);
        // CURRENT_TIME(3) gives precision 3. An argument whose value is not known here, such as a
        // parameter marker, gives 9. A number beyond 16 bits is clamped rather than wrapped into a
        // small, plausible precision.
        out_scalarMetadata->SetPrecision(HasDirectLiteralChild(digits) ? ToFractionPrecision(GetIntegerLiteralValue(digits))
                                                                       : CONVERSION_FRACTION_DIGITS);
        AppendArgMetadata(out_argsMetadata, NewSqlTypeMetadata(SQL_INTEGER));
    }
}

bool ValidateIntervalType(const talvo_wstring& in_keyword)
{
    // A null text is refused before it is upper-cased.
    if (in_keyword.IsNull())
    {
        return false;
    }
    const talvo_wstring keyword = ToUpperUS(in_keyword);
    // The list holds functions that return the names, called one at a time until one matches. The
    // upper-cased keyword must equal a name in full; blanks around it are not trimmed.
    for (const talvo_wstring& (*name)() :
         {SE_SCALAR_INTERVAL_FRACTION, SE_SCALAR_INTERVAL_SECOND, SE_SCALAR_INTERVAL_MINUTE, SE_SCALAR_INTERVAL_HOUR,
          SE_SCALAR_INTERVAL_DAY, SE_SCALAR_INTERVAL_WEEK, SE_SCALAR_INTERVAL_MONTH, SE_SCALAR_INTERVAL_QUARTER,
          SE_SCALAR_INTERVAL_YEAR})
    {
        if (keyword == name())
        {
            return true;
        }
    }
    return false;
}

void AEScalarFnMetadataFactory::MakeNewMetadataCast(AEValueList* in_arguments,
                                                    AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                    AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                    std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    // Two to four arguments: the value, the type name, then an optional length or precision and an
    // optional scale. The upper limit also backs the test for exactly four in
    // MakeConversionMetadata.
    CheckMinNumArgs(in_arguments, 2, SE_CAST_STR());
    CheckMaxNumArgs(in_arguments, 4, SE_CAST_STR());
    const talvo_wstring& typeName = GetKeywordText(GetArgument(in_arguments, 1));
    // The data engine's own names as it spells them; the two maps under the US English rule.
    const talvo_wstring upperName = ToUpperUS(typeName);
    // Three lookups run in turn, and 0 from one of them means the name is unknown there. The data
    // engine comes first, so its meaning of a name wins over both maps, and the SQL-92 map wins
    // over the general one.
    talvo_int16 sqlType = m_context->GetSqlTypeForTypeName(typeName);
    if (0 == sqlType)
    {
        sqlType = SETypeNameMaps::SQL92TypeNameToSQLType(upperName);
    }
    if (0 == sqlType)
    {
        sqlType = SETypeNameMaps::TypeNameToSQLType(upperName);
    }
    if (0 == sqlType)
    {
        // Reports the name as the user wrote it, not the upper-cased copy.
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE_SPECIFIED), {typeName}));
    }
    MakeConversionMetadata(SE_CAST_STR(), sqlType, in_arguments, out_scalarMetadata, out_columnMetadata,
                           out_argsMetadata);
}

void AEScalarFnMetadataFactory::MakeNewMetadataConvert(AEValueList* in_arguments,
                                                       AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                       AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                       std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckMinNumArgs(in_arguments, 2, SE_CONVERT_STR());
    CheckMaxNumArgs(in_arguments, 4, SE_CONVERT_STR());
    // Unlike CAST, this consults the general map only. A name that just the data engine or the
    // SQL-92 map knows is refused here.
    const talvo_int16 sqlType =
        SETypeNameMaps::TypeNameToSQLType(ToUpperUS(GetKeywordText(GetArgument(in_arguments, 1))));
    if (0 == sqlType)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SECOND_ARG_FOR_CONVERT)));
    }
    MakeConversionMetadata(SE_CONVERT_STR(), sqlType, in_arguments, out_scalarMetadata, out_columnMetadata,
                           out_argsMetadata);
}

void AEScalarFnMetadataFactory::MakeNewMetadataExtract(AEValueList* in_arguments,
                                                       AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                       AutoPtr<DSIColumnMetadata>&,
                                                       std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 2, SE_EXTRACT_STR());
    AEValueExpr* fieldArgument = GetArgument(in_arguments, 0);
    if (nullptr == AsLiteral(fieldArgument))
    {
        // A parameter or a column as the field (reachable through a quoted "EXTRACT") names none.
        talvo_wstring text(L"?");
        if (AE_NT_VX_PARAMETER != fieldArgument->GetNodeType())
        {
            fieldArgument->GetName(text);
        }
        // This call does not return, because an unknown field is refused for whatever source type.
        // The code below can therefore count on a literal field argument. The text shown in the
        // message is the name of the argument, or "?" for a parameter marker.
        ValidateExtractField(*GetArgument(in_arguments, 1)->GetMetadata(), SE_EXTRACT_UNKNOWN, text);
    }
    const talvo_wstring& fieldText = GetKeywordText(fieldArgument);
    const SEExtractType field = SEGetExtractTypeTypeFromString(ToUpperUS(fieldText));
    const bool isSecond = (SE_EXTRACT_SECOND == field);
    // Seconds can have a fraction, so they come back as NUMERIC with the precision and scale set
    // below; the other fields are whole numbers.
    out_scalarMetadata = NewSqlTypeMetadata(isSecond ? SQL_NUMERIC : SQL_INTEGER);
    SqlTypeMetadata& result = *out_scalarMetadata;

    AEValueExpr* value = GetArgument(in_arguments, 1);
    const SqlTypeMetadata& source = *value->GetMetadata();
    // The source type is checked before the field, so EXTRACT(YEAR FROM 5) is reported as a wrong
    // second argument rather than as a wrong field.
    if (!(source.IsIntervalType() || source.IsDatetimeType() || source.IsAnyCharacterType()))
    {
        TALVO_THROW(SESqlErrorException(
            SESqlError(SE_ERR_INCOMP_ARG_TYPE_FOR_SCALAR_FN),
            {Support::SqlDataTypeUtilitiesSingleton::GetInstance()->GetStringForSqlType(source.GetSqlType()),
             talvo_wstring("2"), SE_EXTRACT_STR()}));
    }
    AppendArgMetadata(out_argsMetadata, NewKeywordMetadata());
    ValidateExtractField(source, field, fieldText);

    if (source.IsIntervalType() || source.IsDatetimeType())
    {
        // The source is expected in its own type, so a datetime or interval is not turned into a
        // timestamp first, as text is.
        AppendArgMetadata(out_argsMetadata, source.Clone());
        if (isSecond)
        {
            // Whole seconds: the leading precision of a seconds-only interval, else two digits.
            const talvo_int64 wholeDigits =
                (SQL_INTERVAL_SECOND == source.GetSqlType()) ? source.GetIntervalPrecision() : 2;
            // The scale must be set before the precision, which is computed from it. A
            // TIMESTAMP(6) source gives scale 6 and precision 8; an INTERVAL SECOND with leading
            // precision 4 and 3 fractional digits gives scale 3 and precision 7.
            result.SetScale(source.GetPrecision());
            result.SetPrecision(ToFractionPrecision(result.GetScale() + wholeDigits));
        }
        return;
    }

    // Text is read as a timestamp before the field is taken.
    AutoPtr<SqlTypeMetadata> timestamp = NewSqlTypeMetadata(SQL_TYPE_TIMESTAMP);
    // Nine digits is the default that keeps any fraction the text may hold. Only a literal whose
    // seconds are asked for narrows it below.
    timestamp->SetPrecision(CONVERSION_FRACTION_DIGITS);
    if (isSecond)
    {
        const AELiteral* literal = AsLiteral(value);
        if (nullptr != literal)
        {
            // For '2020-01-01 10:20:30.125' this finds 3 digits: the result is NUMERIC with
            // precision 5 and scale 3, two of the digits being for the whole seconds, and the text
            // is read as a timestamp with precision 3.
            const talvo_int16 digits = CountFractionDigits(literal->GetLiteralValue(), false);
            result.SetPrecision(ToFractionPrecision(digits + 2));
            result.SetScale(digits);
            timestamp->SetPrecision(digits);
        }
        else
        {
            // The text of a column or parameter is not known here, so the result allows for the
            // widest case: precision 11 with scale 9.
            result.SetPrecision(CONVERSION_FRACTION_DIGITS + 2);
            result.SetScale(CONVERSION_FRACTION_DIGITS);
        }
    }
    AppendArgMetadata(out_argsMetadata, std::move(timestamp));
}

void AEScalarFnMetadataFactory::MakeNewMetadataTimestampAdd(AEValueList* in_arguments,
                                                            AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                            AutoPtr<DSIColumnMetadata>&,
                                                            std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 3, SE_TIMESTAMPADD_STR());
    const talvo_wstring& keyword = GetIntervalKeyword(in_arguments, SE_ERR_INVALID_FIRST_ARG_FOR_TSADD);
    AEValueExpr* timestamp = GetArgument(in_arguments, 2);
    out_scalarMetadata = NewSqlTypeMetadata(SQL_TYPE_TIMESTAMP);
    // The starting point for both the result and the expected argument. A literal with a point in
    // its text replaces it below; otherwise it stands.
    talvo_int16 digits = timestamp->GetMetadata()->GetPrecision();
    if (ToUpperUS(keyword) == SE_SCALAR_INTERVAL_FRACTION())
    {
        // ODBC counts this interval in billionths of a second, so the sum may need nine digits
        // even when the timestamp has none. digits is left alone, as it still describes the
        // argument.
        out_scalarMetadata->SetPrecision(CONVERSION_FRACTION_DIGITS);
    }
    else
    {
        const AELiteral* literal = GetLiteralOrNegatedLiteral(timestamp);
        if (nullptr != literal)
        {
            GetTimestampLiteralValue(timestamp);
            const talvo_wstring& text = literal->GetLiteralValue();
            if (0 <= text.Find(DecimalPoint()))
            {
                digits = CountFractionDigits(text, true);
            }
        }
        out_scalarMetadata->SetPrecision(digits);
    }
    AppendArgMetadata(out_argsMetadata, NewKeywordMetadata());
    AppendArgMetadata(out_argsMetadata, NewSqlTypeMetadata(SQL_BIGINT));
    // Uses the argument's digits, not the result's. The two differ for the fraction interval: a
    // TIMESTAMP(3) column is expected with precision 3 while the result has 9.
    AutoPtr<SqlTypeMetadata> expectedTimestamp = NewSqlTypeMetadata(SQL_TYPE_TIMESTAMP);
    expectedTimestamp->SetPrecision(digits);
    AppendArgMetadata(out_argsMetadata, std::move(expectedTimestamp));
}

void AEScalarFnMetadataFactory::MakeNewMetadataTimestampDiff(AEValueList* in_arguments,
                                                             AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                             AutoPtr<DSIColumnMetadata>&,
                                                             std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 3, SE_TIMESTAMPDIFF_STR());
    // Called for its check alone. The result is a BIGINT whichever interval is named, so the
    // returned keyword is not needed.
    GetIntervalKeyword(in_arguments, SE_ERR_INVALID_FIRST_ARG_FOR_TSDIFF);
    out_scalarMetadata = NewSqlTypeMetadata(SQL_BIGINT);
    AppendArgMetadata(out_argsMetadata, NewKeywordMetadata());
    // Both timestamps are expected with nine digits, so neither loses part of its fraction before
    // the difference is taken. A new object is made on each turn because the append takes over the
    // previous one.
    for (int i = 0; i < 2; ++i)
    {
        AutoPtr<SqlTypeMetadata> timestamp = NewSqlTypeMetadata(SQL_TYPE_TIMESTAMP);
        timestamp->SetPrecision(CONVERSION_FRACTION_DIGITS);
        AppendArgMetadata(out_argsMetadata, std::move(timestamp));
    }
}

void AEScalarFnMetadataFactory::MakeNewMetadataCurrentTime1(AEValueList* in_arguments,
                                                            AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                            AutoPtr<DSIColumnMetadata>&,
                                                            std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    // The result is not text, so the column metadata parameter stays unnamed and untouched, as in
    // the other functions here with a fixed result type.
    MakeCurrentTimeMetadata(SQL_TYPE_TIME, in_arguments, out_scalarMetadata, out_argsMetadata);
}

void AEScalarFnMetadataFactory::MakeNewMetadataCurrentTimestamp1(AEValueList* in_arguments,
                                                                 AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                                 AutoPtr<DSIColumnMetadata>&,
                                                                 std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    // Differs from the time variant in the result type alone: CURRENT_TIMESTAMP(6) is a timestamp
    // with precision 6, and its argument is likewise expected as an INTEGER.
    MakeCurrentTimeMetadata(SQL_TYPE_TIMESTAMP, in_arguments, out_scalarMetadata, out_argsMetadata);
}
}
}
