/*
 * Holds a borrowed pointer to a column type: null at first, set by SetMetadata, handed out by
 * GetMetadata, and shared by Clone with the copy.
 */
#include "SQLEngine/AETree/Value/AEDefault.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEDefault::AEDefault() : m_metadata(nullptr) {}

AEDefault::AEDefault(const AEDefault& in_other) : AETerminalExprT(in_other), m_metadata(in_other.m_metadata) {}

void AEDefault::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitDefault(this);
}

AEDefault* AEDefault::Clone() const
{
    return new AEDefault(*this);
}

Support::talvo_wstring AEDefault::GetLogString() const
{
    return Support::talvo_wstring(L"AEDefault");
}

void AEDefault::SetMetadata(const Support::SqlTypeMetadata& in_metadata)
{
    m_metadata = &in_metadata;
}

Support::SqlTypeMetadata* AEDefault::GetMetadata() const
{
    // Null means that SetMetadata has not run, on this node or on the one it was copied from, so
    // there is no type to return.
    if (nullptr == m_metadata)
    {
        SE_THROW_INVALID_OPR("GetMetadata");
    }
    // The column queries hand out a writable type; the node itself never writes it.
    return const_cast<Support::SqlTypeMetadata*>(m_metadata);
}
}
}
