#pragma once
// The candidates of an IN list whose every element is a literal, held as their kinds and texts
// (shared with the parse tree) instead of a literal node each. Each literal is made on request,
// typed and checked as a literal node of the list would be, and the list can become the value
// list of those nodes for the readers that need one node per candidate.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/Parser/PSLiteralValues.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AELiteral;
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

        /// The literal at in_index as its own node; a malformed text throws the literal's error.
        Support::AutoPtr<AELiteral> MakeLiteral(size_t in_index) const;

        /// The list as a value list of literal nodes, in order.
        Support::AutoPtr<AEValueList> MakeValueList() const;

    private:
        AELiteralList(const AELiteralList& in_other);

        Support::SharedPtr<PSLiteralValues> m_values;
        bool m_isWide;
    };
}
}
