#include "SQLEngine/AETree/Value/AENegate.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
AENegate::AENegate(Support::SharedPtr<AEValueExpr> in_operand) : AEUnaryValueExpr(std::move(in_operand))
{
    m_hasDynamicParameter = GetOperand()->HasDynamicParameter();
}

AENegate::AENegate(const AENegate& in_other) : AEUnaryValueExpr(in_other) {}

void AENegate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNegate(this);
}

AENegate* AENegate::Clone() const
{
    return new AENegate(*this);
}

Support::talvo_wstring AENegate::GetLogString() const
{
    return Support::talvo_wstring(L"AENegate");
}

Support::SqlTypeMetadata* AENegate::GetMetadata() const
{
    Support::SqlTypeMetadata* operand = AEUnaryValueExpr::GetMetadata();
    if ((nullptr == operand) || !operand->IsUnsigned())
    {
        return operand;
    }
    talvo_int16 wider = 0;
    switch (operand->GetSqlType())
    {
        case SQL_TINYINT:
            wider = SQL_SMALLINT;
            break;
        case SQL_SMALLINT:
            wider = SQL_INTEGER;
            break;
        case SQL_INTEGER:
        case SQL_BIGINT:
            wider = SQL_BIGINT;
            break;
        default:
            return operand;
    }
    if (m_signedMetadata.IsNull() || (wider != m_signedMetadata->GetSqlType()))
    {
        m_signedMetadata =
            Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(wider, false, Support::TDW_BUFFER_OWNED);
    }
    return m_signedMetadata.Get();
}
}
}
