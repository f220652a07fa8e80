// Result and argument types of the string functions, and the string type that every function
// family describes text with.

#include "SQLEngine/AETree/AEFnArgsMetadata.h"
#include "SQLEngine/AETree/AEScalarFnMetadataFactory.h"
#include "SQLEngine/AETree/AEScalarFnMetadataUtils.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/AETree/AEMetadataUtils.h"
#include "SQLEngine/AETree/AESqlTypesLookupTable.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>
#include <limits>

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
    // The largest result length: the largest 32-bit signed value.
    const talvo_uint64 MAX_STRING_RESULT_LENGTH = 2147483647;

    // CONCAT and REPLACE switch to a long type above this length; CreateStringMetadata
    // switches only from LONG_STRING_TYPE_LENGTH on, so a length of 4097 still gives a varying type.
    const talvo_uint64 MAX_VARYING_STRING_LENGTH = 4096;
    // Compared with >=, so 4097 is the longest text that keeps a varying type.
    const talvo_uint64 LONG_STRING_TYPE_LENGTH = 4098;

    // The operators under which CONCAT and INSERT merge their arguments' column metadata. Neither
    // is the comparison, so two collations that cannot be brought together leave the result
    // without one instead of failing.
    const SEOperatorID CONCAT_COLUMN_OP = static_cast<SEOperatorID>(4);
    // Goes only to the column metadata merge. INSERT's SQL type is settled before it, by
    // GetStringCommonType.
    const SEOperatorID INSERT_COLUMN_OP = static_cast<SEOperatorID>(5);

    // What a dynamic parameter stands for until it has a type of its own.
    const talvo_uint64 PARAMETER_STRING_LENGTH = 255;

    // The length of the text that a value of a type without a character length reads as.
    const talvo_uint64 NON_STRING_TEXT_LENGTH = 256;

    // An argument's type and length as the string handlers take them.
    struct StringOperand
    {
        // The operand's own type, which need not be a string type. CreateStringMetadata later
        // turns it into a varying or long text type.
        talvo_int16 m_sqlType;
        // The length reported by the type. For an operand that is neither character nor binary,
        // CONCAT overwrites it with the display size before adding lengths.
        talvo_uint64 m_length;
    };

    // Reduces an argument to the two facts the handlers work with. A parameter comes back as
    // SQL_CHAR with 255, which CreateStringMetadata turns into SQL_VARCHAR of length 255.
    StringOperand GetStringOperand(AEValueExpr* in_argument)
    {
        // Tested before the operand's metadata is read, because a parameter is described by the
        // fixed pair below and not by a type of its own.
        if (IsParameterArgument(in_argument))
        {
            return {SQL_CHAR, PARAMETER_STRING_LENGTH};
        }
        const SqlTypeMetadata* type = GetOperandMetadata(in_argument);
        // The length is passed on even for numbers and dates. CreateStringMetadata then uses it
        // only to choose between the varying and the long type.
        return {type->GetSqlType(), type->GetLength()};
    }

    // The length alone: 255 for a parameter, else the operand's length.
    talvo_uint64 GetStringLength(AEValueExpr* in_argument)
    {
        return GetStringOperand(in_argument).m_length;
    }

    // An unsigned integer literal's value, held at in_cap; false for any other expression.
    bool ReadUnsignedLiteral(AEValueExpr* in_expression, talvo_uint64 in_cap, talvo_uint64& out_value)
    {
        // The node type is tested first, since GetAsLiteral is meaningful only on a literal node.
        // The short circuit keeps the second test from running on anything else.
        if ((AE_NT_VX_LITERAL != in_expression->GetNodeType()) ||
            (PS_LITERAL_USINT != in_expression->GetAsLiteral()->GetLiteralType()))
        {
            return false;
        }
        const std::string digits = in_expression->GetAsLiteral()->GetLiteralValue().GetAsAnsiString(Support::ENC_UTF8);
        // Starting from 0 means a literal with no digits reads as 0 and still counts as a success.
        out_value = 0;
        for (const char digit : digits)
        {
            // A character that is no digit ends the read with out_value partly filled: "12x"
            // leaves 12 behind. Callers must therefore use the value only when the result is true.
            if ((digit < '0') || (digit > '9'))
            {
                return false;
            }
            // Held at the cap, which also keeps it in 64 bits.
            out_value = std::min(in_cap, out_value * 10 + static_cast<talvo_uint64>(digit - '0'));
        }
        // With a cap of 20, the digits 305 give 3, then 30 held at 20, then 205 held at 20. Once
        // the cap is reached the value stays there, so a result equal to the cap means "this much
        // or more".
        return true;
    }

    // Each call builds a new object, so a handler can give the result and the argument separate
    // descriptions made from one operand.
    AutoPtr<SqlTypeMetadata> StringMetadataOf(const StringOperand& in_operand)
    {
        return CreateStringMetadata(in_operand.m_sqlType, in_operand.m_length);
    }

    // A sum of two lengths, held at the largest 64-bit value, then at the largest result length.
    talvo_uint64 SumOfLengths(talvo_uint64 in_left, talvo_uint64 in_right)
    {
        // The test subtracts from the maximum instead of adding first, because an unsigned sum
        // that wrapped round would look like a small, valid length.
        const talvo_uint64 sum = (in_left > std::numeric_limits<talvo_uint64>::max() - in_right)
                                     ? std::numeric_limits<talvo_uint64>::max()
                                     : in_left + in_right;
        // For example 2147483647 and 255 add up to 2147483902, which is cut back to 2147483647.
        return std::min(sum, MAX_STRING_RESULT_LENGTH);
    }

    // False for narrow text and equally for types that are no text at all, so CONCAT treats a
    // number as narrow here.
    bool IsWideText(talvo_int16 in_sqlType)
    {
        return Support::SqlDataTypeUtilitiesSingleton::GetInstance()->IsWideCharacterType(in_sqlType);
    }

    // Follows the chain from context to provider to handler. Each link has to be present before
    // the next call, hence an assertion at every step. The caller gets a reference and does not
    // own the handler.
    DSIExtCoercionHandler& GetStringCoercionHandler(DSIExtDataEngineContext* in_context)
    {
        TALVO_ASSERT(nullptr != in_context);
        DSIExtCustomBehaviorProvider* provider = in_context->GetCustomBehaviorProvider();
        TALVO_ASSERT(nullptr != provider);
        DSIExtCoercionHandler* handler = provider->GetCoercionHandler();
        TALVO_ASSERT(nullptr != handler);
        return *handler;
    }

    // The common type of two arguments: the data engine's answer, else the boolean-operation table's.
    talvo_int16 GetStringCommonType(DSIExtCoercionHandler& in_handler, const SqlTypeMetadata& in_left,
                              const SqlTypeMetadata& in_right)
    {
        // Asks with the arguments' full type descriptions, not with their StringOperand, so signs
        // and other details reach the engine. If the engine has no answer, the table lookup can
        // throw for a pair that has no common type.
        const AutoPtr<SqlTypeMetadata> answer = in_handler.CoerceOtherType(&in_left, &in_right);
        return answer.IsNull() ? AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, in_left, in_right)
                               : answer->GetSqlType();
    }

    // The column metadata of a result merged from two arguments' under in_op, then by the data engine.
    AutoPtr<DSIColumnMetadata> MergeStringColumnMetadata(DSIExtCoercionHandler& in_handler, SEOperatorID in_op,
                                                   talvo_int16 in_sqlType, AEValueExpr* in_left, AEValueExpr* in_right)
    {
        // Starts from an empty description that both steps below fill in. The caller receives
        // ownership.
        AutoPtr<DSIColumnMetadata> merged(new DSIColumnMetadata());
        const DSIColumnMetadata* left = in_left->GetColumnMetadata();
        const DSIColumnMetadata* right = in_right->GetColumnMetadata();
        // Both arguments must have column metadata, as the pointers are dereferenced here without
        // a test.
        AEMetadataUtils::CoerceColumnMetadata(in_op, in_sqlType, false, *left, *right, *merged);
        // Runs second and on the same object, so the data engine sees the generally merged
        // description and has the last word on it. Swapping the two calls would let the general
        // rule overwrite the engine's choice.
        in_handler.CoerceOtherColumnMetadata(left, right, merged.Get());
        return merged;
    }

    // Clones the description, because the result takes ownership of its column metadata while the
    // argument keeps its own.
    AutoPtr<DSIColumnMetadata> CopyOperandColumnMetadata(AEValueExpr* in_argument)
    {
        return GetOperandColumnMetadata(in_argument)->Clone();
    }

    // A function whose result is text like its first argument's, followed by in_integers integer
    // arguments (positions and counts).
    void MakePassThroughMetadata(const talvo_wstring& in_scalarFnName, talvo_uint64 in_integers,
                                 AEValueList* in_arguments, AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                 AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                 std::vector<SqlTypeMetadata*>& out_argsMetadata)
    {
        // The count is checked before any argument is fetched by position. The 1 stands for the
        // text argument, so LEFT with one integer expects 2 arguments and three-argument SUBSTRING
        // expects 3.
        CheckNumArgs(in_arguments, 1 + in_integers, in_scalarFnName);
        AEValueExpr* argument = GetArgument(in_arguments, 0);
        const StringOperand operand = GetStringOperand(argument);
        out_scalarMetadata = StringMetadataOf(operand);
        out_columnMetadata = CopyOperandColumnMetadata(argument);
        // Argument descriptions are appended in argument order, the text first and then the
        // integers. The position in the vector is what ties a description to its argument.
        AppendArgMetadata(out_argsMetadata, StringMetadataOf(operand));
        for (talvo_uint64 i = 0; i < in_integers; ++i)
        {
            AppendArgMetadata(out_argsMetadata, NewSqlTypeMetadata(SQL_INTEGER));
        }
    }

    // LOCATE(search, s [, start]).
    void MakeLocateMetadata(DSIExtDataEngineContext* in_context, talvo_uint64 in_count, AEValueList* in_arguments,
                            AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                            std::vector<SqlTypeMetadata*>& out_argsMetadata)
    {
        // in_count is 2 or 3, as set by the two LOCATE handlers, and also decides below whether a
        // start position is described.
        CheckNumArgs(in_arguments, in_count, SE_LOCATE_STR());
        AEValueExpr* search = GetArgument(in_arguments, 0);
        AEValueExpr* source = GetArgument(in_arguments, 1);
        // Both texts are described with one common type so that they can be compared with each
        // other. Only their lengths stay separate.
        const talvo_int16 sqlType =
            GetStringCommonType(GetStringCoercionHandler(in_context), *search->GetMetadata(), *source->GetMetadata());
        // The result is a position, so it is an integer whatever the texts are. This is also why
        // there is no column metadata to merge.
        out_scalarMetadata = NewSqlTypeMetadata(SQL_INTEGER);
        AppendArgMetadata(out_argsMetadata, CreateStringMetadata(sqlType, GetStringLength(search)));
        AppendArgMetadata(out_argsMetadata, CreateStringMetadata(sqlType, GetStringLength(source)));
        if (3 == in_count)
        {
            AppendArgMetadata(out_argsMetadata, NewSqlTypeMetadata(SQL_INTEGER));
        }
    }
}

