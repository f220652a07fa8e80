#include "DSI/Core/DSIDriverFactory.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <atomic>

namespace Talvo
{
namespace DSI
{
namespace
{
    std::atomic<DSIDriverFactoryFunction> s_driverFactory(nullptr);
}

    void SetDSIDriverFactory(DSIDriverFactoryFunction in_factory)
    {
        s_driverFactory.store(in_factory);
    }

    IDriver* DSIDriverFactory(unsigned long& out_instanceId)
    {
        const DSIDriverFactoryFunction factory = s_driverFactory.load();
        TALVO_ASSERT_MSG(nullptr != factory, "%s", "s_driverFactory");
        return factory(out_instanceId);
    }
}
}
