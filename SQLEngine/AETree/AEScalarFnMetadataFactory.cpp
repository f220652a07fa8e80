/*
 * Works out the types of a scalar function call and checks its arguments before use. Two static
 * entry points each build a short-lived factory around the data engine context: one switches on
 * the function id to produce the result type, sometimes column metadata, and the type wanted for
 * the arguments; the other checks argument count, then types, then the values of literal
 * arguments, and reports failure by throwing. Neither path calls the other, so a change to what a
 * function accepts usually has to be made in both. The context supplies the connection properties,
 * coercion rules and supported conversions that make the answers depend on the data source.
 */
#include "SQLEngine/AETree/AEScalarFnMetadataFactory.h"

#include "SQLEngine/AETree/AEScalarFnMetadataUtils.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "SQLEngine/AETree/AEMetadataUtils.h"
#include "SQLEngine/AETree/AESqlTypesLookupTable.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SEScalarFnArgChecks.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Core/SETypeNameMaps.h"
#include "SQLEngine/Core/SEUtils.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSupportedConversions.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <sqlext.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    using Support::AutoPtr;
    using Support::SqlTypeMetadata;
    using Support::talvo_wstring;

    // The name that the count errors carry for a function that is called by its identifier's
    // name (LCASE, LOWER, UCASE and UPPER carry the name as written instead).
    const talvo_wstring& CountName(SEScalarFnID in_scalarFnID)
    {
        // Ids that differ only in argument count share a name: SE_FN_LOCATE2 and SE_FN_LOCATE3
        // both answer the LOCATE string, so an error does not reveal which form was chosen.
        switch (in_scalarFnID)
        {
            case SE_FN_ASCII: return SE_ASCII_STR();
            case SE_FN_CHAR: return SE_CHARFN_STR();
            case SE_FN_CONCAT: return SE_CONCAT_STR();
            case SE_FN_INSERT: return SE_INSERT_SCALAR_STR();
            case SE_FN_LCASE: return SE_LCASE_STR();
            case SE_FN_LEFT: return SE_LEFT_STR();
            case SE_FN_LENGTH: return SE_LENGTH_STR();
            case SE_FN_LOCATE2:
            case SE_FN_LOCATE3: return SE_LOCATE_STR();
            case SE_FN_LTRIM: return SE_LTRIM_STR();
            case SE_FN_REPEAT: return SE_REPEAT_STR();
            case SE_FN_REPLACE: return SE_REPLACE_STR();
            case SE_FN_RIGHT: return SE_RIGHT_STR();
            case SE_FN_RTRIM: return SE_RTRIM_STR();
            case SE_FN_SOUNDEX: return SE_SOUNDEX_STR();
            case SE_FN_SPACE: return SE_SPACE_STR();
            case SE_FN_SUBSTRING3:
            case SE_FN_SUBSTRING2: return SE_SUBSTRING_STR();
            case SE_FN_UCASE: return SE_UCASE_STR();
            case SE_FN_CURDATE: return SE_CURDATE_STR();
            case SE_FN_CURTIME: return SE_CURTIME_STR();
            case SE_FN_CURRENT_DATE: return SE_CURRENT_DATE_STR();
            case SE_FN_CURRENT_TIME:
            case SE_FN_CURRENT_TIME1: return SE_CURRENT_TIME_STR();
            case SE_FN_CURRENT_TIMESTAMP:
            case SE_FN_CURRENT_TIMESTAMP1: return SE_CURRENT_TIMESTAMP_STR();
            case SE_FN_DAYNAME: return SE_DAYNAME_STR();
            case SE_FN_DAYOFMONTH: return SE_DAYOFMONTH_STR();
            case SE_FN_DAYOFWEEK: return SE_DAYOFWEEK_STR();
            case SE_FN_DAYOFYEAR: return SE_DAYOFYEAR_STR();
            case SE_FN_EXTRACT: return SE_EXTRACT_STR();
            case SE_FN_HOUR: return SE_HOUR_STR();
            case SE_FN_MINUTE: return SE_MINUTE_STR();
            case SE_FN_MONTH: return SE_MONTH_STR();
            case SE_FN_MONTHNAME: return SE_MONTHNAME_STR();
            case SE_FN_NOW: return SE_NOW_STR();
            case SE_FN_QUARTER: return SE_QUARTER_STR();
            case SE_FN_SECOND: return SE_SECOND_STR();
            case SE_FN_TIMESTAMPADD: return SE_TIMESTAMPADD_STR();
            case SE_FN_TIMESTAMPDIFF: return SE_TIMESTAMPDIFF_STR();
            case SE_FN_WEEK: return SE_WEEK_STR();
            case SE_FN_WEEK_ISO: return SE_WEEK_ISO_STR();
            case SE_FN_YEAR: return SE_YEAR_STR();
            case SE_FN_ABS: return SE_ABS_STR();
            case SE_FN_ACOS: return SE_ACOS_STR();
            case SE_FN_ASIN: return SE_ASIN_STR();
            case SE_FN_ATAN: return SE_ATAN_STR();
            case SE_FN_ATAN2: return SE_ATAN2_STR();
            case SE_FN_CEILING: return SE_CEILING_STR();
            case SE_FN_COS: return SE_COS_STR();
            case SE_FN_COT: return SE_COT_STR();
            case SE_FN_DEGREES: return SE_DEGREES_STR();
            case SE_FN_EXP: return SE_EXP_STR();
            case SE_FN_FLOOR: return SE_FLOOR_STR();
            case SE_FN_LOG: return SE_LOG_STR();
            case SE_FN_LOG10: return SE_LOG10_STR();
            case SE_FN_MOD: return SE_MOD_STR();
            case SE_FN_PI: return SE_PI_STR();
            case SE_FN_POWER: return SE_POWER_STR();
            case SE_FN_RADIANS: return SE_RADIANS_STR();
            case SE_FN_RAND:
            case SE_FN_RAND1: return SE_RAND_STR();
            case SE_FN_ROUND: return SE_ROUND_STR();
            case SE_FN_SIGN: return SE_SIGN_STR();
            case SE_FN_SIN: return SE_SIN_STR();
            case SE_FN_SQRT: return SE_SQRT_STR();
            case SE_FN_TAN: return SE_TAN_STR();
            case SE_FN_TRUNCATE: return SE_TRUNCATE_STR();
            case SE_FN_DATABASE: return SE_DATABASE_STR();
            case SE_FN_IFNULL: return SE_IFNULL_STR();
            case SE_FN_NULL: return SE_NULL_STR();
            case SE_FN_USER: return SE_USER_STR();
            case SE_FN_CONVERT: return SE_CONVERT_STR();
            case SE_FN_CAST: return SE_CAST_STR();
            case SE_FN_LOWER: return SE_LOWER_STR();
            case SE_FN_UPPER: return SE_UPPER_STR();
            case SE_FN_CHAR_LENGTH: return SE_CHAR_LENGTH_STR();
            case SE_FN_CHARACTER_LENGTH: return SE_CHARACTER_LENGTH_STR();
            // An id without a name is a caller's error, not an SQL error. Validate looks the name
            // up before its own switch, so a new function needs a case here as well as there.
            default: SE_THROW_INVALID_ARG();
        }
    }

    // Raises the SQL error for an argument of an unusable type. in_position counts from 1, as the
    // user would count arguments, while GetArgument counts from 0.
    [[noreturn]] void RaiseIncompatibleType(talvo_int16 in_sqlType, talvo_uint16 in_position,
                                            const talvo_wstring& in_functionName)
    {
        TALVO_THROW(SESqlErrorException(
            SESqlError(SE_ERR_INCOMP_ARG_TYPE_FOR_SCALAR_FN),
            {Support::SqlDataTypeUtilitiesSingleton::GetInstance()->GetStringForSqlType(in_sqlType),
             talvo_wstring(std::to_string(in_position)), in_functionName}));
    }

    // Appends in_type, which stays owned until the vector has room for it.
    void AddArgType(std::vector<SqlTypeMetadata*>& io_types, AutoPtr<SqlTypeMetadata> in_type)
    {
        // The slot is made first because growing the vector can throw; at that moment in_type
        // still owns the object and frees it. Filling the slot with the detached pointer cannot
        // throw. From then on the vector holds a raw pointer that it will not delete itself, so
        // the holder of the vector has to.
        io_types.push_back(nullptr);
        io_types.back() = in_type.Detach();
    }

    void AddNewType(std::vector<SqlTypeMetadata*>& io_types, talvo_int16 in_sqlType)
    {
        AddArgType(io_types, NewSqlTypeMetadata(in_sqlType));
    }

    // Clones rather than shares, because the result type and the entries of the argument vector
    // are owned separately.
    void AddCopy(std::vector<SqlTypeMetadata*>& io_types, const SqlTypeMetadata& in_type)
    {
        AddArgType(io_types, in_type.Clone());
    }

    // A copy of a numeric type, or a new DOUBLE for any other.
    AutoPtr<SqlTypeMetadata> NumericOrDouble(const SqlTypeMetadata* in_type)
    {
        // Text is the typical other case: a VARCHAR operand yields DOUBLE, while a DECIMAL(10,2)
        // operand yields a clone that keeps its precision and scale.
        return AEUtils::IsTypeNumeric(in_type) ? in_type->Clone() : NewSqlTypeMetadata(SQL_DOUBLE);
    }

    // A literal argument itself, not a negation of one: keyword and type-name arguments.
    const AELiteral* KeywordLiteral(AEValueExpr* in_argument)
    {
        // Answers null for any other node, which callers turn into their own error.
        return (AE_NT_VX_LITERAL == in_argument->GetNodeType()) ? in_argument->GetAsLiteral() : nullptr;
    }

    // The type name of CAST and CONVERT must be a literal node; anything else is raised as an
    // invalid argument instead of an SQL error about the type.
    const AELiteral& TypeNameLiteral(AEValueExpr* in_argument)
    {
        const AELiteral* literal = KeywordLiteral(in_argument);
        if (nullptr == literal)
        {
            SE_THROW_INVALID_ARG();
        }
        return *literal;
    }
}

