/*
 * Walks the clauses of a SET list for two purposes: to type DEFAULT values from their columns, and
 * to refuse a list that assigns one column twice. Typing is started by the owning statement, while
 * the duplicate check runs as part of node validation.
 */
#include "SQLEngine/AETree/Statement/AESetClauseList.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Statement/AETargetTypes.h"

#include <set>

namespace Talvo
{
namespace SQLEngine
{
void AESetClauseList::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSetClauseList(this);
}

AESetClauseList* AESetClauseList::Clone() const
{
    return new AESetClauseList(*this);
}

Support::talvo_wstring AESetClauseList::GetLogString() const
{
    return Support::talvo_wstring(L"AESetClauseList");
}

void AESetClauseList::SetDefaultTargets()
{
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        AENode* setClause = GetChild(i);
        TALVO_ASSERT(setClause);
        TALVO_ASSERT(2 == setClause->GetChildCount());
        AESetClause& clause = *setClause->GetAsSetClause();
        // The answer is ignored on purpose, since values other than DEFAULT need nothing here.
        AESetDefaultTarget(*clause.GetRightOperand(), *clause.GetLeftOperand()->GetMetadata());
    }
}

void AESetClauseList::ValidateNode()
{
    // A list without a parent is checked like that of an UPDATE.
    if ((nullptr != GetParent()) && (AE_NT_STMT_MERGE == GetParent()->GetNodeType()))
    {
        return;
    }
    TALVO_ASSERT(0 != GetChildCount());
    std::set<Support::talvo_wstring> names;
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        Support::talvo_wstring name;
        GetChild(i)->GetAsSetClause()->GetLeftOperand()->GetName(name);
        // The insertion fails when the name is already there: for SET a = 1, b = 2, a = 3 the
        // third clause raises the error, naming a.
        if (!names.insert(name).second)
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_DUPLICATED_UPDATE_COL_NAME), {name}));
        }
    }
}
}
}
