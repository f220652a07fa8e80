#include "SQLEngine/AETree/Relational/AETopNSort.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AETopNSort::AETopNSort(Support::AutoPtr<AERelationalExpr> in_operand,
                       Support::SharedPtr<AEValueExpr> in_topValue,
                       bool in_isPercent,
                       Support::AutoPtr<std::vector<SESortSpec>> in_sortSpecs,
                       talvo_uint16 in_restrictedColCount)
    : AESort(std::move(in_operand), std::move(in_sortSpecs), in_restrictedColCount),
      AERowLimit(this, std::move(in_topValue), in_isPercent)
{
}

AETopNSort::AETopNSort(Support::AutoPtr<AERelationalExpr> in_operand,
                       Support::SharedPtr<AEValueExpr> in_skipValue,
                       Support::SharedPtr<AEValueExpr> in_topValue,
                       Support::AutoPtr<std::vector<SESortSpec>> in_sortSpecs,
                       talvo_uint16 in_restrictedColCount)
    : AESort(std::move(in_operand), std::move(in_sortSpecs), in_restrictedColCount),
      AERowLimit(this, std::move(in_skipValue), std::move(in_topValue))
{
}

AETopNSort::AETopNSort(const AETopNSort& in_other) : AESort(in_other), AERowLimit(this, in_other) {}

void AETopNSort::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitTopNSort(this);
}

AETopNSort* AETopNSort::Clone() const
{
    return new AETopNSort(*this);
}

Support::talvo_wstring AETopNSort::GetLogString() const
{
    return Support::talvo_wstring(L"AETopNSort");
}

size_t AETopNSort::GetChildCount() const
{
    return (nullptr == GetSkipValueExpr()) ? 2 : 3;
}

AENode* AETopNSort::GetChild(size_t in_index)
{
    return ChildAt(in_index);
}

const AENode* AETopNSort::GetChild(size_t in_index) const
{
    return ChildAt(in_index);
}

AENode* AETopNSort::ChildAt(size_t in_index) const
{
    switch (in_index)
    {
        case 0:
            return GetOperand();
        case 1:
            return GetTopValueExpr();
        case 2:
            if (nullptr != GetSkipValueExpr())
            {
                return GetSkipValueExpr();
            }
            break;
        default:
            break;
    }
    SE_THROW_INVALID_ARG();
}

bool AETopNSort::IsEqual(const AENode* in_another) const
{
    return AESort::IsEqual(in_another) && (IsPercent() == static_cast<const AETopNSort*>(in_another)->IsPercent());
}
}
}
