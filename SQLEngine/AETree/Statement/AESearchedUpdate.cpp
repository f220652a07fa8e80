/*
 * Adds to the shared SET statement only what is particular to UPDATE: visitor dispatch, cloning,
 * log name and reported kind.
 */
#include "SQLEngine/AETree/Statement/AESearchedUpdate.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Statement/AETargetTypes.h"

namespace Talvo
{
namespace SQLEngine
{
AESearchedUpdate::AESearchedUpdate(Support::AutoPtr<AETable> in_table, Support::AutoPtr<AESetClauseList> in_setClauses,
                                   Support::AutoPtr<AEBooleanExpr> in_condition)
    : AESearchedSetStatement(std::move(in_table), std::move(in_setClauses), std::move(in_condition))
{
}

void AESearchedUpdate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSearchedUpdate(this);
}

AESearchedUpdate* AESearchedUpdate::Clone() const
{
    // The copy has to be validated before its DEFAULT values are typed: validation moves its
    // columns to the copied table, and a DEFAULT refers to column metadata that must outlive it.
    return AEValidatedTargetClone(new AESearchedUpdate(*this));
}

Support::talvo_wstring AESearchedUpdate::GetLogString() const
{
    return Support::talvo_wstring(L"AESearchedUpdate");
}

const DSI::ExecutedSQLInfo& AESearchedUpdate::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::UPDATE_WHERE;
}
}
}
