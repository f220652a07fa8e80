#pragma once
// ORDER BY: the operand's rows ordered by a list of keys. A restricted column count hides the
// operand's trailing columns that exist only to be sorted on.

#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"
#include "SQLEngine/Core/SESortSpec.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AESort : public AEUnaryRelationalExpr
    {
    public:
        /// in_restrictedColCount is the number of leading operand columns the sort shows, 0 for
        /// all. A null operand or key list throws SEInvalidArgumentException, a count above the
        /// operand's an assertion error, a key outside the operand's columns
        /// SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE; the node then destroys what it was given.
        AESort(Support::AutoPtr<AERelationalExpr> in_operand,
               Support::AutoPtr<std::vector<SESortSpec>> in_sortSpecs,
               talvo_uint16 in_restrictedColCount);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AESort* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_SORT; }

        Support::talvo_wstring GetLogString() const override;

        /// The restricted column count, or the operand's when there is none.
        talvo_uint16 GetColumnCount() const override;

        /// The operand's column; a sort never renumbers. Past the count throws
        /// SEInvalidArgumentException.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        AESort* GetAsSort() override { return this; }
        const AESort* GetAsSort() const override { return this; }

        /// Owned by the node.
        const std::vector<SESortSpec>& GetSortSpecs() const { return *m_sortSpecs; }

        /// The same node type, keys and restricted column count.
        bool IsEqual(const AENode* in_another) const override;

    protected:
        AESort(const AESort& in_other);

    private:
        Support::AutoPtr<std::vector<SESortSpec>> m_sortSpecs;
        talvo_uint16 m_restrictedColCount;
    };
}
}
