// What a native relational expression runs and describes is read from its algebra node, so
// these parts live with the materializer, which may read algebra trees.
#include "SQLEngine/ETree/Relational/ETNativeRelationalExpr.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/AETree/Relational/AENativeRelationalExpr.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtNativeResultSet.h"
#include "SQLEngine/DSIExt/DSIExtParameterValues.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
ETNativeRelationalExpr::ETNativeRelationalExpr(AENativeRelationalExpr& in_node,
                                               Support::AutoPtr<ETValueList> in_parameters)
    : m_parameters(std::move(in_parameters)),
      m_bookmarkSize(in_node.GetNativeResultSet()->GetBookmarkSize()),
      m_node(in_node)
{
    for (talvo_uint16 i = 0; i < in_node.GetColumnCount(); ++i)
    {
        m_expectedMetadata.push_back(nullptr);
    }
    if (m_parameters.IsNull() || (in_node.GetParamMetadata().size() != in_node.GetParamNames().size()))
    {
        SE_THROW_INVALID_ARG();
    }
}

void ETNativeRelationalExpr::Execute()
{
    TALVO_ASSERT_MSG(!m_parameters.IsNull(), "!m_params.IsNull()");
    const talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> paramMeta = m_node.GetParamMetadata();
    const std::vector<Support::talvo_wstring>& paramNames = m_node.GetParamNames();
    TALVO_ASSERT_MSG(paramMeta.size() == paramNames.size(), "paramMeta.size() == paramNames.size()");

    std::vector<DSIExtNamedInputParameterValue> values;
    values.reserve(paramNames.size());
    for (size_t i = 0; i < paramNames.size(); ++i)
    {
        values.emplace_back(paramNames[i], *paramMeta[i], m_parameters->GetValue(i));
    }
    m_result = m_node.GetNativeResultSet()->Execute(values);

    if (m_result.IsNull() || (m_result->GetBookmarkSize() != m_bookmarkSize) ||
        (nullptr == m_result->GetSelectColumns()) ||
        (m_result->GetSelectColumns()->GetColumnCount() < m_node.GetColumnCount()))
    {
        SE_THROW_LOGIC_ERROR();
    }
    const talvo_uint16 resultColumns = m_result->GetSelectColumns()->GetColumnCount();
    const std::vector<talvo_uint8>& needed = m_node.GetDataNeededColumns();
    for (size_t i = 0; i < needed.size(); ++i)
    {
        m_result->SetDataNeeded(static_cast<talvo_uint16>(i), (i < resultColumns) && (0 != needed[i]));
    }
}

DSI::IColumn* ETNativeRelationalExpr::GetColumn(talvo_uint16 in_column)
{
    return m_node.GetColumn(in_column);
}

talvo_uint16 ETNativeRelationalExpr::GetColumnCount()
{
    return m_node.GetColumnCount();
}

DSI::IColumn* ETNativeRelationalExpr::GetColumn(talvo_uint16 in_column) const
{
    return m_node.GetColumn(in_column);
}

talvo_uint16 ETNativeRelationalExpr::GetColumnCount() const
{
    return m_node.GetColumnCount();
}

void ETNativeRelationalExpr::LogColumns(Support::ILogger* in_log) const
{
    for (talvo_uint16 i = 0; i < m_node.GetColumnCount(); ++i)
    {
        m_node.GetColumn(i)->LogColumn(in_log);
    }
}

bool ETNativeRelationalExpr::UpdateColMetadata()
{
    std::vector<const Support::SqlTypeMetadata*> types;
    types.reserve(m_node.GetColumnCount());
    for (talvo_uint16 i = 0; i < m_node.GetColumnCount(); ++i)
    {
        types.push_back(m_node.GetColumn(i)->GetMetadata());
    }
    return m_node.GetNativeResultSet()->UpdateColumnMetadata(types.data(), types.size(), m_expectedMetadata);
}

}
}
