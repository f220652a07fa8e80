#pragma once
// Engine identifiers as text, for error messages and tree logs.

#include "SQLEngine/Core/SEDefinitions.h"

namespace Talvo
{
namespace SQLEngine
{
    /// The name of an aggregate function (0 AVG, 1 COUNT, 3 MAX, 4 MIN, 5 STDDEV, 6 STDDEV_POP,
    /// 7 SUM, 8 VAR, 9 VAR_POP); any other value throws SEInvalidArgumentException.
    const Support::talvo_wstring& SEGetStringForAggrFn(SEAggrFunctionID in_function);

    /// "addition", "subtraction", "multiplication", "division" or "negation"; another value
    /// throws SEInvalidArgumentException.
    const Support::talvo_wstring& SEGetStringForArithmeticFn(SEArithmeticExprType in_type);

    /// "EQ", "NE", "GT", "GE", "LT" or "LE"; another value throws SEInvalidArgumentException.
    Support::talvo_wstring SEGetStringForComparisonType(SEComparisonType in_type);

    /// The display name of a scalar function: its name, with a digit appended where two functions
    /// share one (LOCATE2, LOCATE3, SUBSTRING3, SUBSTRING2, CURRENT_TIME1, CURRENT_TIMESTAMP1,
    /// RAND0, RAND1). EXTRACT and values outside the enumeration throw SEInvalidArgumentException.
    Support::talvo_wstring SEGetStringForScalarFn(SEScalarFnID in_function);

    /// catalog + separator + schema + separator + name when in_isQualified, else the name alone.
    /// A NULL catalog or schema counts as empty.
    Support::talvo_wstring GetSchemaQualifiedNameForEntity(const bool& in_isQualified,
                                                           const Support::talvo_wstring& in_catalog,
                                                           const Support::talvo_wstring& in_schema,
                                                           const Support::talvo_wstring& in_name,
                                                           const Support::talvo_wstring& in_separator);
}
}
