#include "SQLEngine/AETree/Statement/AECloneValidator.h"

#include "SQLEngine/AEBuilder/AEInvalidAetException.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AECommonTableExpr.h"
#include "SQLEngine/Core/SESqlEngineException.h"

#include <map>

namespace Talvo
{
namespace SQLEngine
{
void AECloneValidator::Validate(AENode* io_node)
{
    TALVO_ASSERT(io_node);
    // A clause precedes, in pre-order, every reference that may use it: the scope's query and
    // the clause's later entries come after it.
    std::map<AEWithClause*, AEWithClause*> withClauseCopies;
    for (AETreeWalker walker(io_node); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (AE_NT_WITH_CLAUSE == node->GetNodeType())
        {
            AEWithClause* copy = node->GetAsWithClause();
            AEWithClause* origin = copy->GetOrigin();
            if (nullptr == origin)
            {
                SE_THROW_INVALID_ARG();
            }
            TALVO_ASSERT(withClauseCopies.end() == withClauseCopies.find(origin));
            withClauseCopies.emplace(origin, copy);
        }
        else if (AE_NT_RX_COMMON_TABLE_EXPR == node->GetNodeType())
        {
            AECommonTableExpr* reference = static_cast<AECommonTableExpr*>(node);
            AEWithClause* clause = reference->GetCTERef().m_withClause;
            if (nullptr == clause)
            {
                AE_THROW_INVALID_AET();
            }
            const auto found = withClauseCopies.find(clause);
            if (withClauseCopies.end() != found)
            {
                reference->SetWithClause(found->second);
            }
            else if (m_isStrict)
            {
                SE_THROW_LOGIC_ERROR();
            }
        }
    }
}
}
}
