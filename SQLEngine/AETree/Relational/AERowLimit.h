#pragma once
// The row limit of TOP and of a top-N sort, a base of both: the value that limits the rows, the
// optional value of the rows to skip first, and whether the limit is a percentage. The values are
// shared expressions whose parent is the node.

#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AERowLimit
    {
    public:
        AEValueExpr* GetTopValueExpr() const { return m_topValue.Get(); }

        /// Null when no row is skipped.
        AEValueExpr* GetSkipValueExpr() const { return m_skipValue.Get(); }

        Support::SharedPtr<AEValueExpr> GetTopValueExprSharedPtr() const { return m_topValue; }

        Support::SharedPtr<AEValueExpr> GetSkipValueExprSharedPtr() const { return m_skipValue; }

        bool IsPercent() const { return m_isPercent; }

    protected:
        /// No rows skipped. A null top value throws SEInvalidArgumentException.
        AERowLimit(AENode* in_owner, Support::SharedPtr<AEValueExpr> in_topValue, bool in_isPercent);

        /// Rows skipped, then a limit that is no percentage. A null value throws
        /// SEInvalidArgumentException.
        AERowLimit(AENode* in_owner, Support::SharedPtr<AEValueExpr> in_skipValue,
                   Support::SharedPtr<AEValueExpr> in_topValue);

        /// Copies of in_other's values, made with the copy of the tree under way, for in_owner.
        AERowLimit(AENode* in_owner, const AERowLimit& in_other);

        ~AERowLimit();

        /// The same percent flag and equivalent values, a skip value on both or neither.
        bool IsSameLimit(const AERowLimit& in_other) const;

        /// Puts in_value in place of the top value, with in_owner as its parent, and hands the old
        /// one over, detached. A null value throws SEInvalidArgumentException.
        Support::SharedPtr<AEValueExpr> ExchangeTopValue(AENode* in_owner, Support::SharedPtr<AEValueExpr> in_value);

        /// The same for the rows to skip. A null value throws SEInvalidArgumentException; a limit
        /// without rows to skip SEInvalidOperationException (a percentage takes none).
        Support::SharedPtr<AEValueExpr> ExchangeSkipValue(AENode* in_owner, Support::SharedPtr<AEValueExpr> in_value);

    private:
        AERowLimit(const AERowLimit&) = delete;
        AERowLimit& operator=(const AERowLimit&) = delete;

        /// Refuses a missing value and makes in_owner the values' parent.
        void Attach(AENode* in_owner, bool in_hasSkipForm);

        static Support::SharedPtr<AEValueExpr> Exchange(AENode* in_owner, Support::SharedPtr<AEValueExpr>& io_slot,
                                                        Support::SharedPtr<AEValueExpr> in_value);

        Support::SharedPtr<AEValueExpr> m_skipValue;
        Support::SharedPtr<AEValueExpr> m_topValue;
        bool m_isPercent;
    };
}
}