// The three outputs must arrive empty. Handlers append to out_argsMetadata, where an entry's
// position is the argument's position, so a leftover entry would shift the types of the arguments
// after it.
void AEScalarFnMetadataFactory::MakeNewMetadata(DSIExtDataEngineContext* in_context,
                                                const talvo_wstring& in_scalarFnName, SEScalarFnID in_scalarFnID,
                                                AEValueList* in_arguments, AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata,
                                                std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    TALVO_ASSERT(out_argsMetadata.size() <= 0);
    TALVO_ASSERT(out_scalarMetadata.IsNull());
    TALVO_ASSERT(out_columnMetadata.IsNull());
    // The factory lives for this one call; only the outputs outlive it.
    AEScalarFnMetadataFactory(in_context)
        .MakeNewMetadata(in_scalarFnName, in_scalarFnID, in_arguments, out_scalarMetadata, out_columnMetadata,
                         out_argsMetadata);
}

// Returns normally when the call is acceptable and throws otherwise; it produces no metadata.
void AEScalarFnMetadataFactory::ValidateMetadata(DSIExtDataEngineContext* in_context,
                                                 const talvo_wstring& in_scalarFnName, SEScalarFnID in_scalarFnID,
                                                 AEValueList* in_arguments)
{
    AEScalarFnMetadataFactory(in_context).Validate(in_scalarFnName, in_scalarFnID, in_arguments);
}

AEScalarFnMetadataFactory::AEScalarFnMetadataFactory(DSIExtDataEngineContext* in_context) : m_context(in_context)
{
    // Later methods use the context without testing it again.
    TALVO_ASSERT(nullptr != in_context);
}

