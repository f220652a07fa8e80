#include "ODBC/Descriptor/Descriptor.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <atomic>

using namespace Talvo::ODBC;

namespace
{
    std::atomic<AppDescriptor::ExplicitFactory> s_explicitFactory(nullptr);
}

void AppDescriptor::SetExplicitFactory(ExplicitFactory in_factory)
{
    s_explicitFactory.store(in_factory);
}

AppDescriptor* AppDescriptor::CreateExplicit(Connection& in_connection)
{
    const ExplicitFactory factory = s_explicitFactory.load();
    TALVO_ASSERT_MSG(nullptr != factory, "s_explicitFactory");
    return factory(in_connection);
}
