#include "SQLEngine/AETree/Relational/AERowLimit.h"

#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
AERowLimit::AERowLimit(AENode* in_owner, Support::SharedPtr<AEValueExpr> in_topValue, bool in_isPercent)
    : m_topValue(std::move(in_topValue)), m_isPercent(in_isPercent)
{
    Attach(in_owner, false);
}

AERowLimit::AERowLimit(AENode* in_owner, Support::SharedPtr<AEValueExpr> in_skipValue,
                       Support::SharedPtr<AEValueExpr> in_topValue)
    : m_skipValue(std::move(in_skipValue)), m_topValue(std::move(in_topValue)), m_isPercent(false)
{
    Attach(in_owner, true);
}

AERowLimit::AERowLimit(AENode* in_owner, const AERowLimit& in_other) : m_isPercent(in_other.m_isPercent)
{
    AECloneOperand(in_other.m_skipValue, m_skipValue, in_owner);
    AECloneOperand(in_other.m_topValue, m_topValue, in_owner);
}

AERowLimit::~AERowLimit()
{
    AEOperandOwnership<Support::SharedPtr<AEValueExpr>>::Dispose(m_topValue);
    AEOperandOwnership<Support::SharedPtr<AEValueExpr>>::Dispose(m_skipValue);
}

bool AERowLimit::IsSameLimit(const AERowLimit& in_other) const
{
    if ((m_isPercent != in_other.m_isPercent) || (m_skipValue.IsNull() != in_other.m_skipValue.IsNull()))
    {
        return false;
    }
    return m_topValue->IsEquivalent(in_other.m_topValue.Get()) &&
           (m_skipValue.IsNull() || m_skipValue->IsEquivalent(in_other.m_skipValue.Get()));
}

Support::SharedPtr<AEValueExpr> AERowLimit::ExchangeTopValue(AENode* in_owner, Support::SharedPtr<AEValueExpr> in_value)
{
    return Exchange(in_owner, m_topValue, std::move(in_value));
}

Support::SharedPtr<AEValueExpr> AERowLimit::ExchangeSkipValue(AENode* in_owner, Support::SharedPtr<AEValueExpr> in_value)
{
    if (in_value.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    if (m_skipValue.IsNull())
    {
        SE_THROW_INVALID_OPR("ReplaceSkipValueExpr");
    }
    return Exchange(in_owner, m_skipValue, std::move(in_value));
}

Support::SharedPtr<AEValueExpr> AERowLimit::Exchange(AENode* in_owner, Support::SharedPtr<AEValueExpr>& io_slot,
                                                     Support::SharedPtr<AEValueExpr> in_value)
{
    if (in_value.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    Support::SharedPtr<AEValueExpr> old = std::move(io_slot);
    old->SetParent(nullptr);
    io_slot = std::move(in_value);
    io_slot->SetParent(in_owner);
    return old;
}

void AERowLimit::Attach(AENode* in_owner, bool in_hasSkipForm)
{
    if (m_topValue.IsNull() || (in_hasSkipForm && m_skipValue.IsNull()))
    {
        SE_THROW_INVALID_ARG();
    }
    m_topValue->SetParent(in_owner);
    if (in_hasSkipForm)
    {
        m_skipValue->SetParent(in_owner);
    }
}
}
}