// Chooses the handler by function id. Functions without arguments whose type is a plain date,
// time, timestamp or DOUBLE are answered on the spot, leaving the column metadata null and the
// argument list empty.
void AEScalarFnMetadataFactory::MakeNewMetadata(const talvo_wstring& in_scalarFnName, SEScalarFnID in_scalarFnID,
                                                AEValueList* in_arguments, AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata,
                                                std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    switch (in_scalarFnID)
    {
        case SE_FN_CURDATE:
        case SE_FN_CURRENT_DATE:
            out_scalarMetadata = NewSqlTypeMetadata(SQL_TYPE_DATE);
            return;
        case SE_FN_CURTIME:
        case SE_FN_CURRENT_TIME:
            out_scalarMetadata = NewSqlTypeMetadata(SQL_TYPE_TIME);
            return;
        case SE_FN_CURRENT_TIMESTAMP:
        case SE_FN_NOW:
            out_scalarMetadata = NewSqlTypeMetadata(SQL_TYPE_TIMESTAMP);
            return;
        // This is RAND without an argument. RAND1 is the form with one argument and goes to
        // MakeNewMetadataFixed, which adds an INTEGER entry for it.
        case SE_FN_PI:
        case SE_FN_RAND:
            out_scalarMetadata = NewSqlTypeMetadata(SQL_DOUBLE);
            return;
        // For these ids the result type does not depend on the arguments, so the argument list is
        // not passed on and its count is not checked on this path.
        case SE_FN_CHAR:
        case SE_FN_SPACE:
        case SE_FN_DAYNAME:
        case SE_FN_DAYOFMONTH:
        case SE_FN_DAYOFWEEK:
        case SE_FN_DAYOFYEAR:
        case SE_FN_HOUR:
        case SE_FN_MINUTE:
        case SE_FN_MONTH:
        case SE_FN_MONTHNAME:
        case SE_FN_QUARTER:
        case SE_FN_SECOND:
        case SE_FN_WEEK:
        case SE_FN_WEEK_ISO:
        case SE_FN_YEAR:
        case SE_FN_ACOS:
        case SE_FN_ASIN:
        case SE_FN_ATAN:
        case SE_FN_ATAN2:
        case SE_FN_COS:
        case SE_FN_COT:
        case SE_FN_DEGREES:
        case SE_FN_EXP:
        case SE_FN_LOG:
        case SE_FN_LOG10:
        case SE_FN_RADIANS:
        case SE_FN_RAND1:
        case SE_FN_SIN:
        case SE_FN_SQRT:
        case SE_FN_TAN:
        case SE_FN_USER:
            return MakeNewMetadataFixed(in_scalarFnID, out_scalarMetadata, out_columnMetadata, out_argsMetadata);
        // The flag says whether a second, INTEGER argument follows the operand: false here, true
        // for ROUND and TRUNCATE below.
        case SE_FN_ABS:
        case SE_FN_CEILING:
        case SE_FN_FLOOR:
            return MakeNewMetadataNumeric(in_arguments, CountName(in_scalarFnID), false, out_scalarMetadata,
                                          out_argsMetadata);
        case SE_FN_ROUND:
        case SE_FN_TRUNCATE:
            return MakeNewMetadataNumeric(in_arguments, CountName(in_scalarFnID), true, out_scalarMetadata,
                                          out_argsMetadata);
        case SE_FN_SIGN: return MakeNewMetadataSign(in_arguments, out_scalarMetadata, out_argsMetadata);
        case SE_FN_MOD: return MakeNewMetadataMod(in_arguments, out_scalarMetadata, out_argsMetadata);
        case SE_FN_POWER: return MakeNewMetadataPower(out_scalarMetadata, out_argsMetadata);
        case SE_FN_IFNULL: return MakeNewMetadataIfNull(in_arguments, out_scalarMetadata, out_argsMetadata);
        case SE_FN_DATABASE: return MakeNewMetadataDatabase(out_scalarMetadata, out_columnMetadata);
        case SE_FN_NULL: return MakeNewMetadataNull(out_scalarMetadata, out_columnMetadata);
        // The name as written travels along for both spellings, since the handler cannot tell from
        // its parameters which one was called.
        case SE_FN_LCASE:
        case SE_FN_LOWER:
            return MakeNewMetadataLCase(in_scalarFnName, in_arguments, out_scalarMetadata, out_columnMetadata,
                                        out_argsMetadata);
        case SE_FN_UCASE:
        case SE_FN_UPPER:
            return MakeNewMetadataUCase(in_scalarFnName, in_arguments, out_scalarMetadata, out_columnMetadata,
                                        out_argsMetadata);
        case SE_FN_CHAR_LENGTH:
        case SE_FN_CHARACTER_LENGTH:
            return MakeNewMetadataCharLength(CountName(in_scalarFnID), in_arguments, out_scalarMetadata,
                                             out_argsMetadata);
// Writes the case for handlers that share one four-parameter signature. The second macro argument
// is pasted onto the method name: AE_FAMILY_CASE(SE_FN_ASCII, Ascii) returns
// MakeNewMetadataAscii(...). A handler with other parameters needs a case written out, as above.
#define AE_FAMILY_CASE(id, handler)                                                                   \
    case id:                                                                                          \
        return MakeNewMetadata##handler(in_arguments, out_scalarMetadata, out_columnMetadata, out_argsMetadata);
            AE_FAMILY_CASE(SE_FN_ASCII, Ascii)
            AE_FAMILY_CASE(SE_FN_LENGTH, Length)
            AE_FAMILY_CASE(SE_FN_LTRIM, LTrim)
            AE_FAMILY_CASE(SE_FN_RTRIM, RTrim)
            AE_FAMILY_CASE(SE_FN_LEFT, Left)
            AE_FAMILY_CASE(SE_FN_RIGHT, Right)
            AE_FAMILY_CASE(SE_FN_SUBSTRING2, Substring2)
            AE_FAMILY_CASE(SE_FN_SUBSTRING3, Substring3)
            AE_FAMILY_CASE(SE_FN_SOUNDEX, SoundEx)
            AE_FAMILY_CASE(SE_FN_REPEAT, Repeat)
            AE_FAMILY_CASE(SE_FN_CONCAT, Concat)
            AE_FAMILY_CASE(SE_FN_INSERT, Insert)
            AE_FAMILY_CASE(SE_FN_REPLACE, Replace)
            AE_FAMILY_CASE(SE_FN_LOCATE2, Locate2)
            AE_FAMILY_CASE(SE_FN_LOCATE3, Locate3)
            AE_FAMILY_CASE(SE_FN_CAST, Cast)
            AE_FAMILY_CASE(SE_FN_CONVERT, Convert)
            AE_FAMILY_CASE(SE_FN_EXTRACT, Extract)
            AE_FAMILY_CASE(SE_FN_TIMESTAMPADD, TimestampAdd)
            AE_FAMILY_CASE(SE_FN_TIMESTAMPDIFF, TimestampDiff)
            AE_FAMILY_CASE(SE_FN_CURRENT_TIME1, CurrentTime1)
            AE_FAMILY_CASE(SE_FN_CURRENT_TIMESTAMP1, CurrentTimestamp1)
#undef AE_FAMILY_CASE
        default:
            // The error carries the name as written, because an id that reaches this point may
            // have no name of its own.
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SCALAR_FN_NAME), {in_scalarFnName}));
    }
}

// Fills in result and argument types that are constants of the function. String results also get
// fresh column metadata, except the single character of CHAR.
void AEScalarFnMetadataFactory::MakeNewMetadataFixed(SEScalarFnID in_scalarFnID,
                                                     AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                     AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata,
                                                     std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    switch (in_scalarFnID)
    {
        case SE_FN_CHAR:
            out_scalarMetadata = NewSqlTypeMetadata(SQL_CHAR);
            out_scalarMetadata->SetLength(1);
            AddNewType(out_argsMetadata, SQL_INTEGER);
            return;
        // The length is declared as 256 whatever count the call passes, as the argument's value is
        // not looked at here.
        case SE_FN_SPACE:
            out_scalarMetadata = CreateStringMetadata(SQL_WCHAR, 256);
            out_columnMetadata = NewFreshColumnMetadata();
            AddNewType(out_argsMetadata, SQL_INTEGER);
            return;
        // The argument is wanted as a timestamp even though validation also accepts dates and
        // text, so those are described here by the type they are to be converted to.
        case SE_FN_DAYNAME:
        case SE_FN_MONTHNAME:
            out_scalarMetadata = CreateStringMetadata(SQL_WCHAR, 64);
            out_columnMetadata = NewFreshColumnMetadata();
            AddNewType(out_argsMetadata, SQL_TYPE_TIMESTAMP);
            return;
        // USER takes no argument, so the argument list stays empty.
        case SE_FN_USER:
            out_scalarMetadata = CreateStringMetadata(SQL_WCHAR, 128);
            out_columnMetadata = NewFreshColumnMetadata();
            return;
        case SE_FN_RAND1:
            out_scalarMetadata = NewSqlTypeMetadata(SQL_DOUBLE);
            AddNewType(out_argsMetadata, SQL_INTEGER);
            return;
        // Two entries, one for each argument; both are DOUBLE, so their order does not show in the
        // types.
        case SE_FN_ATAN2:
            out_scalarMetadata = NewSqlTypeMetadata(SQL_DOUBLE);
            AddNewType(out_argsMetadata, SQL_DOUBLE);
            AddNewType(out_argsMetadata, SQL_DOUBLE);
            return;
        case SE_FN_ACOS:
        case SE_FN_ASIN:
        case SE_FN_ATAN:
        case SE_FN_COS:
        case SE_FN_COT:
        case SE_FN_DEGREES:
        case SE_FN_EXP:
        case SE_FN_LOG:
        case SE_FN_LOG10:
        case SE_FN_RADIANS:
        case SE_FN_SIN:
        case SE_FN_SQRT:
        case SE_FN_TAN:
            out_scalarMetadata = NewSqlTypeMetadata(SQL_DOUBLE);
            AddNewType(out_argsMetadata, SQL_DOUBLE);
            return;
        // This branch also catches any id that the dispatcher sends here without a case above. A
        // new function routed to this method must get its own case, or it is typed as an INTEGER
        // taking a timestamp.
        default:
            // The date parts: DAYOFMONTH ... YEAR.
            out_scalarMetadata = NewSqlTypeMetadata(SQL_INTEGER);
            AddNewType(out_argsMetadata, SQL_TYPE_TIMESTAMP);
            return;
    }
}

