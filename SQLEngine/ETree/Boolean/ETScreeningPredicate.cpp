/*
 * Owns an index access's screening condition and hands it out as a borrowed pointer.
 */
#include "SQLEngine/ETree/Boolean/ETScreeningPredicate.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
ETScreeningPredicate::ETScreeningPredicate(Support::AutoPtr<ETBooleanExpr> in_predicate)
    : ETCacheInvalidationListener(true), m_predicate(std::move(in_predicate))
{
    // The member is tested because the argument has already been moved from.
    if (m_predicate.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

ETScreeningPredicate::~ETScreeningPredicate() {}

ETBooleanExpr* ETScreeningPredicate::GetBooleanExpr() const
{
    TALVO_ASSERT(!m_predicate.IsNull());
    return m_predicate.Get();
}
}
}
