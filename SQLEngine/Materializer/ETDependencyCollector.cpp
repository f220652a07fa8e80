// Walks an algebra subtree for what a caching execution node depends on.
#include "SQLEngine/Materializer/ETDependencyCollector.h"
#include "SQLEngine/Materializer/ETExecutionHandles.h"

#include "SQLEngine/AETree/AENodeType.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Value/ETParameter.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Collects into the algebra pair or the execution pair, whichever is given.
    void WalkDependencies(AENode* in_node, AERelationalExpr* in_self,
                          std::set<AERelationalExpr*>* out_aeRelations, std::set<AEParameter*>* out_aeParameters,
                          std::set<ETRelationalExpr*>* out_etRelations, std::set<ETParameter*>* out_etParam)
    {
        // One complete pair must be given. The mode is then read from out_aeRelations alone, so if
        // both pairs were passed, only the algebra sets would be filled.
        TALVO_ASSERT((out_aeParameters && out_aeRelations) || (out_etRelations && out_etParam));
        const bool isAlgebraMode = (nullptr != out_aeRelations);
        for (AETreeWalker walker(in_node); walker.HasMore();)
        {
            AENode* currNode = walker.GetNext();
            TALVO_ASSERT(currNode);
            // Columns, proxy columns and parameters are the nodes that carry a dependency. Other
            // nodes add nothing themselves, but the walk still goes on past them.
            switch (currNode->GetNodeType())
            {
            case AE_NT_VX_PROXY_COLUMN:
            {
                AEProxyColumn* proxy = static_cast<AEProxyColumn*>(currNode);
                AERelationalExpr* relation = proxy->GetRelationalExpr();
                // A reference to in_self is not an outside input, so it is left out. The break
                // leaves only the switch, and the walk continues with the next node.
                if (relation == in_self)
                {
                    break;
                }
                if (isAlgebraMode)
                {
                    out_aeRelations->insert(relation);
                    break;
                }
                // The execution relation recorded on the proxy itself takes precedence. The one
                // recorded on its algebra relation is the fallback, used only when the proxy has
                // none.
                ETRelationalExpr* expr = ETRelationOf(proxy->GetMaterializedRelationalExpr());
                if ((nullptr == expr) && (nullptr != relation))
                {
                    expr = ETRelationOf(relation->GetMaterializedExpr());
                }
                TALVO_ASSERT(expr);
                out_etRelations->insert(expr);
                break;
            }
            case AE_NT_VX_COLUMN:
            {
                AEColumn* column = static_cast<AEColumn*>(currNode);
                AENamedRelationalExpr* relation = column->GetNamedRelationalExpr();
                if (relation == in_self)
                {
                    break;
                }
                if (isAlgebraMode)
                {
                    // The set is keyed by the relation's address, so two columns A and B of the
                    // same relation node leave a single entry.
                    out_aeRelations->insert(relation);
                    break;
                }
                ETRelationalExpr* expr = ETRelationOf(column->GetMaterializedRelationalExpr());
                if ((nullptr == expr) && (nullptr != relation))
                {
                    expr = ETRelationOf(relation->GetMaterializedExpr());
                }
                // Null here means that neither the column nor its relation has been materialized,
                // so the collection ran too early.
                TALVO_ASSERT(expr);
                out_etRelations->insert(expr);
                break;
            }
            case AE_NT_VX_PARAMETER:
            {
                AEParameter* parameter = static_cast<AEParameter*>(currNode);
                if (isAlgebraMode)
                {
                    out_aeParameters->insert(parameter);
                    break;
                }
                ETValueExpr* materialized = ETValueOf(parameter->GetMaterializedValueExpr());
                // The materialized form is held as a general value, while the set takes
                // parameters, hence the narrowing. A parameter not yet materialized gives null and
                // is stopped by the assertion.
                ETParameter* etParam = (nullptr == materialized) ? nullptr : materialized->GetAsParameter();
                TALVO_ASSERT(etParam);
                out_etParam->insert(etParam);
                break;
            }
            default:
                break;
            }
        }
    }
}

void ETDependencyCollector::ExtractDependencies(AENode* in_node, AERelationalExpr* in_self,
                                                std::set<AERelationalExpr*>& io_relations,
                                                std::set<AEParameter*>& io_parameters)
{
    // The null execution pair selects algebra mode, which never looks at materialized forms, so
    // this also works on a subtree that has not been materialized.
    WalkDependencies(in_node, in_self, &io_relations, &io_parameters, nullptr, nullptr);
}

void ETDependencyCollector::CollectDependencies(AENode* in_node, AERelationalExpr* in_self,
                                                ETCacheDependencies& io_dependencies)
{
    // The null algebra pair selects execution mode. Entries are added to what io_dependencies
    // already holds, so several subtrees can be collected into one object.
    WalkDependencies(in_node, in_self, nullptr, nullptr, &io_dependencies.m_relations,
                     &io_dependencies.m_parameters);
}

void ETDependencyCollector::RegisterDependencies(ETCacheInvalidationListener& io_listener,
                                                 AENode* in_node, AERelationalExpr* in_self)
{
    // Everything is gathered in a local object first, so the listener gets one call with each
    // relation and parameter once, however often the subtree mentions them.
    ETCacheDependencies dependencies;
    CollectDependencies(in_node, in_self, dependencies);
    io_listener.RegisterDependencies(dependencies);
}
}
}
