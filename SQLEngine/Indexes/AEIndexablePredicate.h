#pragma once
// A condition on one column of a relation that an index of the data engine can seek: equality,
// a range, an IN list, a LIKE prefix, IS NULL or IS NOT NULL. It points into the algebra tree
// and owns nothing of it; the tree outlives it. Its parents are the conjuncts it stands for.

#include "Support/PlatformAbstraction/Platform.h"

#include <utility>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanExpr;
    class AEEqualityPredicate;
    class AEInIndexablePredicate;
    class AEPrefixPredicate;
    class AERangePredicate;
    class AERelationalExpr;

    /// Single bits, so that a set of kinds fits one value.
    enum IndexablePredicateType : talvo_int32
    {
        AE_INDEXABLE_EQUALITY = 1,
        AE_INDEXABLE_RANGE = 2,
        AE_INDEXABLE_IS_NULL = 4,
        /// IS NOT NULL, and LIKE with a pattern of "%" only.
        AE_INDEXABLE_IS_NOT_NULL = 8,
        AE_INDEXABLE_IN = 16,
        AE_INDEXABLE_PREFIX = 32
    };

    class AEIndexablePredicate
    {
    public:
        /// A null parent or relation, or a column not below the relation's column count, throws
        /// SEInvalidArgumentException.
        AEIndexablePredicate(IndexablePredicateType in_type, AEBooleanExpr* in_parent, AERelationalExpr* in_relation,
                             talvo_uint16 in_column);

        /// As above, but the parents may be none; a null parent throws SEInvalidArgumentException.
        AEIndexablePredicate(IndexablePredicateType in_type, const std::vector<AEBooleanExpr*>& in_parents,
                             AERelationalExpr* in_relation, talvo_uint16 in_column);

        virtual ~AEIndexablePredicate() = default;

        AEIndexablePredicate(const AEIndexablePredicate&) = delete;
        AEIndexablePredicate& operator=(const AEIndexablePredicate&) = delete;

        /// Whether the index seek finds more rows than the parents let through, so that the
        /// parents must stay in the filter; false here.
        virtual bool IsLessSelectiveThanParentBoolExprs() const { return false; }

        /// Each subclass answers its own; any other throws SEInvalidOperationException.
        virtual const AEEqualityPredicate* GetAsEqualityPredicate() const;
        virtual const AEInIndexablePredicate* GetAsInPredicate() const;
        virtual const AEPrefixPredicate* GetAsPrefixPredicate() const;
        virtual const AERangePredicate* GetAsRangePredicate() const;

        AEEqualityPredicate* GetAsEqualityPredicate();
        AEInIndexablePredicate* GetAsInPredicate();
        AEPrefixPredicate* GetAsPrefixPredicate();
        AERangePredicate* GetAsRangePredicate();

        IndexablePredicateType GetPredicateType() const { return m_predicateType; }

        /// The conjuncts this predicate stands for, in the order they were given.
        const std::vector<AEBooleanExpr*>& GetParentBooleanExprs() const { return m_parentBooleanExprs; }

        /// The relation and its column.
        std::pair<AERelationalExpr*, talvo_uint16> GetIndexedColumn() const
        {
            return std::make_pair(m_relation, m_columnIndex);
        }

    private:
        void CheckColumn() const;

        IndexablePredicateType m_predicateType;
        std::vector<AEBooleanExpr*> m_parentBooleanExprs;
        AERelationalExpr* m_relation;
        talvo_uint16 m_columnIndex;
    };
}
}
