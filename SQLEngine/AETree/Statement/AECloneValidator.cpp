#include "SQLEngine/AETree/Statement/AECloneValidator.h"

#include "SQLEngine/AEBuilder/AEInvalidAetException.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AECommonTableExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"

#include <map>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    /// Maps each copied node of one kind to its source.
    template <typename NodeT>
    void Record(NodeT* in_copy, std::map<NodeT*, NodeT*>& io_copies)
    {
        NodeT* origin = in_copy->GetOrigin();
        if (nullptr == origin)
        {
            SE_THROW_INVALID_ARG();
        }
        TALVO_ASSERT(io_copies.end() == io_copies.find(origin));
        io_copies.emplace(origin, in_copy);
    }

    /// The copy of in_source; null when the copy holds none, which strict mode refuses.
    template <typename NodeT>
    NodeT* CopyOf(NodeT* in_source, const std::map<NodeT*, NodeT*>& in_copies, bool in_isStrict)
    {
        const auto found = in_copies.find(in_source);
        if (in_copies.end() != found)
        {
            TALVO_ASSERT(found->second->GetOrigin() == in_source);
            return found->second;
        }
        if (in_isStrict)
        {
            SE_THROW_LOGIC_ERROR();
        }
        return nullptr;
    }
}

void AECloneValidator::Validate(AENode* io_node)
{
    TALVO_ASSERT(io_node);
    // Every copy is recorded before any reference moves, so the order in which a tree holds
    // references and what they refer to plays no part.
    std::map<AERelationalExpr*, AERelationalExpr*> relationCopies;
    std::map<AEWithClause*, AEWithClause*> withClauseCopies;
    for (AETreeWalker walker(io_node); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (node->IsRelationalExpr())
        {
            Record(node->GetAsRelationalExpr(), relationCopies);
        }
        else if (AE_NT_WITH_CLAUSE == node->GetNodeType())
        {
            Record(node->GetAsWithClause(), withClauseCopies);
        }
    }
    for (AETreeWalker walker(io_node); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        switch (node->GetNodeType())
        {
            case AE_NT_VX_COLUMN:
            {
                AEColumn* column = node->GetAsValueExpr()->GetAsColumn();
                AENamedRelationalExpr* relation = column->GetNamedRelationalExpr();
                if (nullptr == relation)
                {
                    AE_THROW_INVALID_AET();
                }
                AERelationalExpr* copy = CopyOf<AERelationalExpr>(relation, relationCopies, m_isStrict);
                if (nullptr != copy)
                {
                    TALVO_ASSERT(copy->IsNamed());
                    column->SetNamedRelationalExpr(copy->GetAsNamedRelationalExpr());
                }
                break;
            }
            case AE_NT_VX_PROXY_COLUMN:
            {
                AEProxyColumn* proxy = node->GetAsValueExpr()->GetAsProxyColumn();
                if (nullptr == proxy->GetRelationalExpr())
                {
                    AE_THROW_INVALID_AET();
                }
                AERelationalExpr* copy = CopyOf(proxy->GetRelationalExpr(), relationCopies, m_isStrict);
                if (nullptr != copy)
                {
                    proxy->SetRelationalExpr(copy);
                }
                break;
            }
            case AE_NT_RX_COMMON_TABLE_EXPR:
            {
                AECommonTableExpr* reference = static_cast<AECommonTableExpr*>(node);
                AEWithClause* clause = reference->GetCTERef().m_withClause;
                if (nullptr == clause)
                {
                    AE_THROW_INVALID_AET();
                }
                AEWithClause* copy = CopyOf(clause, withClauseCopies, m_isStrict);
                if (nullptr != copy)
                {
                    reference->SetWithClause(copy);
                }
                break;
            }
            default:
                break;
        }
    }
}
}
}
