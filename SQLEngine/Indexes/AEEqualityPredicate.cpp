/*
 * Builds the equality form of an indexable predicate: the base takes parent, relation and column,
 * and the value is stored as a plain pointer that is not deleted here.
 */
#include "SQLEngine/Indexes/AEEqualityPredicate.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
    AEEqualityPredicate::AEEqualityPredicate(AEBooleanExpr* in_parent, AERelationalExpr* in_relation,
                                             talvo_uint16 in_column, AEValueExpr* in_value)
        : AEIndexablePredicate(AE_INDEXABLE_EQUALITY, in_parent, in_relation, in_column), m_comparisonValue(in_value)
    {
        if (nullptr == in_value)
        {
            SE_THROW_INVALID_ARG();
        }
    }
}
}
