#pragma once
// A driver fixture whose connections reach a test server through the real backend client, for
// tests of the data engine over the server's catalog and statements.

#include "DSI/Core/DSIEnvPropertyKey.h"
#include "DataEngineTestSupport.h"
#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Core/FenroStatement.h"
#include "Fenro/FenroTestSupport.h"
#include "Fenro/HiveClient/FenroHiveClientFactory.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "tests/Support/TypedDataWrapper/ConversionTestSupport.h"

#include <string>

namespace DataEngineTest
{
    class TestServerConnectionTest : public FenroTest::FenroDriverTest
    {
    protected:
        static void SetUpTestSuite()
        {
            TypeFactories::Install();
            Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER);
        }

        static void TearDownTestSuite()
        {
            Talvo::Support::Platform::UninitializePlatform();
            TypeFactories::Remove();
        }

        void SetUp() override
        {
            FenroTest::FenroDriverTest::SetUp();
            Talvo::Fenro::SetFenroHiveClientFactoryMaker(&Talvo::Fenro::FenroHiveClientFactory::Make);
            // What the ODBC layer stores when it allocates the environment (0: ODBC).
            m_environment->SetProperty(Talvo::DSI::DSI_ENV_DATA_ACCESS_API,
                                       Talvo::Support::AttributeData::MakeNewInt32AttributeData(0).Detach());
        }

        void TearDown() override
        {
            m_statement.Attach(nullptr);
            m_connection.Attach(nullptr);
            FenroTest::FenroDriverTest::TearDown();
        }

        /// A new connection to the server at in_port (user name and password authentication,
        /// plain socket) with in_pairs, and a statement of it.
        void ConnectTo(int in_port, const FenroTest::Pairs& in_pairs)
        {
            FenroTest::Pairs pairs = {{"Host", "127.0.0.1"}, {"Port", std::to_string(in_port)}, {"AuthMech", "3"},
                                      {"ThriftTransport", "1"}, {"SSL", "0"}};
            pairs.insert(pairs.end(), in_pairs.begin(), in_pairs.end());
            m_statement.Attach(nullptr);
            m_connection.Attach(static_cast<Talvo::Fenro::FenroConnection*>(m_environment->CreateConnection()));
            // The ODBC layer registers its diagnostics; backend clients post warnings there.
            m_connection->RegisterWarningListener(&m_warnings);
            const FenroTest::Request request(FenroTest::SettingsOf(pairs));
            ASSERT_EQ("no error", FenroTest::ErrorOf([&] { m_connection->Connect(request); }));
            m_statement.Attach(static_cast<Talvo::Fenro::FenroStatement*>(m_connection->CreateStatement()));
            m_statement->RegisterWarningListener(&m_warnings);
        }

        ConvTest::RecordingWarningListener m_warnings;
        Talvo::Support::AutoPtr<Talvo::Fenro::FenroConnection> m_connection;
        Talvo::Support::AutoPtr<Talvo::Fenro::FenroStatement> m_statement;
    };
}
