// A native query's operator reads its algebra node through this.
#include "SQLEngine/Materializer/ETNativeNodeQuery.h"

#include "SQLEngine/AETree/Relational/AENativeRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
Support::SharedPtr<DSIExtNativeResultSet> ETNativeNodeQuery::GetNativeResultSet() const
{
    return m_node.GetNativeResultSet();
}

talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> ETNativeNodeQuery::GetParamMetadata() const
{
    return m_node.GetParamMetadata();
}

const std::vector<Support::talvo_wstring>& ETNativeNodeQuery::GetParamNames() const
{
    return m_node.GetParamNames();
}

const std::vector<talvo_uint8>& ETNativeNodeQuery::GetDataNeededColumns() const
{
    return m_node.GetDataNeededColumns();
}

talvo_uint16 ETNativeNodeQuery::GetColumnCount() const
{
    return m_node.GetColumnCount();
}

DSI::IColumn* ETNativeNodeQuery::GetColumn(talvo_uint16 in_column) const
{
    return m_node.GetColumn(in_column);
}
}
}
