// Kerberos credentials and security contexts through the run-time loaded GSS-API library,
// against a KDC of the test's own: default and named credentials, request flags, the context
// rounds, and the driver's token accepted by the acceptor side with the service's keytab.

#include "ThriftExtension/Security/TalvoSecurity.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Security/GSSAPIWrapper.h"
#include "common/KdcFixture.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Talvo::ThriftExtension;
using Talvo::Support::GSSAPIWrapper;
using Talvo::Support::talvo_wstring;

namespace
{
// Runs credentials, contexts and the acceptor as a real exchange, comparing handles, flags, tokens
// and error keys. The fixture gives each test its own KDC object and logger, while one loaded
// wrapper is shared by the fixture's tests. Tokens flow from a local credential's context into an
// acceptor factory, whose answer goes back to the context when mutual authentication was
// requested. Failures are reduced to their message key, so expectations do not depend on message
// wording. The last test stands outside the fixture, because it checks the state before the
// library is loaded.
std::string Narrow(const talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

// Turns the outcome of a call into a string that EXPECT_EQ can compare: the message key of an
// ErrorException, or "no error" when the call returns. Other exception types are not caught here
// and fail the test through gtest.
template <typename F>
std::string ErrorKeyOf(F in_call)
{
    try
    {
        in_call();
    }
    catch (const Talvo::Support::ErrorException& e)
    {
        return Narrow(e.GetMessageKeyOrText());
    }
    return "no error";
}

class TalvoSecurityTest : public ::testing::Test
{
protected:
    TalvoTest::KdcFixture m_kdc;
    TalvoTest::RecordingLogger m_log;
    // One library load for the process, as the driver has: the Kerberos library keeps
    // allocations of its own across an unload and a new load.
    static GSSAPIWrapper& Wrapper()
    {
        // Held by pointer and not deleted, so no destructor unloads the library while the process
        // is still running tests.
        static GSSAPIWrapper* s_wrapper = new GSSAPIWrapper();
        return *s_wrapper;
    }
    GSSAPIWrapper& m_wrapper = Wrapper();
};

TEST_F(TalvoSecurityTest, DefaultAndNamedCredentials)
{
    TALVO_REQUIRE_KDC(m_kdc);
    TalvoLocalCredentials credentials(&m_log, m_wrapper, GSS_C_INITIATE);
    const std::string alice = m_kdc.Principal(TalvoTest::KdcFixture::USER);
    // A name acquired first, then the default credential of the same principal: one handle.
    const gss_cred_id_t named = credentials.GetCredentialHandle(talvo_wstring(alice.c_str()));
    // The lookup without a name must find the entry made by name, so the cache has to recognise
    // the default principal as one it already holds.
    EXPECT_EQ(named, credentials.GetCredentialHandle());
    EXPECT_EQ(named, credentials.GetCredentialHandle());
    // Names are compared without regard to letter case.
    std::string upper = alice;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_EQ(named, credentials.GetCredentialHandle(talvo_wstring(upper.c_str())));
    // The name keeps the principal's own spelling, although the last lookup used the upper-case
    // form.
    EXPECT_EQ(alice, Narrow(credentials.GetName()));

    // A non-ASCII principal reaches GSS-API with all its bytes; names come back as ISO-8859-1.
    const std::string juergen = m_kdc.Principal(TalvoTest::KdcFixture::NON_ASCII_USER);
    // The byte length and encoding are given explicitly so that the multi-byte letters are decoded
    // as UTF-8.
    const talvo_wstring juergenName(juergen.data(), static_cast<talvo_int32>(juergen.size()),
                                    Talvo::Support::ENC_UTF8);
    const gss_cred_id_t other = credentials.GetCredentialHandle(juergenName);
    EXPECT_NE(named, other);
    const talvo_wstring shown = credentials.GetName(other);
    // Narrowing with ISO-8859-1 turns each character back into one byte. A letter such as ü, sent
    // as bytes C3 BC, is shown as the two characters U+00C3 and U+00BC, which narrow to C3 BC
    // again and match the original UTF-8 text.
    EXPECT_EQ(juergen, shown.GetAsAnsiString(Talvo::Support::ENC_ISO_8859_1));

    EXPECT_EQ("FailedToAcquireCredentials",
              ErrorKeyOf([&] { credentials.GetCredentialHandle(talvo_wstring("nobody@TALVO.TEST")); }));
}

TEST_F(TalvoSecurityTest, DefaultCredentialIsAcquiredOnce)
{
    TALVO_REQUIRE_KDC(m_kdc);
    TalvoLocalCredentials credentials(&m_log, m_wrapper, GSS_C_INITIATE);
    const gss_cred_id_t first = credentials.GetCredentialHandle();
    EXPECT_EQ(first, credentials.GetCredentialHandle());
    const auto& records = m_log.GetRecords();
    // Equal handles alone would not show how often the library was asked, so the success message
    // is counted: two lookups must leave exactly one record.
    EXPECT_EQ(1, std::count_if(records.begin(), records.end(), [](const std::string& r) {
                  return std::string::npos != r.find("Successfully acquired credentials for current user.");
              }));
}

TEST_F(TalvoSecurityTest, RequestFlagsAndContextInProgress)
{
    TALVO_REQUIRE_KDC(m_kdc);
    TalvoLocalCredentials credentials(&m_log, m_wrapper, GSS_C_INITIATE);
    struct Case
    {
        bool m_mutual;
        bool m_delegation;
        OM_uint32 m_flags;
    };
    // Delegation contributes 1 (GSS_C_DELEG_FLAG) and mutual authentication 2 (GSS_C_MUTUAL_FLAG),
    // so both together give 3.
    const Case cases[] = { { false, false, 0 }, { false, true, 1 }, { true, false, 2 }, { true, true, 3 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_flags);
        // A new context is needed for each case, since its flags can no longer be changed once a
        // token has been produced.
        std::unique_ptr<Talvo::DSI::ISecurityContext> context(credentials.GetSecurityContext(talvo_wstring("spark/localhost")));
        context->SetRequestMutualAuthentication(c.m_mutual);
        context->SetRequestDelegation(c.m_delegation);
        EXPECT_EQ(c.m_flags, static_cast<TalvoSecurityContext&>(*context).GetRequestFlags());
        EXPECT_EQ(c.m_mutual, context->GetRequestMutualAuthentication());
        // Producing the first token starts the context. The two refusals below depend on this call
        // having been made.
        EXPECT_FALSE(context->GetToken().empty());
        // The setters refuse even a value that is already set, as in the last case where both
        // flags are true.
        EXPECT_EQ("SecurityContextInProgress", ErrorKeyOf([&] { context->SetRequestDelegation(true); }));
        EXPECT_EQ("SecurityContextInProgress", ErrorKeyOf([&] { context->SetRequestMutualAuthentication(true); }));
    }
    // Creation and first token are both inside the lambda, so the test fixes the error key for an
    // unknown service but not which of the two calls raises it.
    EXPECT_EQ("IntegratedSecurityAuthFailed", ErrorKeyOf([&] {
                  std::unique_ptr<Talvo::DSI::ISecurityContext> context(
                      credentials.GetSecurityContext(talvo_wstring("nosuch/localhost")));
                  context->GetToken();
              }));
}

TEST_F(TalvoSecurityTest, DriverTokenAcceptedWithTheKeytab)
{
    TALVO_REQUIRE_KDC(m_kdc);
    TalvoCredentialFactory factory(&m_log, m_wrapper);
    std::unique_ptr<Talvo::DSI::ICredentials> local(factory.GetLocalCredentials());
    for (const bool isMutual : { false, true })
    {
        SCOPED_TRACE(isMutual);
        TalvoCredentialFactory acceptor(&m_log, m_wrapper);
        // Both rounds draw their contexts from the same local credentials, while the acceptor
        // factory is new in each round.
        std::unique_ptr<Talvo::DSI::ISecurityContext> context(local->GetSecurityContext(talvo_wstring("spark/localhost")));
        context->SetRequestMutualAuthentication(isMutual);
        const std::vector<unsigned char> token = context->GetToken();
        std::vector<unsigned char> answer;
        std::unique_ptr<Talvo::DSI::ICredentials> authenticated(acceptor.GetAuthenticatedCredentials(token, answer));
        ASSERT_NE(nullptr, authenticated);
        // The acceptor has something to send back only when the initiator asked for mutual
        // authentication; otherwise its single step ends the exchange.
        EXPECT_EQ(isMutual, !answer.empty());
        if (isMutual)
        {
            // The acceptor's answer completes the context: nothing more to send.
            EXPECT_TRUE(context->UpdateToken(answer).empty());
        }
        // The authenticated credentials carry the client's name, not that of the service whose
        // keytab accepted the token.
        EXPECT_EQ(m_kdc.Principal(TalvoTest::KdcFixture::USER), Narrow(authenticated->GetName()));

        // The cast is needed for GetCredentialHandle. These credentials identify the peer but
        // cannot act for it: handles, new contexts and ExecuteAs are all refused with the same
        // key.
        auto& credentials = static_cast<TalvoCredentials&>(*authenticated);
        EXPECT_EQ("InvalidOperation", ErrorKeyOf([&] { credentials.GetCredentialHandle(); }));
        EXPECT_EQ("InvalidOperation", ErrorKeyOf([&] { credentials.GetCredentialHandle(talvo_wstring("x")); }));
        EXPECT_EQ("InvalidOperation", ErrorKeyOf([&] { credentials.GetSecurityContext(talvo_wstring("x")); }));
        EXPECT_EQ("InvalidOperation",
                  ErrorKeyOf([&] { credentials.GetSecurityContext(talvo_wstring("x"), talvo_wstring("y")); }));
        EXPECT_EQ("InvalidOperation", ErrorKeyOf([&] { credentials.ExecuteAs([] {}); }));
    }
    // A token that is not one is refused.
    TalvoCredentialFactory acceptor(&m_log, m_wrapper);
    std::vector<unsigned char> answer;
    EXPECT_EQ("IntegratedSecurityAuthFailed",
              ErrorKeyOf([&] { acceptor.GetAuthenticatedCredentials({ 1, 2, 3, 4 }, answer); }));
}

// Uses TEST rather than the fixture, so neither a KDC nor the shared wrapper takes part. Creating
// the singleton, a factory and local credentials must leave the singleton's own wrapper unloaded;
// loading is put off until a credential or context is really needed. Destroy then has to clear the
// instance pointer.
TEST(TalvoSecurityObjectTest, FactoryAndCredentialsNeverTouchGssapiUntilUsed)
{
    TalvoSecurity::Create();
    TalvoSecurity* security = TalvoSecurity::GetInstance();
    ASSERT_NE(nullptr, security);
    std::unique_ptr<Talvo::DSI::ICredentialFactory> factory(TalvoSecurity::CreateCredentialFactoryHook(nullptr));
    std::unique_ptr<Talvo::DSI::ICredentials> credentials(factory->GetLocalCredentials());
    EXPECT_FALSE(security->GetWrapper().IsLoaded());
    TalvoSecurity::Destroy();
    EXPECT_EQ(nullptr, TalvoSecurity::GetInstance());
}
}
