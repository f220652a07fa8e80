#include "SQLEngine/ETree/Relational/ETProject.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/Exceptions/NumberCast.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The column count before the list is taken over, so a list too long is refused whole.
    talvo_uint16 ProjectedColumnCount(const Support::AutoPtr<ETValueList>& in_list)
    {
        if (in_list.IsNull())
        {
            SE_THROW_INVALID_ARG();
        }
        return Support::talvo_number_cast<talvo_uint16>(static_cast<unsigned long>(in_list->GetChildCount()));
    }
}

ETProject::ETProject(Support::AutoPtr<ETRelationalExpr> in_operand, Support::AutoPtr<ETValueList> in_projectionList,
                     DSI::IColumns& in_columns)
    : ETBinaryLeftRelationalExpr(std::move(in_operand), std::move(in_projectionList)),
      m_columns(in_columns),
      m_columnCount(ProjectedColumnCount(m_rightOperand))
{
}

void ETProject::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitProject(this);
}

Support::talvo_wstring ETProject::GetLogString() const
{
    return Support::talvo_wstring(L"ETProject");
}

void ETProject::Open(const Context& in_context)
{
    m_rightOperand->Open();
    try
    {
        m_leftOperand->Open(in_context);
    }
    catch (...)
    {
        m_rightOperand->Close();
        throw;
    }
}

void ETProject::Close()
{
    if (m_leftOperand->IsOpen())
    {
        m_leftOperand->Close();
        m_rightOperand->Close();
    }
}

void ETProject::Reset()
{
    TALVO_ASSERT(IsOpen());
    m_rightOperand->Reset();
    m_leftOperand->Reset();
}

DSI::IColumn* ETProject::GetColumn(talvo_uint16 in_column)
{
    return m_columns.GetColumn(in_column);
}

DSI::IColumns* ETProject::GetColumns()
{
    return &m_columns;
}
}
}
