#pragma once
// The data store's side of a filter or a join condition: conditions are offered whole or clause
// by clause, and the result set applies every condition the store took.

#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanExpr;
    class DSIExtResultSet;

    class IBooleanExprHandler
    {
    public:
        virtual ~IBooleanExprHandler() {}

        /// Whether the store will look at another clause.
        virtual bool AcceptsMoreClauses() = 0;

        /// True when the store evaluates in_condition itself.
        virtual bool HandleCondition(AEBooleanExpr* in_condition) = 0;

        /// The result set with every taken condition applied, or null.
        virtual Support::SharedPtr<DSIExtResultSet> TakeResult() = 0;
    };
}
}
