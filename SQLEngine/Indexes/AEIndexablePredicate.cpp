/*
 * Gives the index predicates their shared base: construction checks the parents, the relation and
 * the column, and a request for a concrete kind of predicate throws unless a subclass overrides
 * it. Both constructors set the relation and column first, check them, then fill the parent list
 * with plain pointers that the object does not free.
 */
#include "SQLEngine/Indexes/AEIndexablePredicate.h"

#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
    AEIndexablePredicate::AEIndexablePredicate(IndexablePredicateType in_type, AEBooleanExpr* in_parent,
                                               AERelationalExpr* in_relation, talvo_uint16 in_column)
        : m_predicateType(in_type), m_relation(in_relation), m_columnIndex(in_column)
    {
        if (nullptr == in_parent)
        {
            SE_THROW_INVALID_ARG();
        }
        // CheckColumn takes no arguments and reads m_relation and m_columnIndex, which the
        // initializer list has already set.
        CheckColumn();
        m_parentBooleanExprs.push_back(in_parent);
    }

    AEIndexablePredicate::AEIndexablePredicate(IndexablePredicateType in_type,
                                               const std::vector<AEBooleanExpr*>& in_parents,
                                               AERelationalExpr* in_relation, talvo_uint16 in_column)
        : m_predicateType(in_type), m_relation(in_relation), m_columnIndex(in_column)
    {
        CheckColumn();
        m_parentBooleanExprs.reserve(in_parents.size());
        // Parents are checked while they are copied; a null one throws out of the constructor, so
        // no half-filled predicate is left behind.
        for (AEBooleanExpr* parent : in_parents)
        {
            if (nullptr == parent)
            {
                SE_THROW_INVALID_ARG();
            }
            m_parentBooleanExprs.push_back(parent);
        }
    }

    void AEIndexablePredicate::CheckColumn() const
    {
        // The null test must come first, because the second test reads the relation. Column
        // numbers start at 0: with 3 columns, 2 passes and 3 throws.
        if ((nullptr == m_relation) || (m_columnIndex >= m_relation->GetColumnCount()))
        {
            SE_THROW_INVALID_ARG();
        }
    }

    // This getter and the three after it are reached when the object's class has no override, as
    // when a prefix predicate is asked for its range.
    const AEEqualityPredicate* AEIndexablePredicate::GetAsEqualityPredicate() const
    {
        SE_THROW_INVALID_OPR("GetAsEqualityPredicate");
    }

    const AEInIndexablePredicate* AEIndexablePredicate::GetAsInPredicate() const
    {
        SE_THROW_INVALID_OPR("GetAsInPredicate");
    }

    const AEPrefixPredicate* AEIndexablePredicate::GetAsPrefixPredicate() const
    {
        SE_THROW_INVALID_OPR("GetAsPrefixPredicate");
    }

    const AERangePredicate* AEIndexablePredicate::GetAsRangePredicate() const
    {
        SE_THROW_INVALID_OPR("GetAsRangePredicate");
    }

    // The non-const forms go through the const ones, so that a subclass overrides one of each.
    AEEqualityPredicate* AEIndexablePredicate::GetAsEqualityPredicate()
    {
        // The cast to const selects the const overload, which is the virtual one; without it the
        // call would pick this same method and recurse without end.
        return const_cast<AEEqualityPredicate*>(static_cast<const AEIndexablePredicate*>(this)->GetAsEqualityPredicate());
    }

    AEInIndexablePredicate* AEIndexablePredicate::GetAsInPredicate()
    {
        return const_cast<AEInIndexablePredicate*>(static_cast<const AEIndexablePredicate*>(this)->GetAsInPredicate());
    }

    AEPrefixPredicate* AEIndexablePredicate::GetAsPrefixPredicate()
    {
        return const_cast<AEPrefixPredicate*>(static_cast<const AEIndexablePredicate*>(this)->GetAsPrefixPredicate());
    }

    AERangePredicate* AEIndexablePredicate::GetAsRangePredicate()
    {
        return const_cast<AERangePredicate*>(static_cast<const AEIndexablePredicate*>(this)->GetAsRangePredicate());
    }
}
}
