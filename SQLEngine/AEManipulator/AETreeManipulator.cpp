#include "SQLEngine/AEManipulator/AETreeManipulator.h"

#include "SQLEngine/AEBuilder/AEQueryScope.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
    void AETreeManipulator::UpdateProxyColumns(AERelationalExpr& in_relation, AEQueryScope& in_queryScope)
    {
        for (AEProxyColumn* proxyCol : in_queryScope.GetProxyColumns())
        {
            TALVO_ASSERT(proxyCol->GetQueryScopeResolved().Get() == &in_queryScope);
            TALVO_ASSERT(SE_INVALID_COLUMN_NUMBER != proxyCol->GetColumnNum());
            proxyCol->SetRelationalExpr(&in_relation);
        }
    }
}
}