// Types ABS, CEILING, FLOOR, ROUND and TRUNCATE by their first operand. ROUND over a DECIMAL(10,2)
// column gives a DECIMAL(10,2) result and the argument types DECIMAL(10,2) and INTEGER; over a
// VARCHAR column it gives DOUBLE and the argument types DOUBLE and INTEGER.
void AEScalarFnMetadataFactory::MakeNewMetadataNumeric(AEValueList* in_arguments, const talvo_wstring& in_countName,
                                                       bool in_integerSecond, AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                       std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    // Comes before GetArgument so that a call with too few arguments ends in the count error.
    CheckNumArgs(in_arguments, in_integerSecond ? 2 : 1, in_countName);
    AEValueExpr* operand = GetArgument(in_arguments, 0);
    // The parameter test comes first: a parameter is taken as DOUBLE without consulting its
    // metadata.
    out_scalarMetadata =
        IsParameterArgument(operand) ? NewSqlTypeMetadata(SQL_DOUBLE) : NumericOrDouble(GetOperandMetadata(operand));
    // The operand is wanted in the result's type, as a separate copy because both are owned
    // independently.
    AddCopy(out_argsMetadata, *out_scalarMetadata);
    if (in_integerSecond)
    {
        AddNewType(out_argsMetadata, SQL_INTEGER);
    }
}

// Types SIGN like its operand when that is numeric and as DOUBLE otherwise.
void AEScalarFnMetadataFactory::MakeNewMetadataSign(AEValueList* in_arguments,
                                                    AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                    std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 1, SE_SIGN_STR());
    AEValueExpr* operand = GetArgument(in_arguments, 0);
    const SqlTypeMetadata* type = GetOperandMetadata(operand);
    // The result is taken from the operand's metadata even for a parameter, unlike in
    // MakeNewMetadataNumeric. Only the argument entry is fixed to DOUBLE for a parameter, so the
    // two types need not agree.
    out_scalarMetadata = NumericOrDouble(type);
    if (IsParameterArgument(operand))
    {
        AddNewType(out_argsMetadata, SQL_DOUBLE);
        return;
    }
    AddArgType(out_argsMetadata, NumericOrDouble(type));
}

// Finds one common type for dividend and divisor and uses it for the result and both arguments.
void AEScalarFnMetadataFactory::MakeNewMetadataMod(AEValueList* in_arguments,
                                                   AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                   std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 2, SE_MOD_STR());
    AEValueExpr* dividend = GetArgument(in_arguments, 0);
    AEValueExpr* divisor = GetArgument(in_arguments, 1);
    // With two parameters neither side offers a type to start from, so BIGINT is used throughout.
    // With only one parameter the code goes on and uses whatever metadata that parameter carries.
    if (IsParameterArgument(dividend) && IsParameterArgument(divisor))
    {
        out_scalarMetadata = NewSqlTypeMetadata(SQL_BIGINT);
        AddNewType(out_argsMetadata, SQL_BIGINT);
        AddNewType(out_argsMetadata, SQL_BIGINT);
        return;
    }
    // Both sides are made numeric before coercion, so the handler and the lookup table below never
    // see a text type: MOD over VARCHAR and INTEGER is coerced as DOUBLE with INTEGER.
    const AutoPtr<SqlTypeMetadata> left = NumericOrDouble(GetOperandMetadata(dividend));
    const AutoPtr<SqlTypeMetadata> right = NumericOrDouble(GetOperandMetadata(divisor));
    DSIExtCustomBehaviorProvider* provider = m_context->GetCustomBehaviorProvider();
    TALVO_ASSERT(nullptr != provider);
    DSIExtCoercionHandler* handler = provider->GetCoercionHandler();
    TALVO_ASSERT(nullptr != handler);
    // The data source's coercion handler is asked first. A null answer means it leaves the choice
    // to the built-in table, and a non-null answer is used as it is, with its own precision and
    // scale.
    out_scalarMetadata = handler->CoerceOtherType(left.Get(), right.Get());
    if (out_scalarMetadata.IsNull())
    {
        const talvo_int16 common = AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, *left, *right);
        // The common type is unsigned only when both sides are; one signed side is enough to make
        // it signed.
        out_scalarMetadata = Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(
            common, left->IsUnsigned() && right->IsUnsigned(), Support::TDW_BUFFER_OWNED);
        // Only exact numeric types have precision and scale derived from the operands; other types
        // keep what the factory gave them. Both values follow the rule for SE_OP_UNION, and the
        // two calls take the precisions before the scales, in the same operand order.
        if (Support::SqlDataTypeUtilitiesSingleton::GetInstance()->IsExactNumericType(common))
        {
            const talvo_int16 p0 = left->GetPrecision();
            const talvo_int16 p1 = right->GetPrecision();
            const talvo_int16 s0 = left->GetScale();
            const talvo_int16 s1 = right->GetScale();
            out_scalarMetadata->SetPrecision(AEMetadataUtils::CalcPrecision(SE_OP_UNION, p0, p1, s0, s1));
            out_scalarMetadata->SetScale(AEMetadataUtils::CalcScale(SE_OP_UNION, p0, p1, s0, s1));
        }
    }
    // Two copies, one per argument, so that both operands are wanted in the common type and each
    // entry can be freed on its own.
    AddCopy(out_argsMetadata, *out_scalarMetadata);
    AddCopy(out_argsMetadata, *out_scalarMetadata);
}

// The result and the base are DOUBLE in every case; only the exponent's type varies. It rests on
// the same property that ValidatePower reads, and the two must stay in step or an exponent
// accepted there would be converted to another type here.
void AEScalarFnMetadataFactory::MakeNewMetadataPower(AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                     std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    out_scalarMetadata = NewSqlTypeMetadata(SQL_DOUBLE);
    AddNewType(out_argsMetadata, SQL_DOUBLE);
    AddNewType(out_argsMetadata, IsPowerExponentFractional() ? SQL_DOUBLE : SQL_INTEGER);
}

// The result takes the first argument's type, so IFNULL over INTEGER and DOUBLE is INTEGER. Both
// arguments are then wanted in that type.
void AEScalarFnMetadataFactory::MakeNewMetadataIfNull(AEValueList* in_arguments,
                                                      AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                      std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 2, SE_IFNULL_STR());
    const SqlTypeMetadata* first = GetArgument(in_arguments, 0)->GetMetadata();
    const SqlTypeMetadata* second = GetArgument(in_arguments, 1)->GetMetadata();
    TALVO_ASSERT((nullptr != first) && (nullptr != second));
    out_scalarMetadata = first->Clone();
    // The replacement may be longer than the first argument, so the longer length wins: CHAR(5)
    // with VARCHAR(20) gives CHAR with length 20. When either side is not character or binary, the
    // first argument's length stands.
    if (first->IsCharacterOrBinaryType() && second->IsCharacterOrBinaryType())
    {
        out_scalarMetadata->SetLength(std::max(first->GetLength(), second->GetLength()));
    }
    AddCopy(out_argsMetadata, *out_scalarMetadata);
    AddCopy(out_argsMetadata, *out_scalarMetadata);
}

