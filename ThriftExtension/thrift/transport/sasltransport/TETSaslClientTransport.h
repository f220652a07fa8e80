#pragma once
// The SASL transport of a binary connection: the process-wide start of the SASL client library
// with its plug-in directory, the callbacks that answer the mechanisms from the connection's
// settings, and a peer's refusal of the credentials as an authentication error.

#include "ThriftExtension/thrift/transport/sasltransport/TSaslTransport.h"

#include <sasl/sasl.h>

#include <string>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace ThriftExtension
{
    class TESettings;

    class TETSaslClientTransport : public apache::thrift::transport::TSaslClientTransport
    {
    public:
        /// in_settings and in_logger must outlive the transport: the callbacks point into them.
        /// Starts the library on the first construction of the process and creates the SASL
        /// client; nothing is sent. A mechanism code outside 0-2 is refused with "TESaslError".
        TETSaslClientTransport(std::shared_ptr<apache::thrift::transport::TTransport> in_transport,
                               const TESettings& in_settings, const std::string& in_host,
                               Support::ILogger& in_logger);

        /// Wipes the password block.
        ~TETSaslClientTransport() override;

        /// Negotiates; a peer's BAD or ERROR becomes "TEAuthError" (28000).
        void open() override;

        /// Whether the plug-in directory is installed in the library; counts only before the
        /// first SASL transport of the process.
        static void UseCustomPlugins(bool in_useCustomPlugins);

        /// Always false: there is no SSPI here.
        static bool IsUsingSaslSSPI();

        /// The plug-in directory fixed by the first successful start (empty before it).
        static std::string GetSaslPluginsDir();

        /// The callback list, up to and including its end marker.
        const sasl_callback_t* GetCallbacks() const { return m_callbacks; }

        TETSaslClientTransport(const TETSaslClientTransport&) = delete;
        TETSaslClientTransport& operator=(const TETSaslClientTransport&) = delete;

    private:
        void AddCallback(unsigned long in_id, int (*in_procedure)(), void* in_context, const char* in_name);

        void FillCallbacks();

        static const size_t MAX_CALLBACKS = 5;

        const TESettings& m_settings;
        Support::ILogger& m_log;
        sasl_callback_t m_callbacks[MAX_CALLBACKS];
        size_t m_callbackCount;
        /// A sasl_secret_t: 64-bit length, the password bytes and one zero byte.
        unsigned char* m_passwordBlock;
        size_t m_passwordBlockSize;
    };
}
}
