/*
 * Builds the predicate for a LIKE with leading literal text; the base constructor checks parent,
 * relation and column before the prefix is looked at.
 */
#include "SQLEngine/Indexes/AEPrefixPredicate.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
    AEPrefixPredicate::AEPrefixPredicate(AEBooleanExpr* in_parent, AERelationalExpr* in_relation,
                                         talvo_uint16 in_column, const Support::talvo_wstring& in_prefix,
                                         bool in_isExactPrefix)
        : AEIndexablePredicate(AE_INDEXABLE_PREFIX, in_parent, in_relation, in_column),
          m_prefix(in_prefix),
          m_isExactPrefix(in_isExactPrefix)
    {
        // Every string starts with an empty prefix, so seeking one would narrow nothing.
        if (0 == m_prefix.GetLength())
        {
            SE_THROW_INVALID_ARG();
        }
    }
}
}