// Every string type of this code passes through here, which keeps the choice of type in one place.
// The incoming type decides only narrow or wide and the length decides varying or long, so a fixed
// type such as SQL_CHAR of length 10 comes out as SQL_VARCHAR of length 10.
AutoPtr<SqlTypeMetadata> CreateStringMetadata(talvo_int16 in_sqlType, talvo_uint64 in_length)
{
    const Support::SqlDataTypeUtilities& types = *Support::SqlDataTypeUtilitiesSingleton::GetInstance();
    // 4097 still gives SQL_VARCHAR or SQL_WVARCHAR, while 4098 gives the long type. A long type
    // passed in with a short length comes out as a varying one.
    const bool isLong = (in_length >= LONG_STRING_TYPE_LENGTH);
    if (types.IsCharacterType(in_sqlType))
    {
        AutoPtr<SqlTypeMetadata> narrow = NewSqlTypeMetadata(isLong ? SQL_LONGVARCHAR : SQL_VARCHAR);
        narrow->SetLength(in_length);
        return narrow;
    }
    // Created before the next test because both remaining cases, wide text and values that are no
    // text, end up as wide types. They differ in the length they are given.
    AutoPtr<SqlTypeMetadata> wide = NewSqlTypeMetadata(isLong ? SQL_WLONGVARCHAR : SQL_WVARCHAR);
    if (types.IsWideCharacterType(in_sqlType))
    {
        wide->SetEncoding(Support::ENC_UTF16_LE);
        wide->SetLength(in_length);
    }
    else
    {
        // Numbers, binary values, dates and intervals read as text of this length; the long
        // type still follows in_length.
        wide->SetLength(NON_STRING_TEXT_LENGTH);
    }
    return wide;
}

