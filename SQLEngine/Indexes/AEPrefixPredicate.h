#pragma once
// column LIKE 'prefix%...': the rows whose value starts with the prefix.

#include "SQLEngine/Indexes/AEIndexablePredicate.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEPrefixPredicate : public AEIndexablePredicate
    {
    public:
        /// in_isExactPrefix: the pattern is the prefix followed by "%" only. An empty prefix
        /// throws SEInvalidArgumentException.
        AEPrefixPredicate(AEBooleanExpr* in_parent, AERelationalExpr* in_relation, talvo_uint16 in_column,
                          const Support::talvo_wstring& in_prefix, bool in_isExactPrefix);

        /// An inexact prefix finds rows the LIKE refuses: the LIKE stays in the filter.
        bool IsLessSelectiveThanParentBoolExprs() const override { return !m_isExactPrefix; }

        using AEIndexablePredicate::GetAsPrefixPredicate;
        const AEPrefixPredicate* GetAsPrefixPredicate() const override { return this; }

        /// Never empty; escape characters are removed.
        const Support::talvo_wstring& GetPrefix() const { return m_prefix; }

    private:
        Support::talvo_wstring m_prefix;
        bool m_isExactPrefix;
    };
}
}