void AEScalarFnMetadataFactory::MakeNewMetadataDatabase(AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                        AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata)
{
    // The catalog name length limit of the connection becomes the result length. A missing
    // property is treated like 0, and 0 cannot serve as a length, so either gives 128; a limit of
    // 64 gives 64.
    const Support::AttributeData* maximum = m_context->GetProperty(DSI::DSI_CONN_MAX_CATALOG_NAME_LEN);
    const talvo_uint16 length = (nullptr == maximum) ? 0 : maximum->GetUInt16Value();
    out_scalarMetadata = CreateStringMetadata(SQL_WCHAR, (0 == length) ? 128 : length);
    out_columnMetadata = NewFreshColumnMetadata();
}

// Describes the result as a wide string of one character, with column metadata of its own and no
// arguments.
void AEScalarFnMetadataFactory::MakeNewMetadataNull(AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                    AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata)
{
    out_scalarMetadata = NewSqlTypeMetadata(SQL_WCHAR);
    out_scalarMetadata->SetLength(1);
    // The octet length has to match the size of one character in the encoding that the new
    // metadata reports: 2 bytes for UTF-16, 4 for UTF-32, and 1 for the rest.
    switch (out_scalarMetadata->GetEncoding())
    {
        case Support::ENC_UTF16_LE:
        case Support::ENC_UTF16_BE:
            out_scalarMetadata->SetOctetLength(2);
            break;
        case Support::ENC_UTF32_LE:
        case Support::ENC_UTF32_BE:
            out_scalarMetadata->SetOctetLength(4);
            break;
        default:
            out_scalarMetadata->SetOctetLength(1);
            break;
    }
    out_columnMetadata = NewFreshColumnMetadata();
}

// Tells whether the exponent of POWER may have a fraction. A context without the property counts
// as no, which makes the exponent an integer.
bool AEScalarFnMetadataFactory::IsPowerExponentFractional()
{
    const Support::AttributeData* fractional = m_context->GetProperty(DSIEXT_DATAENGINE_FRACTIONAL_POWER_EXPONENT);
    return (nullptr != fractional) && fractional->GetWStringValue().IsEqual(talvo_wstring(L"Y"), false);
}

// Validation.

void AEScalarFnMetadataFactory::Validate(const talvo_wstring& in_scalarFnName, SEScalarFnID in_scalarFnID,
                                         AEValueList* in_arguments)
{
    // Each rule below joins a kind, which the argument's type must be convertible to, with an
    // optional reading of literal arguments. Rules without a literal part check the type alone, so
    // a malformed literal passes them.
    typedef ArgumentRule R;
    const R character{SE_FN_ARG_CHAR};
    const R count{SE_FN_ARG_COUNT};
    const R date{SE_FN_ARG_DATE};
    const R integerLiteral{SE_FN_ARG_INTEGER, LITERAL_INTEGER};
    const R countLiteral{SE_FN_ARG_COUNT, LITERAL_INTEGER};
    const R numericLiteral{SE_FN_ARG_NUMERIC, LITERAL_DOUBLE};
    const R floatLiteral{SE_FN_ARG_FLOAT, LITERAL_DOUBLE};
    const R dateLiteral{SE_FN_ARG_DATE, LITERAL_TIMESTAMP};
    const R timeLiteral{SE_FN_ARG_TIME, LITERAL_TIMESTAMP};
    // The test relies on SE_FN_ASCII being the lowest and SE_FN_CHARACTER_LENGTH the highest
    // function id. An id added outside that range is refused as an unknown name until the bounds
    // are moved.
    if ((in_scalarFnID < SE_FN_ASCII) || (in_scalarFnID > SE_FN_CHARACTER_LENGTH))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SCALAR_FN_NAME), {in_scalarFnName}));
    }
    // Looked up after the range test, so that an id out of range gives the SQL error above and not
    // CountName's invalid-argument error.
    const talvo_wstring& name = CountName(in_scalarFnID);
    switch (in_scalarFnID)
    {
        // Without arguments there are no types or literals to check, only the count.
        case SE_FN_CURDATE:
        case SE_FN_CURTIME:
        case SE_FN_CURRENT_DATE:
        case SE_FN_CURRENT_TIME:
        case SE_FN_CURRENT_TIMESTAMP:
        case SE_FN_NOW:
        case SE_FN_PI:
        case SE_FN_RAND:
        case SE_FN_DATABASE:
        case SE_FN_NULL:
        case SE_FN_USER:
            return CheckNumArgs(in_arguments, 0, name);
        case SE_FN_ASCII:
        case SE_FN_LENGTH:
        case SE_FN_LTRIM:
        case SE_FN_RTRIM:
        case SE_FN_SOUNDEX:
        case SE_FN_CHAR_LENGTH:
        case SE_FN_CHARACTER_LENGTH:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {character});
        // Both spellings are checked under SE_FN_LCASE, so a type error carries that id's name,
        // while a count error carries the name as written. UCASE and UPPER work the same way.
        case SE_FN_LCASE:
        case SE_FN_LOWER:
            return ValidateArguments(SE_FN_LCASE, in_scalarFnName, in_arguments, {character});
        case SE_FN_UCASE:
        case SE_FN_UPPER:
            return ValidateArguments(SE_FN_UCASE, in_scalarFnName, in_arguments, {character});
        case SE_FN_CHAR:
        case SE_FN_RAND1:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {integerLiteral});
        case SE_FN_CONCAT:
        case SE_FN_LOCATE2:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {character, character});
        // The rules stand in argument order, and their number is the required argument count: four
        // here.
        case SE_FN_INSERT:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {character, count, count, character});
        case SE_FN_LEFT:
        case SE_FN_RIGHT:
        case SE_FN_SUBSTRING2:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {character, count});
        case SE_FN_LOCATE3:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {character, character, count});
        case SE_FN_REPEAT:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {character, integerLiteral});
        case SE_FN_REPLACE:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {character, character, character});
        // These read a literal count as an integer now; LEFT, RIGHT and SUBSTRING use the same
        // kind without reading the literal.
        case SE_FN_SPACE:
        case SE_FN_CURRENT_TIME1:
        case SE_FN_CURRENT_TIMESTAMP1:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {countLiteral});
        case SE_FN_SUBSTRING3:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {character, count, count});
        // A text literal given to these must also read as a timestamp. The group that follows
        // checks the type only.
        case SE_FN_DAYNAME:
        case SE_FN_DAYOFMONTH:
        case SE_FN_DAYOFWEEK:
        case SE_FN_DAYOFYEAR:
        case SE_FN_WEEK:
        case SE_FN_WEEK_ISO:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {dateLiteral});
        case SE_FN_MONTH:
        case SE_FN_MONTHNAME:
        case SE_FN_QUARTER:
        case SE_FN_YEAR:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {date});
        // Uses the time kind, whose targets include times and timestamps but no plain date type.
        case SE_FN_HOUR:
        case SE_FN_MINUTE:
        case SE_FN_SECOND:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {timeLiteral});
        case SE_FN_ABS:
        case SE_FN_CEILING:
        case SE_FN_DEGREES:
        case SE_FN_FLOOR:
        case SE_FN_RADIANS:
        case SE_FN_SIGN:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {numericLiteral});
        // These accept any double, so there is no domain check, unlike ACOS, ASIN, COT, LOG, LOG10
        // and SQRT below.
        case SE_FN_ATAN:
        case SE_FN_COS:
        case SE_FN_EXP:
        case SE_FN_SIN:
        case SE_FN_TAN:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {floatLiteral});
        // The third member of the rule is a domain check. It runs only when the argument is a
        // literal, since a column's value is not known at this stage.
        case SE_FN_ACOS:
            return ValidateArguments(in_scalarFnID, name, in_arguments,
                                     {{SE_FN_ARG_FLOAT, LITERAL_DOUBLE, &ValidateACosArgs}});
        case SE_FN_ASIN:
            return ValidateArguments(in_scalarFnID, name, in_arguments,
                                     {{SE_FN_ARG_FLOAT, LITERAL_DOUBLE, &ValidateASinArgs}});
        case SE_FN_COT:
            return ValidateArguments(in_scalarFnID, name, in_arguments,
                                     {{SE_FN_ARG_FLOAT, LITERAL_DOUBLE, &ValidateCotArgs}});
        case SE_FN_LOG:
            return ValidateArguments(in_scalarFnID, name, in_arguments,
                                     {{SE_FN_ARG_FLOAT, LITERAL_DOUBLE, &ValidateLogArgs}});
        case SE_FN_LOG10:
            return ValidateArguments(in_scalarFnID, name, in_arguments,
                                     {{SE_FN_ARG_FLOAT, LITERAL_DOUBLE, &ValidateLog10Args}});
        case SE_FN_SQRT:
            return ValidateArguments(in_scalarFnID, name, in_arguments,
                                     {{SE_FN_ARG_FLOAT, LITERAL_DOUBLE, &ValidateSqrtArgs}});
        case SE_FN_MOD:
        {
            // ValidateModArgs is overloaded for double and for exact numerics. The typed pointer
            // selects the double version, the one that fits the value read under LITERAL_DOUBLE.
            void (*divisorCheck)(double) = &ValidateModArgs;
            return ValidateArguments(in_scalarFnID, name, in_arguments,
                                     {numericLiteral, {SE_FN_ARG_NUMERIC, LITERAL_DOUBLE, divisorCheck}});
        }
        case SE_FN_ROUND:
        case SE_FN_TRUNCATE:
            return ValidateArguments(in_scalarFnID, name, in_arguments, {numericLiteral, integerLiteral});
        // From here on the functions have checks that a list of independent rules cannot express:
        // two values judged together, a keyword, a type name, or a pair of types.
        case SE_FN_ATAN2: return ValidateATan2(in_arguments);
        case SE_FN_POWER: return ValidatePower(in_arguments);
        case SE_FN_EXTRACT: return ValidateExtract(in_arguments);
        case SE_FN_IFNULL: return ValidateIfNull(in_arguments);
        case SE_FN_TIMESTAMPADD: return ValidateTimestampAdd(in_arguments);
        case SE_FN_TIMESTAMPDIFF: return ValidateTimestampDiff(in_arguments);
        case SE_FN_CONVERT: return ValidateConvert(in_arguments);
        case SE_FN_CAST: return ValidateCast(in_arguments);
        // Reached only by an id that CountName can name but that has no case in this switch.
        default: SE_THROW_INVALID_ARG();
    }
}

