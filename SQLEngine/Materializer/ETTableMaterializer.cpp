#include "SQLEngine/Materializer/ETTableMaterializer.h"

#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/ETree/Relational/ETCachedTable.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "SQLEngine/Materializer/ETNotBuiltYet.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"

namespace Talvo
{
namespace SQLEngine
{
ETTableMaterializer::ETTableMaterializer(ETMaterializer* in_materializer) : m_materializer(in_materializer)
{
    TALVO_ASSERT(in_materializer);
}

ETRelationalExpr* ETTableMaterializer::Materialize(AETable& in_table, IPushDownContainer*)
{
    DSIExtExecutorContext* executorContext = m_materializer->GetExecutorContext();
    DSIExtDataEngineContext* context = executorContext->GetDataEngineContext();
    if (context->IsPropertyExactlyY(DSIEXT_DATAENGINE_USE_DSII_INDEXES))
    {
        ETThrowNotBuiltYet("AttemptPushDown");
    }
    Support::AutoPtr<ETRelationalExpr> scan;
    if (context->IsPropertyExactlyY(DSIEXT_DATAENGINE_USE_RESULT_CACHE) && in_table.CanUseCache())
    {
        const bool compress = 0 != context->GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS)->GetUInt16Value();
        scan.Attach(new ETCachedTable(*executorContext, in_table.GetTable(), compress, in_table.IsOuterJoinExpr()));
    }
    else
    {
        scan.Attach(new ETTable(in_table.GetTable(), in_table.IsOuterJoinExpr()));
    }
    in_table.SetMaterializedExpr(scan.Get());
    return scan.Detach();
}
}
}
