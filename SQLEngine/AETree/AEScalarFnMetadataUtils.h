#pragma once
// What the scalar-function metadata factory's families share: argument counts, argument and
// literal readers, and new type and column descriptions. For the factory's source files only.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <cstddef>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    class DSIColumnMetadata;
}

namespace SQLEngine
{
    class AEValueExpr;
    class AEValueList;

    /// SE_ERR_INVALID_SCALAR_FN_ARG_COUNT with in_name unless the list holds exactly in_count
    /// arguments (no list counts as none).
    void CheckNumArgs(AEValueList* in_arguments, talvo_uint64 in_count, const Support::talvo_wstring& in_name);

    /// The same error when there is no list or it holds fewer than in_minimum.
    void CheckMinNumArgs(AEValueList* in_arguments, talvo_uint64 in_minimum, const Support::talvo_wstring& in_name);

    /// The same error when there is no list or it holds more than in_maximum.
    void CheckMaxNumArgs(AEValueList* in_arguments, talvo_uint64 in_maximum, const Support::talvo_wstring& in_name);

    /// Argument in_index (from 0) of a list that has it; a missing one fails an assertion.
    AEValueExpr* GetArgument(AEValueList* in_arguments, size_t in_index);

    /// A dynamic parameter marker.
    bool IsParameterArgument(const AEValueExpr* in_operand);

    /// The type of the operand; a negation's own, which is signed where its operand is not.
    Support::SqlTypeMetadata* GetOperandMetadata(AEValueExpr* in_operand);

    /// The column metadata of the operand.
    DSI::DSIColumnMetadata* GetOperandColumnMetadata(AEValueExpr* in_operand);

    /// A literal, or a negation of one.
    bool HasDirectLiteralChild(AEValueExpr* in_operand);

    /// A new description of in_sqlType with its defaults: signed, owning its buffer.
    Support::AutoPtr<Support::SqlTypeMetadata> NewSqlTypeMetadata(talvo_int16 in_sqlType);

    /// A new column metadata with the default collation and collating coercibility 0.
    Support::AutoPtr<DSI::DSIColumnMetadata> NewFreshColumnMetadata();

    /// The value of a literal argument (negated under a negation). Text that is no such number
    /// raises SE_ERR_SCALAR_FN_LITERAL_ERROR (SE_ERR_SCALAR_FN_INTEGER_LITERAL_ERROR for the
    /// integer) with the text without its sign.
    double GetDoubleLiteralValue(AEValueExpr* in_literal);
    talvo_int32 GetIntegerLiteralValue(AEValueExpr* in_literal);

    /// SE_ERR_SCALAR_FN_LITERAL_ERROR with the text ("-" before it under a negation) unless the
    /// literal's text is a timestamp.
    void GetTimestampLiteralValue(AEValueExpr* in_literal);

    /// A varying character type of in_length (long from 4098): narrow for a narrow character
    /// type, else wide; a type that is no character type gives length 256.
    Support::AutoPtr<Support::SqlTypeMetadata> CreateStringMetadata(talvo_int16 in_sqlType, talvo_uint64 in_length);

    /// One of the nine SQL_TSI_ interval keywords, without regard to case.
    bool ValidateIntervalType(const Support::talvo_wstring& in_keyword);
}
}
