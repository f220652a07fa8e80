/*
 * Sends a single assignment and the whole SET list to separate visitor methods; the list does not
 * itself pass the visitor on to its clauses.
 */
#include "SQLEngine/ETree/Statement/ETSetClause.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETSetClause::~ETSetClause() {}

void ETSetClause::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSetClause(this);
}

ETSetClauseList::~ETSetClauseList() {}

void ETSetClauseList::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSetClauseList(this);
}
}
}
