/*
 * Supplies the driver's rule for signedness to the base metadata factory, which is constructed
 * with the static narrow and wide database encodings from talvo_wstring.
 */
#include "Fenro/DataEngine/FenroSqlTypeMetadataFactory.h"

#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "FenroSqlTypeMetadataFactory";
}

// The logger is stored as a raw pointer and used again in the destructor, so it has to outlive the
// factory.
FenroSqlTypeMetadataFactory::FenroSqlTypeMetadataFactory(Support::ILogger* in_logger)
    : Support::SqlTypeMetadataFactory(nullptr, Support::talvo_wstring::s_databaseCharEncoding,
                                      Support::talvo_wstring::s_databaseWCharEncoding),
      m_logger(in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "FenroSqlTypeMetadataFactory");
}

FenroSqlTypeMetadataFactory::~FenroSqlTypeMetadataFactory()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "~FenroSqlTypeMetadataFactory");
}

bool FenroSqlTypeMetadataFactory::GetStandardSignednessDefaults(talvo_int16 in_sqlType)
{
    TALVO_LOG_TRACE(m_logger, LOG_NAMESPACE, LOG_CLASS, "GetStandardSignednessDefaults", "SQL type %d is signed.",
                    static_cast<int>(in_sqlType));
    // The answer doesn't depend on in_sqlType, which goes into the trace line and nowhere else.
    return false;
}
}
}