// The unnamed column metadata parameter is left untouched: the result is a plain integer and
// inherits nothing from the text. The argument is described as text even if it is a number.
void AEScalarFnMetadataFactory::MakeNewMetadataAscii(AEValueList* in_arguments,
                                                     AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                     AutoPtr<DSIColumnMetadata>&,
                                                     std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 1, SE_ASCII_STR());
    out_scalarMetadata = NewSqlTypeMetadata(SQL_INTEGER);
    AppendArgMetadata(out_argsMetadata, StringMetadataOf(GetStringOperand(GetArgument(in_arguments, 0))));
}

// Works as for ASCII: an integer result, a text argument and no column metadata.
void AEScalarFnMetadataFactory::MakeNewMetadataLength(AEValueList* in_arguments,
                                                      AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                      AutoPtr<DSIColumnMetadata>&,
                                                      std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 1, SE_LENGTH_STR());
    out_scalarMetadata = NewSqlTypeMetadata(SQL_INTEGER);
    AppendArgMetadata(out_argsMetadata, StringMetadataOf(GetStringOperand(GetArgument(in_arguments, 0))));
}

// The name is handed in by the caller and serves only the argument count check. The types do not
// depend on it.
void AEScalarFnMetadataFactory::MakeNewMetadataCharLength(const talvo_wstring& in_scalarFnName,
                                                          AEValueList* in_arguments,
                                                          AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                          std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 1, in_scalarFnName);
    out_scalarMetadata = NewSqlTypeMetadata(SQL_INTEGER);
    AppendArgMetadata(out_argsMetadata, StringMetadataOf(GetStringOperand(GetArgument(in_arguments, 0))));
}

