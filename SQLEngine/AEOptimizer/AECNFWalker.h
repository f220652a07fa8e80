#pragma once
// Walks the clauses of a conjunction (the leaves of a tree of ANDs) from left to right, and can
// cut the current clause out, the rest spliced together.

#include "Support/PlatformAbstraction/AutoPtr.h"

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanExpr;

    class AECNFWalker
    {
    public:
        /// io_root holds the conjunction; the walker does not own it but changes or clears io_root
        /// when clauses are removed. An empty root throws SEInvalidArgumentException.
        explicit AECNFWalker(Support::AutoPtr<AEBooleanExpr>& io_root);

        /// The number of clauses, counted without recursion.
        size_t GetClauseCount() const;

        bool HasMoreClauses() const { return nullptr != m_nextClause; }

        /// Makes the next clause current and returns it (it stays in the tree); with none left
        /// throws SEInvalidOperationException.
        AEBooleanExpr* GetNextClause();

        /// Cuts the current clause out and hands over what it detached: the clause, the root's
        /// AND still holding it aside (the clause's own AND where that was not the root). Without
        /// a current clause throws SEInvalidOperationException. The next clause stays.
        Support::AutoPtr<AEBooleanExpr> RemoveCurClause();

        /// Destroys the whole conjunction and empties the root.
        void RemoveAll();

        /// Starts again at the leftmost clause of the root as it now stands.
        void Reset();

    private:
        /// The clause after in_clause, walking up while it is a right operand; null at the end.
        AEBooleanExpr* FindNextClause(AEBooleanExpr* in_clause) const;

        Support::AutoPtr<AEBooleanExpr>& m_root;
        AEBooleanExpr* m_curClause;
        AEBooleanExpr* m_nextClause;
    };
}
}
