// Registers a caching node with what its value is computed from.
#include "SQLEngine/ETree/ETCacheInvalidationListener.h"

#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Value/ETParameter.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
// Registration leaves m_isInvalidated as it was, so the constructor's initial value holds until
// SetInvalidated is called. Empty sets register nothing.
void ETCacheInvalidationListener::RegisterDependencies(const ETCacheDependencies& in_dependencies)
{
    for (ETRelationalExpr* relation : in_dependencies.m_relations)
    {
        // A set of pointers can contain a null, which the next line would dereference.
        TALVO_ASSERT(relation);
        relation->RegisterCacheInvalidationListener(this);
    }
    for (ETParameter* parameter : in_dependencies.m_parameters)
    {
        parameter->RegisterCacheInvalidationListener(this);
    }
}
}
}
