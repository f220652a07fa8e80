/*
 * Gives the row count node its fixed result type at construction and sends visitors to their own
 * method for it.
 */
#include "SQLEngine/AETree/Value/AECountStarAggrFunction.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
AECountStarAggrFunction::AECountStarAggrFunction()
{
    // The type depends on no operand, so it can be set right away.
    m_typeMetadata = Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_BIGINT, false);
}

// Creates no type here; the copy relies on the base class's copy constructor.
AECountStarAggrFunction::AECountStarAggrFunction(const AECountStarAggrFunction& in_other) : AETerminalExprT(in_other) {}

void AECountStarAggrFunction::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCountStarAggrFunction(this);
}

AECountStarAggrFunction* AECountStarAggrFunction::Clone() const
{
    return new AECountStarAggrFunction(*this);
}

Support::talvo_wstring AECountStarAggrFunction::GetLogString() const
{
    return Support::talvo_wstring(L"AECountStarAggrFunction");
}
}
}
