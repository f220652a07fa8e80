#pragma once
// Identifiers of the engine's operators that the behaviour hooks receive. Their members come with
// the algebra trees; the hooks only pass them on.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    /// An aggregate function (AVG, COUNT, MIN, MAX, SUM, ...).
    enum SEAggrFunctionID : talvo_int32;

    /// An arithmetic operator (+, -, *, /).
    enum SEArithmeticExprType : talvo_int32;

    /// A comparison operator.
    enum SEComparisonType : talvo_int32
    {
        SE_COMP_EQ = 0,
        SE_COMP_NE = 1,
        SE_COMP_GT = 2,
        SE_COMP_GE = 3,
        SE_COMP_LT = 4,
        SE_COMP_LE = 5
    };

    /// The quantifier of a quantified comparison.
    enum SEQuantifierType : talvo_int32
    {
        SE_QUANT_ALL = 0,
        SE_QUANT_ANY = 1
    };

    /// ALL or DISTINCT rows of a set function or set operation.
    enum SESetQuantifier : talvo_int32
    {
        SE_SET_QUANT_ALL = 0,
        SE_SET_QUANT_DISTINCT = 1
    };

    /// The operators of the precision and scale rules; a comparison passes -1.
    enum SEOperatorID : talvo_int32
    {
        SE_OP_ADD = 0,
        SE_OP_SUBTRACT = 1,
        SE_OP_MULTIPLY = 2,
        SE_OP_DIVIDE = 3,
        SE_OP_UNION = 8,
        SE_OP_EXCEPT = 9,
        SE_OP_INTERSECT = 10
    };

    /// Operator names in messages.
    extern const Support::talvo_wstring SE_ADD_STR;
    extern const Support::talvo_wstring SE_SUBTRACT_STR;
    extern const Support::talvo_wstring SE_DIVIDE_STR;
    extern const Support::talvo_wstring SE_MULTIPLY_STR;
    extern const Support::talvo_wstring SE_BOOLEAN_STR;
    extern const Support::talvo_wstring SE_UNION_STR;
    extern const Support::talvo_wstring SE_EXCEPT_STR;
    extern const Support::talvo_wstring SE_INTERSECT_STR;

    /// "EQ", "NE", "GT", "GE", "LT" or "LE"; another value throws SEInvalidArgumentException.
    Support::talvo_wstring SEGetStringForComparisonType(SEComparisonType in_type);
}
}
