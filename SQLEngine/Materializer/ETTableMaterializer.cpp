#include "SQLEngine/Materializer/ETTableMaterializer.h"

#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/ETree/Relational/ETTable.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "SQLEngine/Materializer/ETNotBuiltYet.h"
#include "Support/Exceptions/AssertHelpers.h"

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
    DSIExtDataEngineContext* context = m_materializer->GetExecutorContext()->GetDataEngineContext();
    if (context->IsPropertyExactlyY(DSIEXT_DATAENGINE_USE_DSII_INDEXES))
    {
        ETThrowNotBuiltYet("AttemptPushDown");
    }
    if (context->IsPropertyExactlyY(DSIEXT_DATAENGINE_USE_RESULT_CACHE) && in_table.CanUseCache())
    {
        ETThrowNotBuiltYet("ETCachedTable");
    }
    Support::AutoPtr<ETRelationalExpr> scan(new ETTable(in_table.GetTable(), in_table.IsOuterJoinExpr()));
    in_table.SetMaterializedExpr(scan.Get());
    return scan.Detach();
}
}
}