// Differs from the upper-case handler in that it sizes the result by the argument's display size
// and treats a parameter in a branch of its own.
void AEScalarFnMetadataFactory::MakeNewMetadataLCase(const talvo_wstring& in_scalarFnName, AEValueList* in_arguments,
                                                     AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                     AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                     std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 1, in_scalarFnName);
    AEValueExpr* argument = GetArgument(in_arguments, 0);
    // Returns early, so GetOperandMetadata below is reached only for arguments that are not
    // parameters. Result and argument are both SQL_VARCHAR of length 255.
    if (IsParameterArgument(argument))
    {
        out_scalarMetadata = CreateStringMetadata(SQL_CHAR, PARAMETER_STRING_LENGTH);
        // The parameter contributes no column description to copy, so the result gets a new one.
        out_columnMetadata = NewFreshColumnMetadata();
        AppendArgMetadata(out_argsMetadata, CreateStringMetadata(SQL_CHAR, PARAMETER_STRING_LENGTH));
        return;
    }
    const SqlTypeMetadata* type = GetOperandMetadata(argument);
    // For character data this carries the display size over as the length. For a number the size
    // only picks varying or long: an INTEGER displays in 11 characters, yet its text type gets
    // length 256 from CreateStringMetadata.
    out_scalarMetadata = CreateStringMetadata(type->GetSqlType(), type->GetDisplaySize());
    out_columnMetadata = CopyOperandColumnMetadata(argument);
    AppendArgMetadata(out_argsMetadata, CreateStringMetadata(type->GetSqlType(), NON_STRING_TEXT_LENGTH));
}

// Changing case is described as keeping type and length, so the shared pass-through applies with
// no integer arguments.
void AEScalarFnMetadataFactory::MakeNewMetadataUCase(const talvo_wstring& in_scalarFnName, AEValueList* in_arguments,
                                                     AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                     AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                     std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    MakePassThroughMetadata(in_scalarFnName, 0, in_arguments, out_scalarMetadata, out_columnMetadata,
                            out_argsMetadata);
}

