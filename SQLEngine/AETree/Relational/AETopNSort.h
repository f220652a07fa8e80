#pragma once
// A sort that keeps only its first rows: TOP n, TOP n PERCENT, or a row limit after rows skipped.
// Child 0 is the operand, child 1 the top value, child 2 the skip value when there is one.

#include "SQLEngine/AETree/Relational/AERowLimit.h"
#include "SQLEngine/AETree/Relational/AESort.h"

namespace Talvo
{
namespace SQLEngine
{
    class AETopNSort : public AESort, public AERowLimit
    {
    public:
        /// Without a skip value. The operand, keys and count as for AESort; a null top value throws
        /// SEInvalidArgumentException.
        AETopNSort(Support::AutoPtr<AERelationalExpr> in_operand,
                   Support::SharedPtr<AEValueExpr> in_topValue,
                   bool in_isPercent,
                   Support::AutoPtr<std::vector<SESortSpec>> in_sortSpecs,
                   talvo_uint16 in_restrictedColCount);

        /// Rows skipped, then a count that is no percentage; a null skip or top value throws
        /// SEInvalidArgumentException.
        AETopNSort(Support::AutoPtr<AERelationalExpr> in_operand,
                   Support::SharedPtr<AEValueExpr> in_skipValue,
                   Support::SharedPtr<AEValueExpr> in_topValue,
                   Support::AutoPtr<std::vector<SESortSpec>> in_sortSpecs,
                   talvo_uint16 in_restrictedColCount);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AETopNSort* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_TOPNSORT; }

        Support::talvo_wstring GetLogString() const override;

        /// 3 with a skip value, else 2.
        size_t GetChildCount() const override;

        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        AETopNSort* GetAsTopNSort() override { return this; }
        const AETopNSort* GetAsTopNSort() const override { return this; }

        /// The sort's attributes and the same percent flag.
        bool IsEqual(const AENode* in_another) const override;

    private:
        AETopNSort(const AETopNSort& in_other);

        AENode* ChildAt(size_t in_index) const;
    };
}
}
