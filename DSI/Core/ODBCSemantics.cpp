#include "DSI/Core/ODBCSemantics.h"

#include "DSI/Core/IConnection.h"
#include "DSI/Core/IStatement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
ODBCSemantics::ODBCSemantics()
{
}

ODBCSemantics::~ODBCSemantics()
{
}

talvo_wstring ODBCSemantics::GetFilterForNullCatalog(DSIMetadataTableID /*in_tableId*/, IStatement& in_statement)
{
    return in_statement.GetParentConnection()->GetProperty(DSI_CONN_CURRENT_CATALOG)->GetWStringValue();
}

void ODBCSemantics::OnRowLimitReached(IStatement& /*in_statement*/)
{
    TALVO_ASSERT_MSG(false, "OnRowLimitReached without a row limit");
}
}
}
