#include "SQLEngine/AETree/Relational/AETableConstructor.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AETableConstructor::AETableConstructor(Support::AutoPtr<AEValueList> in_row) : AEUnaryExprT(std::move(in_row)) {}

void AETableConstructor::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitTableConstructor(this);
}

AETableConstructor* AETableConstructor::Clone() const
{
    return new AETableConstructor(*this);
}

Support::talvo_wstring AETableConstructor::GetLogString() const
{
    return Support::talvo_wstring(L"AETableConstructor");
}

talvo_uint16 AETableConstructor::GetColumnCount() const
{
    return PresentOperand().GetColumnCount();
}

DSI::IColumn* AETableConstructor::GetColumn(talvo_uint16 in_column)
{
    if (in_column >= GetColumnCount())
    {
        SE_THROW_INVALID_ARG();
    }
    return PresentOperand().GetColumn(in_column);
}

void AETableConstructor::SetDataNeeded(talvo_uint16, bool) {}
}
}
