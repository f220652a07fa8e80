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
    size_t opened = 0;
    try
    {
        for (; opened < m_nodes.size(); ++opened)
        {
            m_nodes[opened]->Open();
        }
    }
    catch (...)
    {
        for (size_t i = 0; i < opened; ++i)
        {
            m_nodes[i]->Close();
        }
        throw;
    }
}

void ETValueList::Close()
{
    for (const Support::SharedPtr<ETValueExpr>& node : m_nodes)
    {
        if (node->IsOpen())
        {
            node->Close();
        }
    }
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
