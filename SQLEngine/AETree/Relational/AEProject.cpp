#include "SQLEngine/AETree/Relational/AEProject.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"

namespace Talvo
{
namespace SQLEngine
{
AEProject::AEProject(Support::AutoPtr<AERelationalExpr> in_operand, Support::AutoPtr<AEValueList> in_projectionList)
    : AEUnaryRelationalExpr(std::move(in_operand)), m_projectionList(std::move(in_projectionList))
{
    if (m_projectionList.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    m_projectionList->SetParent(this);
}

AEProject::AEProject(const AEProject& in_other) : AEUnaryRelationalExpr(in_other)
{
    AECloneOperand(in_other.m_projectionList, m_projectionList, this);
}

AEProject::~AEProject()
{
    AEOperandOwnership<Support::AutoPtr<AEValueList>>::Dispose(m_projectionList);
}

void AEProject::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitProject(this);
}

AEProject* AEProject::Clone() const
{
    return new AEProject(*this);
}

Support::talvo_wstring AEProject::GetLogString() const
{
    return Support::talvo_wstring(L"AEProject");
}

size_t AEProject::GetChildCount() const
{
    return 2;
}

AENode* AEProject::GetChild(size_t in_index)
{
    return ChildAt(in_index);
}

const AENode* AEProject::GetChild(size_t in_index) const
{
    return ChildAt(in_index);
}

AENode* AEProject::ChildAt(size_t in_index) const
{
    switch (in_index)
    {
        case 0:
            return GetOperand();
        case 1:
            return m_projectionList.Get();
        default:
            SE_THROW_INVALID_ARG();
    }
}

void AEProject::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    out_dependencies.push_back(m_projectionList.Get());
}

talvo_uint16 AEProject::GetColumnCount() const
{
    return m_projectionList->GetColumnCount();
}

void AEProject::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    if (in_column >= GetColumnCount())
    {
        SE_THROW_INVALID_ARG();
    }
    AEValueExpr* value = m_projectionList->GetChild(in_column)->GetAsValueExpr();
    while (AE_NT_VX_RENAME == value->GetNodeType())
    {
        value = static_cast<AERename*>(value)->GetOperand();
    }
    if (AE_NT_VX_COLUMN == value->GetNodeType())
    {
        AEColumn* column = value->GetAsColumn();
        // A join below may have renumbered the reference in its own columns.
        column->GetNamedRelationalExpr()->SetDataNeeded(column->GetColumnNumInNamedRelation(), in_isNeeded);
    }
}

DSI::IColumn* AEProject::GetColumn(talvo_uint16 in_column)
{
    if (in_column >= GetColumnCount())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_projectionList->GetColumn(in_column);
}

const DSIExtIndexMetadataList* AEProject::GetIndexes() const
{
    TALVO_ASSERT(GetOperand());
    return GetOperand()->GetIndexes();
}
}
}