// Trimming can only shorten the text, so the argument's length remains a valid upper bound for the
// result.
void AEScalarFnMetadataFactory::MakeNewMetadataLTrim(AEValueList* in_arguments,
                                                     AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                     AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                     std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    MakePassThroughMetadata(SE_LTRIM_STR(), 0, in_arguments, out_scalarMetadata, out_columnMetadata,
                            out_argsMetadata);
}

void AEScalarFnMetadataFactory::MakeNewMetadataRTrim(AEValueList* in_arguments,
                                                     AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                     AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                     std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    MakePassThroughMetadata(SE_RTRIM_STR(), 0, in_arguments, out_scalarMetadata, out_columnMetadata,
                            out_argsMetadata);
}

// The one integer is the count. Its value is not looked at, so the result is described with the
// full length of the text even for a small literal count.
void AEScalarFnMetadataFactory::MakeNewMetadataLeft(AEValueList* in_arguments,
                                                    AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                    AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                    std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    MakePassThroughMetadata(SE_LEFT_STR(), 1, in_arguments, out_scalarMetadata, out_columnMetadata,
                            out_argsMetadata);
}

void AEScalarFnMetadataFactory::MakeNewMetadataRight(AEValueList* in_arguments,
                                                     AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                     AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                     std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    MakePassThroughMetadata(SE_RIGHT_STR(), 1, in_arguments, out_scalarMetadata, out_columnMetadata,
                            out_argsMetadata);
}

// Without a length argument the result can reach to the end of the text, and a start at the first
// character returns all of it. The operand's length is therefore the bound.
void AEScalarFnMetadataFactory::MakeNewMetadataSubstring2(AEValueList* in_arguments,
                                                          AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                          AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                          std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    MakePassThroughMetadata(SE_SUBSTRING_STR(), 1, in_arguments, out_scalarMetadata, out_columnMetadata,
                            out_argsMetadata);
}

void AEScalarFnMetadataFactory::MakeNewMetadataSubstring3(AEValueList* in_arguments,
                                                          AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                          AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                          std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    // Runs first because it checks the argument count, which the access to the third argument
    // below relies on, and fills all outputs. What follows replaces the result type alone; the
    // argument descriptions keep the full length.
    MakePassThroughMetadata(SE_SUBSTRING_STR(), 2, in_arguments, out_scalarMetadata, out_columnMetadata,
                            out_argsMetadata);
    // A literal length bounds the result: SUBSTRING(w, 4990, 20) of a long w is short, so it
    // hashes and sorts as a short value.
    const StringOperand operand = GetStringOperand(GetArgument(in_arguments, 0));
    // The operand's length doubles as the cap for reading the literal, so a larger literal comes
    // back equal to it and is then dismissed by the >= test.
    talvo_uint64 bound = 0;
    // From the operand's length on the literal bounds nothing.
    if (!ReadUnsignedLiteral(GetArgument(in_arguments, 2), operand.m_length, bound) || (bound >= operand.m_length))
    {
        return;
    }
    // For wide text of length 5000 and a literal 20, the long type set above is replaced by
    // SQL_WVARCHAR of length 20. A literal 0 is raised to 1, so the described length is never 0.
    out_scalarMetadata = CreateStringMetadata(operand.m_sqlType, std::max<talvo_uint64>(bound, 1));
}

// The code is four narrow characters for any argument, so a wide argument still gives SQL_VARCHAR
// of length 4. The column metadata is nevertheless taken from the argument.
void AEScalarFnMetadataFactory::MakeNewMetadataSoundEx(AEValueList* in_arguments,
                                                       AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                       AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                       std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 1, SE_SOUNDEX_STR());
    AEValueExpr* argument = GetArgument(in_arguments, 0);
    out_scalarMetadata = CreateStringMetadata(SQL_CHAR, 4);
    out_columnMetadata = CopyOperandColumnMetadata(argument);
    AppendArgMetadata(out_argsMetadata, StringMetadataOf(GetStringOperand(argument)));
}

