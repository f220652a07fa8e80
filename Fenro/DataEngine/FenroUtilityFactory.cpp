#include "Fenro/DataEngine/FenroUtilityFactory.h"

#include "Fenro/DataEngine/FenroSqlTypeMetadataFactory.h"
#include "Support/Logging/LogHelpers.h"

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* UTILITY_LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* UTILITY_LOG_CLASS = "FenroUtilityFactory";
}

FenroUtilityFactory::FenroUtilityFactory(Support::ILogger* in_logger) : m_logger(in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, UTILITY_LOG_NAMESPACE, UTILITY_LOG_CLASS, "FenroUtilityFactory");
}

FenroUtilityFactory::~FenroUtilityFactory()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, UTILITY_LOG_NAMESPACE, UTILITY_LOG_CLASS, "~FenroUtilityFactory");
}

Support::SqlTypeMetadataFactory* FenroUtilityFactory::CreateSqlTypeMetadataFactory()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, UTILITY_LOG_NAMESPACE, UTILITY_LOG_CLASS, "CreateSqlTypeMetadataFactory");
    return new FenroSqlTypeMetadataFactory(m_logger);
}
}
}
