#pragma once
// Builds a function call: a scalar or aggregate function of the data engine's own, which comes
// first, or one of the engine's built-in scalar functions, CAST, CONVERT and EXTRACT included.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/Core/SEDefinitions.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEValueList;
    class DSIExtAggregateFunction;
    class DSIExtScalarFunction;

    class AEScalarOrAggrFnBuilder : public AEBuilderBaseT<AEValueExpr, Support::SharedPtr<AEValueExpr>>
    {
    public:
        explicit AEScalarOrAggrFnBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

        /// A function-call node: its one child is the function (a name and an argument list, or
        /// a name, a set quantifier and one argument).
        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

        /// The built-in function of that name, compared with its US English upper-case form;
        /// SE_FN_UNKNOWN for an empty name or one outside the table. LOCATE, SUBSTRING,
        /// CURRENT_TIME, CURRENT_TIMESTAMP and RAND choose by the argument count and refuse
        /// another count with SE_ERR_INVALID_SCALAR_FN_ARG_COUNT.
        static SEScalarFnID GetScalarFnID(const Support::talvo_wstring& in_name, unsigned long in_argumentCount);

    private:
        void BuildScalarFn(PSNonTerminalParseNode& in_node);

        /// The first in_count children of the list, built in order; null for a null list.
        Support::AutoPtr<AEValueList> BuildArguments(PSParseNode& in_argumentList, size_t in_count,
                                                     SEScalarFnID in_scalarFnID);

        void BuildCustomScalarFn(Support::SharedPtr<DSIExtScalarFunction> in_function, PSParseNode& in_argumentList);

        void BuildCustomAggregateFn(Support::SharedPtr<DSIExtAggregateFunction> in_function,
                                    PSParseNode& in_argumentList);
    };
}
}
