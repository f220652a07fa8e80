#include "SQLEngine/ETree/Value/ETValueList.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
void ETValueList::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitValueList(this);
}

Support::talvo_wstring ETValueList::GetLogString() const
{
    return Support::talvo_wstring(L"ETValueList");
}

void ETValueList::Open()
{
    OpenNodes();
}

void ETValueList::Close()
{
    CloseNodes();
}

bool ETValueList::IsOpen()
{
    for (const Support::SharedPtr<ETValueExpr>& node : m_nodes)
    {
        if (!node->IsOpen())
        {
            return false;
        }
    }
    return true;
}

bool ETValueList::IsOpen(short in_index)
{
    return GetValue(static_cast<size_t>(in_index))->IsOpen();
}

void ETValueList::Reset()
{
    for (const Support::SharedPtr<ETValueExpr>& node : m_nodes)
    {
        node->Reset();
    }
}

ETValueExpr* ETValueList::GetValue(size_t in_index)
{
    TALVO_ASSERT(in_index < m_nodes.size());
    return m_nodes[in_index].Get();
}

bool ETValueList::RetrieveData(size_t in_index, Support::DataRequest& io_request)
{
    return GetValue(in_index)->RetrieveData(io_request);
}

bool ETValueList::MarkCell(size_t in_index)
{
    return GetValue(in_index)->MarkCell();
}

void ETValueList::UpdateItems()
{
    for (const Support::SharedPtr<ETValueExpr>& node : m_nodes)
    {
        node->Update();
    }
}
}
}
