#include "SQLEngine/AETree/Value/AENull.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
AENull::AENull(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata) : m_metadata(std::move(in_metadata))
{
    if (m_metadata.IsNull())
    {
        m_metadata = Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(
            SQL_WCHAR, false, Support::TDW_BUFFER_OWNED);
        m_metadata->SetLength(1);
    }
    m_colMetadata->m_collatingCoercibility = 0;
    m_isAlwaysNull = true;
}

AENull::AENull(const AENull& in_other) : AETerminalExprT(in_other), m_metadata(in_other.m_metadata->Clone())
{
}

void AENull::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNull(this);
}

AENull* AENull::Clone() const
{
    return new AENull(*this);
}

Support::talvo_wstring AENull::GetLogString() const
{
    return Support::talvo_wstring(L"AENull");
}
}
}
