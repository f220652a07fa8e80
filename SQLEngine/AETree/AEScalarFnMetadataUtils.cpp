/*
 * Checks the argument list of a scalar function call, hands out its operands, creates metadata
 * objects and reads the values of literal arguments. The count checks raise an error carrying the
 * function name they are given, while GetArgument only asserts its index, so a count check has to
 * come first. The literal readers take a literal or a single negation over one and only assert
 * that shape, so HasDirectLiteralChild must hold before they are called. They turn a failed
 * conversion into an SQL error that quotes the literal. Nothing is kept between calls.
 */
#include "SQLEngine/AETree/AEScalarFnMetadataUtils.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <limits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // A null list stands for a call without arguments and counts as zero.
    size_t CountOf(AEValueList* in_arguments)
    {
        return (nullptr == in_arguments) ? 0 : in_arguments->GetChildCount();
    }

    [[noreturn]] void RefuseCount(const Support::talvo_wstring& in_name)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SCALAR_FN_ARG_COUNT), {in_name}));
    }

    // The operand itself, or the operand under a negation: where a literal's value is read.
    AEValueExpr* Unwrapped(AEValueExpr* in_operand)
    {
        TALVO_ASSERT(nullptr != in_operand);
        if (AE_NT_VX_NEGATE != in_operand->GetNodeType())
        {
            return in_operand;
        }
        // Only one level is removed: for a negation of a negation the result is the inner
        // negation, not the literal beneath it.
        AENode* child = in_operand->GetChild(0);
        TALVO_ASSERT(nullptr != child);
        return child->GetAsValueExpr();
    }

    AELiteral& LiteralOf(AEValueExpr* in_operand)
    {
        AEValueExpr* literal = Unwrapped(in_operand);
        // GetAsLiteral relies on this node type, so callers rule out parameters, columns and
        // nested negations beforehand.
        TALVO_ASSERT(AE_NT_VX_LITERAL == literal->GetNodeType());
        return *literal->GetAsLiteral();
    }

    bool IsNegation(const AEValueExpr* in_operand)
    {
        return AE_NT_VX_NEGATE == in_operand->GetNodeType();
    }
}

void CheckNumArgs(AEValueList* in_arguments, talvo_uint64 in_count, const Support::talvo_wstring& in_name)
{
    // A null list passes when in_count is 0 and is refused for any other count.
    if (CountOf(in_arguments) != in_count)
    {
        RefuseCount(in_name);
    }
}

void CheckMinNumArgs(AEValueList* in_arguments, talvo_uint64 in_minimum, const Support::talvo_wstring& in_name)
{
    // A null list is refused whatever the minimum, even 0.
    if ((nullptr == in_arguments) || (in_arguments->GetChildCount() < in_minimum))
    {
        RefuseCount(in_name);
    }
}

void CheckMaxNumArgs(AEValueList* in_arguments, talvo_uint64 in_maximum, const Support::talvo_wstring& in_name)
{
    // Unlike the exact count check, this one refuses a null list although it holds no arguments;
    // an empty list that is not null passes.
    if ((nullptr == in_arguments) || (in_arguments->GetChildCount() > in_maximum))
    {
        RefuseCount(in_name);
    }
}

AEValueExpr* GetArgument(AEValueList* in_arguments, size_t in_index)
{
    TALVO_ASSERT(nullptr != in_arguments);
    TALVO_ASSERT(in_index < in_arguments->GetChildCount());
    AENode* argument = in_arguments->GetChild(in_index);
    TALVO_ASSERT(nullptr != argument);
    return argument->GetAsValueExpr();
}

bool IsParameterArgument(const AEValueExpr* in_operand)
{
    TALVO_ASSERT(nullptr != in_operand);
    return AE_NT_VX_PARAMETER == in_operand->GetNodeType();
}

// A negation is typed by itself: the negation of an unsigned value is signed (and wider).
Support::SqlTypeMetadata* GetOperandMetadata(AEValueExpr* in_operand)
{
    TALVO_ASSERT(nullptr != in_operand);
    return in_operand->GetMetadata();
}

DSI::DSIColumnMetadata* GetOperandColumnMetadata(AEValueExpr* in_operand)
{
    TALVO_ASSERT(nullptr != in_operand);
    return in_operand->GetColumnMetadata();
}

// True for 5 and for a negation over 5; false for a parameter or for a negation over another
// negation.
bool HasDirectLiteralChild(AEValueExpr* in_operand)
{
    return AE_NT_VX_LITERAL == Unwrapped(in_operand)->GetNodeType();
}

// The caller owns the new object through the returned pointer.
Support::AutoPtr<Support::SqlTypeMetadata> NewSqlTypeMetadata(talvo_int16 in_sqlType)
{
    return Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(
        in_sqlType, false, Support::TDW_BUFFER_OWNED);
}

Support::AutoPtr<DSI::DSIColumnMetadata> NewFreshColumnMetadata()
{
    Support::AutoPtr<DSI::DSIColumnMetadata> column(new DSI::DSIColumnMetadata());
    // Set explicitly, so that the value does not depend on what the constructor leaves.
    column->m_collatingCoercibility = 0;
    return column;
}

double GetDoubleLiteralValue(AEValueExpr* in_literal)
{
    const Support::talvo_wstring& text = LiteralOf(in_literal).GetLiteralValue();
    double value = 0;
    try
    {
        value = Support::NumberConverter::ConvertWStringToDouble(text, true);
    }
    catch (const Support::ErrorException&)
    {
        // The converter's own error is replaced, so the caller sees an SQL error with the text
        // that could not be read.
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_SCALAR_FN_LITERAL_ERROR), {text}));
    }
    // The negation is a node of the tree and not part of the text, so its sign is applied here:
    // 2.5 under a negation gives -2.5.
    return IsNegation(in_literal) ? -value : value;
}

talvo_int32 GetIntegerLiteralValue(AEValueExpr* in_literal)
{
    const Support::talvo_wstring& text = LiteralOf(in_literal).GetLiteralValue();
    talvo_int32 value = 0;
    try
    {
        value = Support::NumberConverter::ConvertWStringToInt32(text, true);
    }
    catch (const Support::ErrorException&)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_SCALAR_FN_INTEGER_LITERAL_ERROR), {text}));
    }
    if (!IsNegation(in_literal))
    {
        return value;
    }
    // The smallest integer has no negation.
    if (std::numeric_limits<talvo_int32>::min() == value)
    {
        // The largest value is 2147483647, so negating -2147483648 would overflow a signed
        // integer, which is undefined in C++.
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_SCALAR_FN_INTEGER_LITERAL_ERROR), {text}));
    }
    return -value;
}

// Returns no value: the text is parsed only to raise an error when it is not a valid timestamp.
void GetTimestampLiteralValue(AEValueExpr* in_literal)
{
    const Support::talvo_wstring& text = LiteralOf(in_literal).GetLiteralValue();
    bool valid = false;
    try
    {
        valid = Support::TDWTimestamp(text, false).IsValid();
    }
    catch (const Support::ErrorException&)
    {
        // A parse that throws and a parse that yields an invalid timestamp end in the same error
        // below.
        valid = false;
    }
    if (!valid)
    {
        // The minus sign is put back in front of the text, so the message shows the argument
        // together with its negation.
        const Support::talvo_wstring written =
            IsNegation(in_literal) ? Support::talvo_wstring(L"-") + text : text;
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_SCALAR_FN_LITERAL_ERROR), {written}));
    }
}
}
}