// Checks the argument count, then the types of all arguments, then the literals. Because of the
// two passes, a wrong type in the second argument is reported ahead of a malformed literal in the
// first. in_typeFnID names the function in type errors and in_countName in count errors, and the
// two may differ.
void AEScalarFnMetadataFactory::ValidateArguments(SEScalarFnID in_typeFnID, const talvo_wstring& in_countName,
                                                  AEValueList* in_arguments, std::initializer_list<ArgumentRule> in_rules)
{
    // The number of rules is the exact count required, which also keeps the positions used below
    // inside the argument list.
    CheckNumArgs(in_arguments, in_rules.size(), in_countName);
    talvo_uint16 position = 0;
    for (const ArgumentRule& rule : in_rules)
    {
        AEValueExpr* argument = GetArgument(in_arguments, position);
        // Raised before the check because the error message counts from 1: the argument fetched at
        // 0 is reported as 1.
        ++position;
        ValidateArgumentType(in_typeFnID, GetOperandMetadata(argument)->GetSqlType(), rule.kind, position);
    }
    // The second pass starts again at the first argument.
    position = 0;
    for (const ArgumentRule& rule : in_rules)
    {
        AEValueExpr* argument = GetArgument(in_arguments, position++);
        // Anything but a direct literal is skipped, as it has no value to read yet.
        if ((LITERAL_NONE == rule.literal) || !HasDirectLiteralChild(argument))
        {
            continue;
        }
        switch (rule.literal)
        {
            case LITERAL_INTEGER:
                // The value is dropped; the call serves as a check that the literal can be read as
                // an integer.
                GetIntegerLiteralValue(argument);
                break;
            case LITERAL_DOUBLE:
            {
                const double value = GetDoubleLiteralValue(argument);
                // Without a domain function the literal only has to be readable as a double.
                if (nullptr != rule.domain)
                {
                    rule.domain(value);
                }
                break;
            }
            // This is the LITERAL_TIMESTAMP case. A new literal kind without a case of its own
            // would be read as a timestamp too.
            default:
                GetTimestampLiteralValue(argument);
                break;
        }
    }
}

// ATAN2 is judged on both values together, so its rules carry no literal part and the literals are
// read here instead. If just one argument is a literal, neither value is read.
void AEScalarFnMetadataFactory::ValidateATan2(AEValueList* in_arguments)
{
    const ArgumentRule floating{SE_FN_ARG_FLOAT};
    ValidateArguments(SE_FN_ATAN2, SE_ATAN2_STR(), in_arguments, {floating, floating});
    AEValueExpr* y = GetArgument(in_arguments, 0);
    AEValueExpr* x = GetArgument(in_arguments, 1);
    if (HasDirectLiteralChild(y) && HasDirectLiteralChild(x))
    {
        // Reading y in its own statement fixes the order: if both literals are bad, the error is
        // about y. Within a single call, C++ would not promise which argument is evaluated first.
        const double yValue = GetDoubleLiteralValue(y);
        ValidateATan2Args(yValue, GetDoubleLiteralValue(x));
    }
}

