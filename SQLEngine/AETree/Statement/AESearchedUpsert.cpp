/*
 * Adds to the shared SET statement the UPSERT-specific visitor dispatch, cloning, log name and
 * reported kind.
 */
#include "SQLEngine/AETree/Statement/AESearchedUpsert.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Statement/AETargetTypes.h"

namespace Talvo
{
namespace SQLEngine
{
AESearchedUpsert::AESearchedUpsert(Support::AutoPtr<AETable> in_table, Support::AutoPtr<AESetClauseList> in_setClauses,
                                   Support::AutoPtr<AEBooleanExpr> in_condition)
    : AESearchedSetStatement(std::move(in_table), std::move(in_setClauses), std::move(in_condition))
{
}

void AESearchedUpsert::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSearchedUpsert(this);
}

AESearchedUpsert* AESearchedUpsert::Clone() const
{
    // The helper owns the raw copy at once, so a throw while validating does not leak it. Inside a
    // larger copy the work may be put off until that whole tree exists, so the result may not be
    // validated yet on return.
    return AEValidatedTargetClone(new AESearchedUpsert(*this));
}

Support::talvo_wstring AESearchedUpsert::GetLogString() const
{
    return Support::talvo_wstring(L"AESearchedUpsert");
}

const DSI::ExecutedSQLInfo& AESearchedUpsert::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::UPSERT;
}
}
}