void AEScalarFnMetadataFactory::MakeNewMetadataRepeat(AEValueList* in_arguments,
                                                      AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                      AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                      std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 2, SE_REPEAT_STR());
    AEValueExpr* argument = GetArgument(in_arguments, 0);
    AEValueExpr* count = GetArgument(in_arguments, 1);
    const StringOperand operand = GetStringOperand(argument);
    // A literal count over an argument of known length gives the result's length; otherwise the
    // result is long text, held to the statement's memory as it is built.
    talvo_uint64 length = MAX_STRING_RESULT_LENGTH;
    // Stays 0 unless the count is an unsigned literal, and is read only after ReadUnsignedLiteral
    // has succeeded.
    talvo_uint64 times = 0;
    // A parameter's 255 is an assumption and not a known length, so multiplying it could give too
    // small a result. Such a call keeps the largest length, as does a count that is no literal.
    if (!IsParameterArgument(argument) && ReadUnsignedLiteral(count, MAX_STRING_RESULT_LENGTH, times))
    {
        // Held at the largest result length; a count of 0 gives the empty text.
        const bool isHeld = (0 != times) && (operand.m_length > MAX_STRING_RESULT_LENGTH / times);
        // Length 10 repeated 3 times gives 30. Length 100000 repeated 30000 times is held, since
        // 2147483647 / 30000 is 71582 and 100000 exceeds it. Dividing beforehand means the product
        // is formed only when it fits, and the test for 0 guards the division. The outer maximum
        // turns a product of 0 into length 1.
        length = std::max<talvo_uint64>(1, isHeld ? MAX_STRING_RESULT_LENGTH : operand.m_length * times);
    }
    out_scalarMetadata = CreateStringMetadata(operand.m_sqlType, length);
    out_columnMetadata = CopyOperandColumnMetadata(argument);
    AppendArgMetadata(out_argsMetadata, StringMetadataOf(operand));
    AppendArgMetadata(out_argsMetadata, NewSqlTypeMetadata(SQL_INTEGER));
}

// Settles the two lengths first, then a common type, then the column metadata. The order matters
// because the fallback type depends on the summed length, and the merge needs the type.
void AEScalarFnMetadataFactory::MakeNewMetadataConcat(AEValueList* in_arguments,
                                                      AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                      AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                      std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 2, SE_CONCAT_STR());
    AEValueExpr* left = GetArgument(in_arguments, 0);
    AEValueExpr* right = GetArgument(in_arguments, 1);
    StringOperand leftOperand = GetStringOperand(left);
    StringOperand rightOperand = GetStringOperand(right);

    // A value that is no string joins as its displayed text.
    const SqlTypeMetadata* leftType = left->GetMetadata();
    const SqlTypeMetadata* rightType = right->GetMetadata();
    // Binary values are left out of this and keep their own length. An INTEGER counts with its
    // display size of 11, so joined with SQL_VARCHAR of length 10 it gives a result of length 21.
    if (!leftType->IsCharacterOrBinaryType())
    {
        leftOperand.m_length = leftType->GetDisplaySize();
    }
    if (!rightType->IsCharacterOrBinaryType())
    {
        rightOperand.m_length = rightType->GetDisplaySize();
    }
    // Must follow the two adjustments above, or numbers and dates would be added with a length
    // that does not describe their text.
    const talvo_uint64 length = SumOfLengths(leftOperand.m_length, rightOperand.m_length);

    DSIExtCoercionHandler& handler = GetStringCoercionHandler(m_context);
    // Unlike INSERT and LOCATE, CONCAT does not go on to the lookup table when the engine gives no
    // answer. It picks a text type by itself, so pairs such as a number and a date can still be
    // joined.
    const AutoPtr<SqlTypeMetadata> answer = handler.CoerceOtherType(leftType, rightType);
    talvo_int16 sqlType = SQL_VARCHAR;
    if (!answer.IsNull())
    {
        // The engine's type is not matched against the length here. CreateStringMetadata does that
        // below, turning SQL_VARCHAR with a length of 5000 into SQL_LONGVARCHAR.
        sqlType = answer->GetSqlType();
    }
    else if (IsWideText(leftOperand.m_sqlType) || IsWideText(rightOperand.m_sqlType))
    {
        // One wide side is enough to make the result wide, as narrow text could not hold its
        // characters in general.
        sqlType = (length > MAX_VARYING_STRING_LENGTH) ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
    }
    else
    {
        sqlType = (length > MAX_VARYING_STRING_LENGTH) ? SQL_LONGVARCHAR : SQL_VARCHAR;
    }

    out_scalarMetadata = CreateStringMetadata(sqlType, length);
    out_columnMetadata = MergeStringColumnMetadata(handler, CONCAT_COLUMN_OP, sqlType, left, right);
    // Each argument takes the common type but keeps its own length, including a display size put
    // in above. In the example of 11 and 10 the arguments are described with 11 and 10, not with
    // 21.
    AppendArgMetadata(out_argsMetadata, CreateStringMetadata(sqlType, leftOperand.m_length));
    AppendArgMetadata(out_argsMetadata, CreateStringMetadata(sqlType, rightOperand.m_length));
}