// Checks the types one by one instead of through ValidateArguments, because the kind wanted for
// the exponent depends on a connection property.
void AEScalarFnMetadataFactory::ValidatePower(AEValueList* in_arguments)
{
    CheckNumArgs(in_arguments, 2, SE_POWER_STR());
    AEValueExpr* base = GetArgument(in_arguments, 0);
    AEValueExpr* exponent = GetArgument(in_arguments, 1);
    ValidateArgumentType(SE_FN_POWER, GetOperandMetadata(base)->GetSqlType(), SE_FN_ARG_NUMERIC, 1);
    // Read once, so that the type check and the choice of literal reading below agree.
    const bool fractional = IsPowerExponentFractional();
    ValidateArgumentType(SE_FN_POWER, GetOperandMetadata(exponent)->GetSqlType(),
                         fractional ? SE_FN_ARG_FLOAT : SE_FN_ARG_INTEGER, 2);
    // The domain check needs both values; with a column or parameter on either side only the count
    // and types are checked.
    if (!HasDirectLiteralChild(base) || !HasDirectLiteralChild(exponent))
    {
        return;
    }
    const double baseValue = GetDoubleLiteralValue(base);
    // The exponent is read in the form the property allows. An exponent of 0.5 reaches the check
    // as 0.5 when fractions are allowed; otherwise the literal has to go through the integer
    // reader.
    if (fractional)
    {
        ValidatePowerArgs<double>(baseValue, GetDoubleLiteralValue(exponent));
    }
    else
    {
        ValidatePowerArgs<int>(baseValue, GetIntegerLiteralValue(exponent));
    }
}

// Looks only at the second argument, the source value; the first is counted but not examined here.
void AEScalarFnMetadataFactory::ValidateExtract(AEValueList* in_arguments)
{
    CheckNumArgs(in_arguments, 2, SE_EXTRACT_STR());
    AEValueExpr* source = GetArgument(in_arguments, 1);
    const talvo_int16 sqlType = source->GetMetadata()->GetSqlType();
    const Support::SqlDataTypeUtilities& types = *Support::SqlDataTypeUtilitiesSingleton::GetInstance();
    const bool isText = types.IsCharacterType(sqlType) || types.IsWideCharacterType(sqlType);
    // The source may be text, an interval or a datetime. This is decided by type category and not
    // through the supported conversions, unlike the rule-based checks.
    if (!isText && !types.IsIntervalType(sqlType) && !types.IsDatetimeType(sqlType))
    {
        RaiseIncompatibleType(sqlType, 2, SE_EXTRACT_STR());
    }
    // Text can hold anything, so a text literal must also read as a timestamp. Interval and
    // datetime sources need no such reading.
    if (isText && HasDirectLiteralChild(source))
    {
        GetTimestampLiteralValue(source);
    }
}

void AEScalarFnMetadataFactory::ValidateIfNull(AEValueList* in_arguments)
{
    // Both types are fetched below without a further test, so the count has to be settled first.
    CheckNumArgs(in_arguments, 2, SE_IFNULL_STR());
    const talvo_int16 first = GetArgument(in_arguments, 0)->GetMetadata()->GetSqlType();
    const talvo_int16 second = GetArgument(in_arguments, 1)->GetMetadata()->GetSqlType();
    if (!IsSupportedConversion(first, second))
    {
        RaiseIncompatibleType(second, 2, SEGetStringForScalarFn(SE_FN_IFNULL));
    }
}

// The keyword is settled before the other arguments, so a wrong interval keyword is reported with
// its own error even when the later types are wrong as well.
void AEScalarFnMetadataFactory::ValidateTimestampAdd(AEValueList* in_arguments)
{
    CheckNumArgs(in_arguments, 3, SE_TIMESTAMPADD_STR());
    const AELiteral* keyword = KeywordLiteral(GetArgument(in_arguments, 0));
    // A quoted function name lets a column or parameter stand where the grammar puts the keyword.
    if ((nullptr == keyword) || !ValidateIntervalType(keyword->GetLiteralValue()))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_FIRST_ARG_FOR_TSADD)));
    }
    // The keyword was checked above, but it keeps its place in the list with a rule that accepts
    // any type. Without it the count would be 2 and the integer and timestamp would be reported as
    // positions 1 and 2 instead of 2 and 3.
    const ArgumentRule keywordRule{SE_FN_ARG_ANY};
    ValidateArguments(SE_FN_TIMESTAMPADD, SE_TIMESTAMPADD_STR(), in_arguments,
                      {keywordRule, {SE_FN_ARG_INTEGER, LITERAL_INTEGER}, {SE_FN_ARG_TIMESTAMP, LITERAL_TIMESTAMP}});
}

void AEScalarFnMetadataFactory::ValidateTimestampDiff(AEValueList* in_arguments)
{
    CheckNumArgs(in_arguments, 3, SE_TIMESTAMPDIFF_STR());
    // A node that is not a literal and a literal that names no known interval end in the same
    // error.
    const AELiteral* keyword = KeywordLiteral(GetArgument(in_arguments, 0));
    if ((nullptr == keyword) || !ValidateIntervalType(keyword->GetLiteralValue()))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_FIRST_ARG_FOR_TSDIFF)));
    }
    const ArgumentRule keywordRule{SE_FN_ARG_ANY};
    // One rule serves both timestamps, so a text literal in either place must read as a timestamp.
    const ArgumentRule timestamp{SE_FN_ARG_TIMESTAMP, LITERAL_TIMESTAMP};
    ValidateArguments(SE_FN_TIMESTAMPDIFF, SE_TIMESTAMPDIFF_STR(), in_arguments, {keywordRule, timestamp, timestamp});
}

// Requires two to four arguments and uses two of them: the value at index 0 and the type name at
// index 1. Any further arguments are counted but not examined here.
void AEScalarFnMetadataFactory::ValidateCast(AEValueList* in_arguments)
{
    CheckMinNumArgs(in_arguments, 2, SE_CAST_STR());
    CheckMaxNumArgs(in_arguments, 4, SE_CAST_STR());
    const talvo_wstring& typeName = TypeNameLiteral(GetArgument(in_arguments, 1)).GetLiteralValue();
    // The name is tried in three places, and the first that knows it wins: the context's own type
    // names, then the SQL-92 names, then the general name map. 0 stands for an unknown name.
    // Changing the order could change the type of a name known to more than one of them.
    talvo_int16 target = m_context->GetSqlTypeForTypeName(typeName);
    if (0 == target)
    {
        target = SETypeNameMaps::SQL92TypeNameToSQLType(typeName);
    }
    if (0 == target)
    {
        target = SETypeNameMaps::TypeNameToSQLType(typeName);
    }
    if (0 == target)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE_SPECIFIED), {typeName}));
    }
    const SqlTypeMetadata* source = GetOperandMetadata(GetArgument(in_arguments, 0));
    // The error names the source type and the target as the user wrote it, not the resolved type
    // code.
    if (!IsSupportedConversion(source->GetSqlType(), target))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_CAST_CONV_NOT_SUPPORTED), {source->GetTypeName(), typeName}));
    }
}

// Follows the same steps as ValidateCast but resolves the type name through the general name map
// alone, so a name that only the context or the SQL-92 map knows is accepted by CAST and refused
// here.
void AEScalarFnMetadataFactory::ValidateConvert(AEValueList* in_arguments)
{
    CheckMinNumArgs(in_arguments, 2, SE_CONVERT_STR());
    CheckMaxNumArgs(in_arguments, 4, SE_CONVERT_STR());
    const talvo_wstring& typeName = TypeNameLiteral(GetArgument(in_arguments, 1)).GetLiteralValue();
    const talvo_int16 target = SETypeNameMaps::TypeNameToSQLType(typeName);
    if (0 == target)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SECOND_ARG_FOR_CONVERT)));
    }
    const SqlTypeMetadata* source = GetOperandMetadata(GetArgument(in_arguments, 0));
    if (!IsSupportedConversion(source->GetSqlType(), target))
    {
        TALVO_THROW(
            SESqlErrorException(SESqlError(SE_ERR_CONVERT_CONV_NOT_SUPPORTED), {source->GetTypeName(), typeName}));
    }
}

