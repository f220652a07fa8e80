#include "SQLEngine/ETree/Value/ETUnpivotGroupDefinition.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
ETUnpivotGroupDefinition::ETUnpivotGroupDefinition(std::vector<talvo_uint16> in_operandColumns,
                                                   const std::vector<Support::talvo_wstring>& in_columnNames,
                                                   Support::AutoPtr<ETValueList> in_nameValues)
    : m_operandColumns(std::move(in_operandColumns)), m_nameValues(std::move(in_nameValues))
{
    MakeGroupName(in_columnNames);
}

void ETUnpivotGroupDefinition::MakeGroupName(const std::vector<Support::talvo_wstring>& in_columnNames)
{
    if (!m_nameValues.IsNull())
    {
        return;
    }
    for (size_t i = 0; i < in_columnNames.size(); ++i)
    {
        if (0 != i)
        {
            m_groupName += Support::talvo_wstring(L"_");
        }
        m_groupName += in_columnNames[i];
    }
}

void ETUnpivotGroupDefinition::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitUnpivotGroupDefinition(this);
}

Support::talvo_wstring ETUnpivotGroupDefinition::GetLogString() const
{
    return Support::talvo_wstring(L"ETUnpivotGroupDefinition");
}

ETNode* ETUnpivotGroupDefinition::GetChild(size_t in_index)
{
    if (m_nameValues.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_nameValues->GetChild(in_index);
}

void ETUnpivotGroupDefinition::Open()
{
    if (!m_nameValues.IsNull())
    {
        m_nameValues->Open();
    }
}

void ETUnpivotGroupDefinition::Close()
{
    if (!m_nameValues.IsNull())
    {
        m_nameValues->Close();
    }
}

bool ETUnpivotGroupDefinition::IsOpen()
{
    return m_nameValues.IsNull() || m_nameValues->IsOpen();
}

void ETUnpivotGroupDefinition::Reset()
{
    if (!m_nameValues.IsNull())
    {
        m_nameValues->Reset();
    }
}

talvo_uint16 ETUnpivotGroupDefinition::GetOperandColumnNum(talvo_uint16 in_index) const
{
    TALVO_ASSERT_MSG(in_index < m_operandColumns.size(), "in_index < m_operandColumns.size()");
    return m_operandColumns[in_index];
}

bool ETUnpivotGroupDefinition::RetrieveData(talvo_uint16 in_index, Support::DataRequest& io_request)
{
    if (m_nameValues.IsNull())
    {
        return SatisfyWith(io_request, m_groupName);
    }
    TALVO_ASSERT_MSG(in_index < m_nameValues->GetChildCount(), "in_index < m_nameValues->GetChildCount()");
    return m_nameValues->RetrieveData(in_index, io_request);
}

void ETUnpivotGroupDefinitionList::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitUnpivotGroupDefinitionList(this);
}

Support::talvo_wstring ETUnpivotGroupDefinitionList::GetLogString() const
{
    return Support::talvo_wstring(L"ETUnpivotGroupDefinitionList");
}

bool ETUnpivotGroupDefinitionList::IsOpen()
{
    for (const Support::SharedPtr<ETUnpivotGroupDefinition>& node : m_nodes)
    {
        if (!node->IsOpen())
        {
            return false;
        }
    }
    return true;
}

void ETUnpivotGroupDefinitionList::Reset()
{
    for (const Support::SharedPtr<ETUnpivotGroupDefinition>& node : m_nodes)
    {
        node->Reset();
    }
}

ETUnpivotGroupDefinition* ETUnpivotGroupDefinitionList::GetDefinition(size_t in_index)
{
    TALVO_ASSERT_MSG(in_index < m_nodes.size(), "in_index < m_nodes.size()");
    return m_nodes[in_index].Get();
}
}
}