// INSERT(source, start, count, replacement): only the first and the last argument are text and
// shape the result. The two integers between them are described but not examined.
void AEScalarFnMetadataFactory::MakeNewMetadataInsert(AEValueList* in_arguments,
                                                      AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                      AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                      std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 4, SE_INSERT_SCALAR_STR());
    AEValueExpr* source = GetArgument(in_arguments, 0);
    AEValueExpr* replacement = GetArgument(in_arguments, 3);
    // The sum of the two lengths is the upper bound, reached when no character of the source is
    // removed.
    const talvo_uint64 sourceLength = GetStringLength(source);
    const talvo_uint64 replacementLength = GetStringLength(replacement);

    DSIExtCoercionHandler& handler = GetStringCoercionHandler(m_context);
    const talvo_int16 sqlType = GetStringCommonType(handler, *source->GetMetadata(), *replacement->GetMetadata());

    // Limited as CONCAT's: a plain sum of two long lengths would pass the largest result length.
    out_scalarMetadata = CreateStringMetadata(sqlType, SumOfLengths(sourceLength, replacementLength));
    out_columnMetadata = MergeStringColumnMetadata(handler, INSERT_COLUMN_OP, sqlType, source, replacement);
    // The four descriptions follow the argument order: text, integer, integer, text. Both texts
    // use the common type, so source and replacement arrive in the same form.
    AppendArgMetadata(out_argsMetadata, CreateStringMetadata(sqlType, sourceLength));
    AppendArgMetadata(out_argsMetadata, NewSqlTypeMetadata(SQL_INTEGER));
    AppendArgMetadata(out_argsMetadata, NewSqlTypeMetadata(SQL_INTEGER));
    AppendArgMetadata(out_argsMetadata, CreateStringMetadata(sqlType, replacementLength));
}

