#pragma once
// The driver's utility factory: the data-store interface's own, except that type metadata comes
// from FenroSqlTypeMetadataFactory (the server's integer types are all signed).

#include "DSI/Core/UtilityFactory.h"

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Fenro
{
    class FenroUtilityFactory : public DSI::UtilityFactory
    {
    public:
        explicit FenroUtilityFactory(Support::ILogger* in_logger);

        ~FenroUtilityFactory() override;

        /// A new FenroSqlTypeMetadataFactory for this factory's logger, owned by the caller.
        Support::SqlTypeMetadataFactory* CreateSqlTypeMetadataFactory() override;

        using DSI::UtilityFactory::CreateSqlTypeMetadataFactory;

    private:
        Support::ILogger* m_logger;
    };
}
}
