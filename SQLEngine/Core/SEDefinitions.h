#pragma once
// Identifiers of the engine's operators that the behaviour hooks receive. Their members come with
// the algebra trees; the hooks only pass them on.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    /// An aggregate function (AVG, COUNT, MIN, MAX, SUM, ...).
    enum SEAggrFunctionID : talvo_int32;

    /// An arithmetic operator (+, -, *, /).
    enum SEArithmeticExprType : talvo_int32;

    /// A comparison operator (=, <>, <, <=, >, >=).
    enum SEComparisonType : talvo_int32;
}
}
