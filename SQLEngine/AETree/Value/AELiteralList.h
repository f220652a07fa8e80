#pragma once
// The candidates of an IN list whose every element is a literal (a number, signed or not, a
// string or NULL), held as their kinds and texts (shared with the parse tree) instead of a node
// each. Each candidate is made on request, typed and checked as its node in a value list would
// be, and the list can become the value list of those nodes for the readers that need one node
// per candidate.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/Parser/PSLiteralValues.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AELiteral;
    class AEValueExpr;
    class AEValueList;

    class AELiteralList : public AETerminalExprT<AENode>
    {
    public:
        /// in_values must hold at least one literal (else SEInvalidArgumentException);
        /// in_isWide types character strings as SQL_WCHAR.
        AELiteralList(Support::SharedPtr<PSLiteralValues> in_values, bool in_isWide);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AELiteralList* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_LITERALLIST; }

        /// "AELiteralList: " with the number of literals.
        Support::talvo_wstring GetLogString() const override;

        /// Another literal list whose literals are IsEqual's, in the same order.
        bool IsEqual(const AENode* in_another) const override;

        size_t GetCount() const { return m_values->GetCount(); }

        /// Whether the candidate at in_index is NULL.
        bool IsNull(size_t in_index) const { return PS_LITERAL_NULL == m_values->GetKind(in_index); }

        /// Whether the candidate at in_index is a number under a minus sign.
        bool IsNegated(size_t in_index) const { return m_values->IsNegated(in_index); }

        /// The candidate at in_index as its own node, as a value list holds it: a literal, the
        /// negation of a literal typed as signed, or a NULL. A malformed text throws the
        /// literal's error.
        Support::AutoPtr<AEValueExpr> MakeValue(size_t in_index) const;

        /// The literal of the candidate at in_index, without its minus sign but typed as under
        /// it; a NULL throws SEInvalidArgumentException.
        Support::AutoPtr<AELiteral> MakeLiteral(size_t in_index) const;

        /// The list as a value list of its candidates' nodes, in order.
        Support::AutoPtr<AEValueList> MakeValueList() const;

    private:
        AELiteralList(const AELiteralList& in_other);

        Support::SharedPtr<PSLiteralValues> m_values;
        bool m_isWide;
    };
}
}
