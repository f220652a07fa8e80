#include "SQLEngine/AEManipulator/AETreeSearcher.h"

#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
    bool AETreeSearcher::IsRelationReferencedInSubTree(AERelationalExpr* in_relationalExpr, AENode* in_subtree)
    {
        TALVO_ASSERT(in_relationalExpr);
        TALVO_ASSERT(in_subtree);
        AETreeWalker walker(in_subtree);
        while (walker.HasMore())
        {
            AENode* node = walker.GetNext();
            switch (node->GetNodeType())
            {
                case AE_NT_VX_COLUMN:
                    if (node->GetAsValueExpr()->GetAsColumn()->GetNamedRelationalExpr() == in_relationalExpr)
                    {
                        return true;
                    }
                    break;
                case AE_NT_VX_PROXY_COLUMN:
                    if (node->GetAsValueExpr()->GetAsProxyColumn()->GetRelationalExpr() == in_relationalExpr)
                    {
                        return true;
                    }
                    break;
                default:
                    break;
            }
        }
        return false;
    }
}
}
