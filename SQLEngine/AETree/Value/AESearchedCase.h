#pragma once
// CASE WHEN condition THEN value ... [ELSE value] END. Child 0 is the list of WHEN clauses, child 1
// the ELSE value when there is one. The result type is worked out from the branches when the node
// is made and when an ELSE is set.

#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEValueList;
    class ICoercionHandler;

    class AESearchedCase : public AEValueExpr
    {
    public:
        /// The ELSE value may be null; a null list or handler fails an assertion, and so does a
        /// CASE with neither WHEN clause nor ELSE.
        AESearchedCase(Support::AutoPtr<AEValueList> in_whenClauseList, Support::SharedPtr<AEValueExpr> in_elseClause,
                       ICoercionHandler* in_coercionHandler);

        ~AESearchedCase() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// A copy of the clauses and of the metadata; nothing is worked out again.
        AESearchedCase* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_SEARCHED_CASE; }

        Support::talvo_wstring GetLogString() const override;

        /// 2 with an ELSE, else 1.
        size_t GetChildCount() const override;

        /// An index at or past the child count fails an assertion.
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        /// The WHEN clause list, then the ELSE value when there is one.
        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        AESearchedCase* GetAsSearchedCase() override { return this; }
        const AESearchedCase* GetAsSearchedCase() const override { return this; }

        AEValueList* GetWhenClauseList() const { return m_whenClauseList.Get(); }

        bool HasElseClause() const { return !m_elseClause.IsNull(); }

        /// Without an ELSE throws SEInvalidOperationException.
        AEValueExpr* GetElseClause() const;

        /// Fills an empty ELSE slot and works the result type out again; a failure there keeps the
        /// new ELSE and the old type. A null value throws SEInvalidArgumentException, a second
        /// ELSE SEInvalidOperationException.
        void SetElseClause(Support::SharedPtr<AEValueExpr> in_elseClause);

        /// Hands the ELSE value over, detached; the type stays. Without one throws
        /// SEInvalidOperationException.
        Support::SharedPtr<AEValueExpr> TakeElseClause();

    private:
        AESearchedCase(const AESearchedCase& in_other);

        void InitializeMetadata();

        Support::AutoPtr<AEValueList> m_whenClauseList;
        Support::SharedPtr<AEValueExpr> m_elseClause;
        // Not owned.
        ICoercionHandler* m_coercionHandler;
    };
}
}
