#include "SQLEngine/AETree/Statement/AEInsertDefaults.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEInsertDefaults::AEInsertDefaults(Support::AutoPtr<AETable> in_table) : AEUnaryExprT(std::move(in_table)) {}

void AEInsertDefaults::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitInsertDefaults(this);
}

AEInsertDefaults* AEInsertDefaults::Clone() const
{
    return new AEInsertDefaults(*this);
}

Support::talvo_wstring AEInsertDefaults::GetLogString() const
{
    return Support::talvo_wstring(L"AEInsertDefaults");
}

const DSI::ExecutedSQLInfo& AEInsertDefaults::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::INSERT;
}
}
}
