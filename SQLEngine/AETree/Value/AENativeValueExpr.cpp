#include "SQLEngine/AETree/Value/AENativeValueExpr.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;
using Support::SqlTypeMetadata;

AENativeValueExpr::AENativeValueExpr(Support::SharedPtr<DSIExtNativeValueExpression> in_nativeValue,
                                     const SqlTypeMetadata& in_resultMetadata, AutoPtr<AEValueList> in_paramList,
                                     Support::AutoVector<SqlTypeMetadata>& io_paramMetadata,
                                     const std::vector<Support::talvo_wstring>& in_paramNames)
    : m_paramList(std::move(in_paramList)), m_nativeValue(std::move(in_nativeValue)), m_paramNames(in_paramNames)
{
    if (nullptr == m_paramList.Get())
    {
        SE_THROW_INVALID_ARG();
    }
    m_paramList->SetParent(this);
    m_paramMetadata = std::move(io_paramMetadata);
    SetColumnMetadata(in_resultMetadata.Clone(), AutoPtr<DSI::DSIColumnMetadata>());
    m_hasDynamicParameter = m_paramList->HasDynamicParameterExpr();
}

AENativeValueExpr::AENativeValueExpr(const AENativeValueExpr& in_other)
    : AEValueExpr(in_other), m_nativeValue(in_other.m_nativeValue), m_paramNames(in_other.m_paramNames)
{
    AECloneOperand(in_other.m_paramList, m_paramList, this);
    // A missing type stays missing, so the copy is refused by Validate as its source is.
    m_paramMetadata.reserve(in_other.m_paramMetadata.size());
    for (const SqlTypeMetadata* type : in_other.m_paramMetadata)
    {
        m_paramMetadata.push_back((nullptr == type) ? nullptr : type->Clone().Detach());
    }
}

AENativeValueExpr::~AENativeValueExpr()
{
    AEOperandOwnership<AutoPtr<AEValueList>>::Dispose(m_paramList);
}

void AENativeValueExpr::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNativeValueExpr(this);
}

AENativeValueExpr* AENativeValueExpr::Clone() const
{
    return new AENativeValueExpr(*this);
}

Support::talvo_wstring AENativeValueExpr::GetLogString() const
{
    return Support::talvo_wstring(L"AENativeValueExpr");
}

size_t AENativeValueExpr::GetChildCount() const
{
    return HasParamsList() ? 1 : 0;
}

const AENode* AENativeValueExpr::GetChild(size_t in_index) const
{
    if (0 != in_index)
    {
        SE_THROW_INVALID_ARG();
    }
    if (!HasParamsList())
    {
        SE_THROW_INVALID_OPR("GetChild");
    }
    return m_paramList.Get();
}

AENode* AENativeValueExpr::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AENativeValueExpr*>(this)->GetChild(in_index));
}

void AENativeValueExpr::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    out_dependencies.push_back(m_paramList.Get());
}

bool AENativeValueExpr::IsEqual(const AENode* in_another) const
{
    // The engine cannot read the native text: only the same native object is known to compute
    // the same value.
    return AEValueExpr::IsEqual(in_another) &&
           (m_nativeValue.Get() == static_cast<const AENativeValueExpr*>(in_another)->m_nativeValue.Get());
}

Support::SharedPtr<DSIExtNativeValueExpression> AENativeValueExpr::GetNativeValue() const
{
    if (m_nativeValue.IsNull())
    {
        SE_THROW_INVALID_OPR("GetNativeValue");
    }
    return m_nativeValue;
}

AEValueList* AENativeValueExpr::GetParamList() const
{
    if (!HasParamsList())
    {
        SE_THROW_INVALID_OPR("GetParamList");
    }
    return m_paramList.Get();
}

void AENativeValueExpr::ValidateNode()
{
    if (m_nativeValue.IsNull() || !HasParamsList() || (nullptr == m_typeMetadata.Get()))
    {
        AE_THROW_INVALID_AET();
    }
    AEUtils::CheckNativeParameterForNullMetadata(m_paramMetadata);
}
}
}
