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
      m_topValue(std::move(in_topValue)),
      m_isPercent(in_isPercent)
{
    AttachValues(false);
}

AETopNSort::AETopNSort(Support::AutoPtr<AERelationalExpr> in_operand,
                       Support::SharedPtr<AEValueExpr> in_skipValue,
                       Support::SharedPtr<AEValueExpr> in_topValue,
                       Support::AutoPtr<std::vector<SESortSpec>> in_sortSpecs,
                       talvo_uint16 in_restrictedColCount)
    : AESort(std::move(in_operand), std::move(in_sortSpecs), in_restrictedColCount),
      m_skipValue(std::move(in_skipValue)),
      m_topValue(std::move(in_topValue)),
      m_isPercent(false)
{
    AttachValues(true);
}

AETopNSort::AETopNSort(const AETopNSort& in_other) : AESort(in_other), m_isPercent(in_other.m_isPercent)
{
    AECloneOperand(in_other.m_skipValue, m_skipValue, this);
    AECloneOperand(in_other.m_topValue, m_topValue, this);
}

AETopNSort::~AETopNSort()
{
    AEOperandOwnership<Support::SharedPtr<AEValueExpr>>::Dispose(m_topValue);
    AEOperandOwnership<Support::SharedPtr<AEValueExpr>>::Dispose(m_skipValue);
}

void AETopNSort::AttachValues(bool in_hasSkipForm)
{
    if (m_topValue.IsNull() || (in_hasSkipForm && m_skipValue.IsNull()))
    {
        SE_THROW_INVALID_ARG();
    }
    m_topValue->SetParent(this);
    if (in_hasSkipForm)
    {
        m_skipValue->SetParent(this);
    }
}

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
    return m_skipValue.IsNull() ? 2 : 3;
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
            return m_topValue.Get();
        case 2:
            if (!m_skipValue.IsNull())
            {
                return m_skipValue.Get();
            }
            break;
        default:
            break;
    }
    SE_THROW_INVALID_ARG();
}

bool AETopNSort::IsEqual(const AENode* in_another) const
{
    return AESort::IsEqual(in_another) && (m_isPercent == static_cast<const AETopNSort*>(in_another)->m_isPercent);
}
}
}
