/*
 * Puts a one-shot failure in front of a TLS read: a read consults two flags in the test-client
 * settings and either throws a TETSSLException or passes on to the base socket. The flags belong
 * to the settings object, so sockets built on the same settings share one arming, and the first to
 * read uses it up.
 */
#include "ThriftExtension/thrift/transport/TETSSLErrorEmulationSocket.h"

#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TETSSLException.h"

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const LOG_CLASS = "TETSSLErrorEmulationSocket";
}

TETSSLErrorEmulationSocket::TETSSLErrorEmulationSocket(std::shared_ptr<TESSLContext> in_context,
                                                       const std::string& in_host, int in_port,
                                                       TESettings& in_settings, Support::ILogger* in_logger) :
    TETSSLSocket(std::move(in_context), in_host, in_port, in_settings),
    m_logger(in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "TETSSLErrorEmulationSocket");
}

TETSSLErrorEmulationSocket::~TETSSLErrorEmulationSocket()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "~TETSSLErrorEmulationSocket");
}

uint32_t TETSSLErrorEmulationSocket::read(uint8_t* out_buffer, uint32_t in_length)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "read");
    TETCLIServiceIfTestClientSettings& emulation = m_teSettings.m_testClientSettings;
    bool isArmed = false;
    {
        // Test and reset share one lock, so two concurrent reads cannot both take the same arming.
        Support::CriticalSectionLock lock(emulation.m_emulationLock);
        isArmed = emulation.m_isEnableSslErrorEmulation && emulation.m_isEmulateSslError;
        // Clears the flag only when this call fires; while emulation is disabled, an arming stays
        // pending.
        emulation.m_isEmulateSslError = emulation.m_isEmulateSslError && !isArmed;
    }
    if (isArmed)
    {
        throw TETSSLException(apache::thrift::transport::TTransportException::UNKNOWN,
                              "SSL_read: Emulated SSL error message.");
    }
    return TETSSLSocket::read(out_buffer, in_length);
}
}
}
