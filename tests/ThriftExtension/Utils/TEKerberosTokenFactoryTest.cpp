// The service principal of HTTP Negotiate tokens, and the token it asks the credentials for.

#include "ThriftExtension/Utils/TEKerberosTokenFactory.h"

#include "DSI/Core/ICredentials.h"
#include "DSI/Core/ISecurityContext.h"
#include "ThriftExtension/thrift/TESettings.h"

#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

using Talvo::Support::talvo_wstring;
using Talvo::ThriftExtension::TEKerberosTokenFactory;
using Talvo::ThriftExtension::TESettings;

namespace
{
    /// Credentials that name the principal each context was asked for in its token.
    class PrincipalEchoCredentials : public Talvo::DSI::ICredentials
    {
    public:
        // Checks how the service principal is put together from the settings, without a KDC or a
        // GSS-API library. The stub credentials hand the requested principal to a context, which
        // returns its bytes as the token. Reading the factory's token as text therefore shows
        // which name it asked for. The same text is then compared with the name the factory
        // reports itself.
        class Context : public Talvo::DSI::ISecurityContext
        {
        public:
            explicit Context(std::string in_principal) : m_principal(std::move(in_principal)) {}
            std::vector<unsigned char> GetToken() override
            {
                // The bytes are copied unchanged, with no terminator, so the test can rebuild the
                // string from the token's range.
                return std::vector<unsigned char>(m_principal.begin(), m_principal.end());
            }
            std::vector<unsigned char> UpdateToken(const std::vector<unsigned char>&) override { return {}; }
            void SetRequestMutualAuthentication(bool) override {}
            bool GetRequestMutualAuthentication() const override { return false; }
            void SetRequestDelegation(bool) override {}
            bool GetRequestDelegation() const override { return false; }

        private:
            std::string m_principal;
        };

        Talvo::DSI::ISecurityContext* GetSecurityContext(const talvo_wstring& in_target) override
        {
            // Returns a new object through a raw pointer, which the caller has to release. The
            // context keeps its own copy of the name.
            return new Context(in_target.GetAsAnsiString(Talvo::Support::ENC_UTF8));
        }
        // The second argument is ignored, so both overloads echo the principal in the same way.
        Talvo::DSI::ISecurityContext* GetSecurityContext(const talvo_wstring& in_principal, const talvo_wstring&) override
        {
            return GetSecurityContext(in_principal);
        }
        talvo_wstring GetName() override { return talvo_wstring(L"tester"); }
        void ExecuteAs(const std::function<void()>& in_action) override { in_action(); }
    };

    TEST(TEKerberosTokenFactory, PrincipalFromServiceHostAndRealm)
    {
        struct Case
        {
            const char* m_host;
            const char* m_fqdn;
            const char* m_realm;
            const char* m_principal;
        };
        // "_HOST" selects the transport host; any other value is used in its place, as with the
        // address 10.0.0.1. The host part is lower-cased: "Spark.Example.COM" gives
        // "spark/spark.example.com". The realm keeps its case and is added after "@" only when it
        // is not empty.
        const Case cases[] = {
            { "spark.example.com", "_HOST", "EXAMPLE.COM", "spark/spark.example.com@EXAMPLE.COM" },
            { "Spark.Example.COM", "_HOST", "", "spark/spark.example.com" },
            { "10.0.0.1", "gateway.example.com", "", "spark/gateway.example.com" },
            { "10.0.0.1", "Gateway.Example.com", "CORP", "spark/gateway.example.com@CORP" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_principal);
            TESettings settings;
            settings.m_krbServiceName = "spark";
            settings.m_transportHost = c.m_host;
            settings.m_krbHostFQDN = c.m_fqdn;
            settings.m_krbRealm = c.m_realm;
            PrincipalEchoCredentials credentials;
            TalvoTest::RecordingLogger log(Talvo::Support::LOG_OFF);
            // The settings, credentials and log are declared before the factory, so they are still
            // alive when it is destroyed.
            TEKerberosTokenFactory factory(settings, credentials, log);
            const std::vector<unsigned char> token = factory.GetToken();
            EXPECT_EQ(c.m_principal, std::string(token.begin(), token.end()));
            // The reported name must match the one behind the token, so diagnostics based on it
            // show what was really requested.
            EXPECT_EQ(c.m_principal, factory.GetServicePrincipalName());
        }
    }
}
