#pragma once
// The driver's type metadata factory: the server's integer types are all signed, TINYINT
// (-128 to 127) included.

#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Fenro
{
    class FenroSqlTypeMetadataFactory : public Support::SqlTypeMetadataFactory
    {
    public:
        explicit FenroSqlTypeMetadataFactory(Support::ILogger* in_logger);

        ~FenroSqlTypeMetadataFactory() override;

        /// False (signed) for every type.
        bool GetStandardSignednessDefaults(talvo_int16 in_sqlType) override;

    private:
        Support::ILogger* m_logger;
    };
}
}