// Types the three texts in two steps, first source with search and then that pair with the
// replacement. At either step the data engine is asked first and the lookup table fills in.
void AEScalarFnMetadataFactory::MakeNewMetadataReplace(AEValueList* in_arguments,
                                                       AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                       AutoPtr<DSIColumnMetadata>& out_columnMetadata,
                                                       std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    CheckNumArgs(in_arguments, 3, SE_REPLACE_STR());
    AEValueExpr* source = GetArgument(in_arguments, 0);
    AEValueExpr* search = GetArgument(in_arguments, 1);
    AEValueExpr* replacement = GetArgument(in_arguments, 2);
    const SqlTypeMetadata* sourceType = source->GetMetadata();
    const SqlTypeMetadata* searchType = search->GetMetadata();
    const SqlTypeMetadata* replacementType = replacement->GetMetadata();

    DSIExtCoercionHandler& handler = GetStringCoercionHandler(m_context);
    // A null answer here sends the whole decision to the lookup table, and the engine is then not
    // asked about the replacement.
    const AutoPtr<SqlTypeMetadata> pairType = handler.CoerceOtherType(sourceType, searchType);
    const talvo_uint64 sourceLength = GetStringLength(source);
    const talvo_uint64 searchLength = GetStringLength(search);
    const StringOperand replacementOperand = GetStringOperand(replacement);

    AutoPtr<DSIColumnMetadata> merged(new DSIColumnMetadata());
    // The pair's type and sign are kept apart from the final type because the table lookup further
    // down takes them as its left operand.
    talvo_int16 pairSqlType = 0;
    bool isPairUnsigned = false;
    // 0 marks "not decided yet" and is tested after both branches. ODBC uses 0 for an unknown
    // type, so it does not collide with a usable answer.
    talvo_int16 sqlType = 0;
    if (!pairType.IsNull())
    {
        // Only source and search feed the column metadata; the replacement has no influence on it.
        // In this branch the engine alone fills the empty description.
        handler.CoerceOtherColumnMetadata(source->GetColumnMetadata(), search->GetColumnMetadata(), merged.Get());
        const AutoPtr<SqlTypeMetadata> tripleType = handler.CoerceOtherType(pairType.Get(), replacementType);
        pairSqlType = pairType->GetSqlType();
        isPairUnsigned = pairType->IsUnsigned();
        // If the engine typed the pair but not the triple, the 0 leads to the table lookup below,
        // which then starts from the engine's pair type.
        sqlType = tripleType.IsNull() ? 0 : tripleType->GetSqlType();
    }
    else
    {
        pairSqlType = AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, *sourceType, *searchType);
        // The pair counts as unsigned only if both sides are. One signed side can bring negative
        // values, which an unsigned pair could not represent.
        isPairUnsigned = sourceType->IsUnsigned() && searchType->IsUnsigned();
        // Uses the comparison operator, unlike CONCAT and INSERT, because REPLACE has to compare
        // the source with the search text to find matches.
        AEMetadataUtils::CoerceColumnMetadata(AEMetadataUtils::COMPARISON_OP, pairSqlType, false,
                                              *source->GetColumnMetadata(), *search->GetColumnMetadata(), *merged);
    }
    if (0 == sqlType)
    {
        // Without the data engine's answer for the third argument, the table decides, as it does
        // when the engine types none of them.
        sqlType = AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, pairSqlType, isPairUnsigned,
                                                  replacementOperand.m_sqlType, replacementType->IsUnsigned());
    }

    // Only the width of the common type matters for the result. Its varying or long form is chosen
    // below from the argument lengths.
    const bool isWide = IsWideText(sqlType);
    // The number of matches is not known from the types, so the result gets one of two fixed sizes
    // instead of a computed one. Three texts of length 10 give a varying type of 4096, and a
    // source of 5000 gives a long type of 2147483647.
    if ((sourceLength <= MAX_VARYING_STRING_LENGTH) && (searchLength <= MAX_VARYING_STRING_LENGTH) &&
        (replacementOperand.m_length <= MAX_VARYING_STRING_LENGTH))
    {
        out_scalarMetadata = CreateStringMetadata(isWide ? SQL_WVARCHAR : SQL_VARCHAR, MAX_VARYING_STRING_LENGTH);
    }
    else
    {
        out_scalarMetadata = CreateStringMetadata(isWide ? SQL_WLONGVARCHAR : SQL_LONGVARCHAR, MAX_STRING_RESULT_LENGTH);
    }
    // Moved only after every type has been settled, so a lookup that throws leaves the caller's
    // column metadata as it was.
    out_columnMetadata = std::move(merged);
    // All three texts share the final type, not the pair's, so searching and replacing work on one
    // form of text. Each keeps its own length.
    AppendArgMetadata(out_argsMetadata, CreateStringMetadata(sqlType, sourceLength));
    AppendArgMetadata(out_argsMetadata, CreateStringMetadata(sqlType, searchLength));
    AppendArgMetadata(out_argsMetadata, CreateStringMetadata(sqlType, replacementOperand.m_length));
}

// The column metadata parameter stays untouched, as for the other functions that return an
// integer.
void AEScalarFnMetadataFactory::MakeNewMetadataLocate2(AEValueList* in_arguments,
                                                       AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                       AutoPtr<DSIColumnMetadata>&,
                                                       std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    MakeLocateMetadata(m_context, 2, in_arguments, out_scalarMetadata, out_argsMetadata);
}

// The 3 makes the shared helper expect a start position and append a third, integer description.
void AEScalarFnMetadataFactory::MakeNewMetadataLocate3(AEValueList* in_arguments,
                                                       AutoPtr<SqlTypeMetadata>& out_scalarMetadata,
                                                       AutoPtr<DSIColumnMetadata>&,
                                                       std::vector<SqlTypeMetadata*>& out_argsMetadata)
{
    MakeLocateMetadata(m_context, 3, in_arguments, out_scalarMetadata, out_argsMetadata);
}
}
}
