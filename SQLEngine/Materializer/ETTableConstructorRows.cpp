// The rows of a table-value constructor are materialized from their algebra values, so this part
// of the operator lives with the materializer, which may read algebra trees.
#include "SQLEngine/ETree/Relational/ETTableConstructor.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"

namespace Talvo
{
namespace SQLEngine
{
void ETTableConstructor::AddRow(AEValueList& in_row, ETMaterializer& in_materializer)
{
    TALVO_ASSERT(in_row.GetChildCount() == m_numColumns);
    for (talvo_uint16 column = 0; column < m_numColumns; ++column)
    {
        AEValueExpr* value = static_cast<AEValueExpr*>(in_row.GetChild(column));
        Support::SharedPtr<ETValueExpr> built = in_materializer.MaterializeValueExpr(value);
        const ETNodeType type = built->GetNodeType();
        if ((ET_NT_DEFAULT != type) && (ET_NT_NULL != type))
        {
            ETMaterializerUtils::AddConversionNode(value, *m_columns->GetColumn(column)->GetMetadata(), built,
                                                   in_materializer.GetExecutorContext()->GetWarningListener(), false,
                                                   in_materializer.GetConnection());
        }
        m_operand->AppendNode(built);
    }
}
}
}
