/*
 * Holds what boolean nodes share: result type, column metadata, an optimized flag and a link to a
 * materialized condition. The node owns both metadata objects; the setters take them over and the
 * getters only lend them. Type queries answer no and casts throw here, so a subclass overrides
 * those that apply to it.
 */
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"

#include "SQLEngine/AETree/AERefusedCast.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
AEBooleanExpr::AEBooleanExpr() : m_hasBeenOptimized(false), m_materializedExpr(nullptr) {}

// The copy gets its own metadata, since two nodes owning one object would both destroy it. The
// optimized flag carries over, but the materialized condition does not and must be set anew.
AEBooleanExpr::AEBooleanExpr(const AEBooleanExpr& in_other)
    : AENode(in_other), m_hasBeenOptimized(in_other.m_hasBeenOptimized), m_materializedExpr(nullptr)
{
    // A failing column copy destroys the copied result type with the member.
    if (!in_other.m_metadata.IsNull())
    {
        m_metadata = in_other.m_metadata->Clone();
    }
    if (!in_other.m_columnMetadata.IsNull())
    {
        m_columnMetadata = in_other.m_columnMetadata->Clone();
    }
}

AEBooleanExpr::~AEBooleanExpr()
{
    m_columnMetadata.Clear();
    m_metadata.Clear();
}

bool AEBooleanExpr::IsBinaryBooleanExpr() const
{
    return false;
}

AEBinaryBooleanExpr* AEBooleanExpr::GetAsBinaryBooleanExpr()
{
    // Throws rather than returning null, so ask IsBinaryBooleanExpr before casting.
    SE_THROW_INVALID_OPR("GetAsBinaryBooleanExpr");
}

const AEBinaryBooleanExpr* AEBooleanExpr::GetAsBinaryBooleanExpr() const
{
    SE_THROW_INVALID_OPR("GetAsBinaryBooleanExpr");
}

bool AEBooleanExpr::IsPredicate() const
{
    return false;
}

void AEBooleanExpr::SetMetadata(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata)
{
    if (in_metadata.Get() == m_metadata.Get())
    {
        // Two holders of one object: the node's stays the owner.
        in_metadata.Detach();
        return;
    }
    // The node becomes the owner. Pointers obtained earlier from GetMetadata should not be used
    // after this.
    m_metadata = std::move(in_metadata);
}

Support::SqlTypeMetadata* AEBooleanExpr::GetMetadata() const
{
    return m_metadata.Get();
}

void AEBooleanExpr::SetColumnMetadata(Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata)
{
    if (in_columnMetadata.Get() == m_columnMetadata.Get())
    {
        // Without the detach, the parameter would destroy the object the node still holds.
        in_columnMetadata.Detach();
        return;
    }
    m_columnMetadata = std::move(in_columnMetadata);
}

DSI::DSIColumnMetadata* AEBooleanExpr::GetColumnMetadata()
{
    return m_columnMetadata.Get();
}

const DSI::DSIColumnMetadata* AEBooleanExpr::GetColumnMetadata() const
{
    return m_columnMetadata.Get();
}

void AEBooleanExpr::SetHasBeenOptimized(bool in_hasBeenOptimized)
{
    m_hasBeenOptimized = in_hasBeenOptimized;
}

bool AEBooleanExpr::HasBeenOptimized() const
{
    return m_hasBeenOptimized;
}

// A subclass overrides the cast that names it, as AEAnd does with GetAsAnd.
AE_REFUSED_CAST(AEBooleanExpr, And)
AE_REFUSED_CAST(AEBooleanExpr, BooleanTrue)
AE_REFUSED_CAST(AEBooleanExpr, Comparison)
AE_REFUSED_CAST(AEBooleanExpr, ExistsPredicate)
AE_REFUSED_CAST(AEBooleanExpr, InPredicate)
AE_REFUSED_CAST(AEBooleanExpr, LikePredicate)
AE_REFUSED_CAST(AEBooleanExpr, Not)
AE_REFUSED_CAST(AEBooleanExpr, NullPredicate)
AE_REFUSED_CAST(AEBooleanExpr, Or)
AE_REFUSED_CAST(AEBooleanExpr, QuantifiedComparison)


void AEBooleanExpr::SetMaterializedExpr(SEMaterializedCondition* in_materializedExpr)
{
    // Null is refused, so a condition once set can be replaced but not removed through this
    // method.
    if (nullptr == in_materializedExpr)
    {
        SE_THROW_INVALID_ARG();
    }
    m_materializedExpr = in_materializedExpr;
}
}
}
