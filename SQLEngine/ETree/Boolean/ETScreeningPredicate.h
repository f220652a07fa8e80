#pragma once
// The screening condition of an index access: it learns, through its listener flag, that a
// relation or parameter the condition depends on has changed.

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETCacheInvalidationListener.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETScreeningPredicate : public ETCacheInvalidationListener
    {
    public:
        /// Invalidated until first read; a null predicate raises SEInvalidArgumentException.
        explicit ETScreeningPredicate(Support::AutoPtr<ETBooleanExpr> in_predicate);

        ~ETScreeningPredicate() override;

        ETBooleanExpr* GetBooleanExpr() const;

    private:
        Support::AutoPtr<ETBooleanExpr> m_predicate;
    };
}
}