// Accepts an argument whose type can be converted to at least one target type of its kind, and
// raises the incompatible-type error otherwise.
void AEScalarFnMetadataFactory::ValidateArgumentType(SEScalarFnID in_scalarFnID, talvo_int16 in_sqlType,
                                                     SEFnArgType in_kind, talvo_uint16 in_position)
{
    // Indexed by the kind, so the rows must follow the order of SEFnArgType from SE_FN_ARG_CHAR
    // on; a kind inserted in the enumeration needs its row at the same place. The table is built
    // once, on the first call. The count row differs from the integer row: it has SQL_NUMERIC and
    // lacks SQL_BIGINT.
    static const std::vector<talvo_int16> s_targets[] = {
        /* SE_FN_ARG_CHAR */ {SQL_CHAR, SQL_VARCHAR, SQL_LONGVARCHAR, SQL_WCHAR, SQL_WVARCHAR, SQL_WLONGVARCHAR},
        /* SE_FN_ARG_NUMERIC */ {SQL_NUMERIC, SQL_DECIMAL},
        /* SE_FN_ARG_FLOAT */ {SQL_FLOAT, SQL_REAL},
        /* SE_FN_ARG_INTEGER */ {SQL_INTEGER, SQL_TINYINT, SQL_SMALLINT, SQL_BIGINT},
        /* SE_FN_ARG_DATE */
        {SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP, SQL_DATE, SQL_TIMESTAMP, SQL_CHAR, SQL_VARCHAR, SQL_WCHAR, SQL_WVARCHAR},
        /* SE_FN_ARG_TIME */
        {SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP, SQL_TIME, SQL_TIMESTAMP, SQL_CHAR, SQL_VARCHAR, SQL_WCHAR, SQL_WVARCHAR},
        /* SE_FN_ARG_TIMESTAMP */
        {SQL_TYPE_TIMESTAMP, SQL_TYPE_TIME, SQL_TYPE_DATE, SQL_TIMESTAMP, SQL_TIME, SQL_DATE, SQL_CHAR, SQL_VARCHAR,
         SQL_WCHAR, SQL_WVARCHAR},
        /* SE_FN_ARG_INTERVAL */
        {SQL_INTERVAL_DAY, SQL_INTERVAL_DAY_TO_HOUR, SQL_INTERVAL_DAY_TO_MINUTE, SQL_INTERVAL_DAY_TO_SECOND,
         SQL_INTERVAL_HOUR, SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_MINUTE,
         SQL_INTERVAL_MINUTE_TO_SECOND, SQL_INTERVAL_MONTH, SQL_INTERVAL_SECOND, SQL_INTERVAL_YEAR,
         SQL_INTERVAL_YEAR_TO_MONTH, SQL_CHAR, SQL_VARCHAR, SQL_WCHAR, SQL_WVARCHAR},
        /* SE_FN_ARG_COUNT */ {SQL_NUMERIC, SQL_TINYINT, SQL_SMALLINT, SQL_INTEGER},
    };
    // Keeps the index below inside the table, together with the early return for SE_FN_ARG_ANY,
    // which has no row.
    if ((in_kind < SE_FN_ARG_CHAR) || (in_kind > SE_FN_ARG_ANY))
    {
        SE_THROW_INVALID_ARG();
    }
    if (SE_FN_ARG_ANY == in_kind)
    {
        return;
    }
    // One supported target is enough. A VARCHAR argument passes as numeric if the data source
    // converts VARCHAR to either NUMERIC or DECIMAL, even when it does not support the other.
    for (const talvo_int16 target : s_targets[in_kind])
    {
        if (IsSupportedConversion(in_sqlType, target))
        {
            return;
        }
    }
    // The name comes from the id's own string and not from CountName, which is why callers can
    // pass a different id for type errors.
    RaiseIncompatibleType(in_sqlType, in_position, SEGetStringForScalarFn(in_scalarFnID));
}

// The answer comes from the context's behavior provider, so what counts as a valid argument varies
// with the data source. Both the provider and its conversion table must exist.
bool AEScalarFnMetadataFactory::IsSupportedConversion(talvo_int16 in_sourceType, talvo_int16 in_targetType)
{
    DSIExtCustomBehaviorProvider* provider = m_context->GetCustomBehaviorProvider();
    TALVO_ASSERT(nullptr != provider);
    DSIExtSupportedConversions* conversions = provider->GetSupportedConversions();
    TALVO_ASSERT(nullptr != conversions);
    return conversions->IsSupportedConversion(in_sourceType, in_targetType);
}

// Domain checks.

void AEScalarFnMetadataFactory::ValidateACosArgs(double in_value)
{
    // This and the other checks of one double have the signature that a rule's domain member
    // expects, so their addresses can be placed in a rule. The limits themselves are kept in
    // SEScalarFnArgChecks.
    SEScalarFnArgChecks::ValidateACosArgs(in_value);
}

void AEScalarFnMetadataFactory::ValidateASinArgs(double in_value)
{
    SEScalarFnArgChecks::ValidateASinArgs(in_value);
}

// Takes two values and so cannot serve as a rule's domain check; ValidateATan2 calls it directly,
// with y before x as in the SQL call.
void AEScalarFnMetadataFactory::ValidateATan2Args(double in_y, double in_x)
{
    SEScalarFnArgChecks::ValidateATan2Args(in_y, in_x);
}

void AEScalarFnMetadataFactory::ValidateCotArgs(double in_value)
{
    SEScalarFnArgChecks::ValidateCotArgs(in_value);
}

void AEScalarFnMetadataFactory::ValidateLogArgs(double in_value)
{
    SEScalarFnArgChecks::ValidateLogArgs(in_value);
}

void AEScalarFnMetadataFactory::ValidateLog10Args(double in_value)
{
    SEScalarFnArgChecks::ValidateLog10Args(in_value);
}

void AEScalarFnMetadataFactory::ValidateModArgs(double in_divisor)
{
    SEScalarFnArgChecks::ValidateModArgs(in_divisor);
}

// The overload for exact numeric divisors. Its presence is why Validate has to pick the double
// version through a typed pointer.
void AEScalarFnMetadataFactory::ValidateModArgs(const Support::TDWExactNumericType& in_divisor)
{
    SEScalarFnArgChecks::ValidateModArgs(in_divisor);
}

// The exponent's type selects the specialization. ValidatePower names it explicitly: int when the
// exponent must be whole, double when fractions are allowed.
template <>
void AEScalarFnMetadataFactory::ValidatePowerArgs<int>(double in_base, int in_exponent)
{
    SEScalarFnArgChecks::ValidatePowerArgs(in_base, in_exponent);
}

// Keeps the exponent as a double on its way to the check, so its fraction is not lost.
template <>
void AEScalarFnMetadataFactory::ValidatePowerArgs<double>(double in_base, double in_exponent)
{
    SEScalarFnArgChecks::ValidatePowerArgs(in_base, in_exponent);
}

void AEScalarFnMetadataFactory::ValidateSqrtArgs(double in_value)
{
    SEScalarFnArgChecks::ValidateSqrtArgs(in_value);
}
}
}
