#include "SQLEngine/AETree/Value/AEValueList.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/Exceptions/NumberCast.h"

namespace Talvo
{
namespace SQLEngine
{
AEValueList::AEValueList(const AEValueList& in_other)
    : AENodeListT(in_other), DSI::IColumns(), Support::UnsafeSharedObject()
{
}

void AEValueList::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitValueList(this);
}

AEValueList* AEValueList::Clone() const
{
    return new AEValueList(*this);
}

Support::talvo_wstring AEValueList::GetLogString() const
{
    return Support::talvo_wstring(L"AEValueList");
}

DSI::IColumn* AEValueList::GetColumn(talvo_uint16 in_columnNum) const
{
    return static_cast<AEValueExpr*>(const_cast<AENode*>(GetChild(in_columnNum)));
}

talvo_uint16 AEValueList::GetColumnCount() const
{
    return Support::talvo_number_cast<talvo_uint16>(static_cast<unsigned long>(GetChildCount()));
}

void AEValueList::LogColumns(Support::ILogger* in_log) const
{
    for (talvo_uint16 i = 0; i < GetColumnCount(); ++i)
    {
        GetColumn(i)->LogColumn(in_log);
    }
}
}
}
