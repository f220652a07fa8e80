#pragma once
// Hands a condition to the data store's condition handler, whole or clause by clause, and cuts
// out of the condition what the store took.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanExpr;
    class AECNFWalker;
    class DSIExtResultSet;
    class IBooleanExprHandler;

    class AEPassdownFilter
    {
    public:
        /// A null handler fails an assertion; it is not owned.
        explicit AEPassdownFilter(IBooleanExprHandler* in_filterHandler);

        /// The result set with the taken conditions applied, or null. The clauses taken are cut
        /// out of io_filter (destroyed), which is empty when the store took it all; without a
        /// result set it stays whole.
        Support::SharedPtr<DSIExtResultSet> Passdown(Support::AutoPtr<AEBooleanExpr>& io_filter);

    private:
        Support::SharedPtr<DSIExtResultSet> PassdownClauseWise(AECNFWalker& io_walker, size_t in_clauseCount);

        IBooleanExprHandler* m_filterHandler;
    };
}
}
