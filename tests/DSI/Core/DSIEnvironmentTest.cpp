#include "DSI/Core/DSIEnvironment.h"

#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Core/DSIEnvProperties.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Messages/DSIMessageSource.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    class DSIEnvironmentTest : public DSICoreTest
    {
    protected:
        void SetUp() override
        {
            DSICoreTest::SetUp();
            m_driver.reset(new TestDriver());
            m_environment.reset(new TestEnvironment(m_driver.get()));
        }

        void TearDown() override
        {
            m_environment.reset();
            m_driver.reset();
            DSICoreTest::TearDown();
        }

        std::string ErrorOfGet(talvo_int32 in_key)
        {
            try
            {
                m_environment->GetProperty(static_cast<DSIEnvPropertyKey>(in_key));
            }
            catch (const DSIException& e)
            {
                EXPECT_EQ(DSI_ERROR, e.GetComponentId());
                EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
                return Describe(e);
            }
            return "no error";
        }

        std::unique_ptr<TestDriver> m_driver;
        std::unique_ptr<TestEnvironment> m_environment;
    };

    TEST_F(DSIEnvironmentTest, DefaultsAndMissingKeys)
    {
        EXPECT_EQ(static_cast<talvo_uint32>(SQL_TRUE), m_environment->GetProperty(DSI_ENV_OUTPUT_NTS)->GetUInt32Value());
        EXPECT_EQ(0, m_environment->GetProperty(DSI_ENV_MAX_DRIVER_CONNECTIONS)->GetUInt16Value());
        EXPECT_EQ(SQL_OV_ODBC3, m_environment->GetProperty(DSI_ENV_ODBC_VERSION)->GetInt32Value());
        for (DSIEnvPropertyKey key : { DSI_ENV_APPLICATION_KEY, DSI_ENV_PRIVATE_DRIVER_LOCATION })
        {
            const talvo_wstring& text = m_environment->GetProperty(key)->GetWStringValue();
            EXPECT_FALSE(text.IsNull());
            EXPECT_EQ(0, text.GetLength());
        }

        for (talvo_int32 key : { 0, 4, 7 })
        {
            EXPECT_EQ("DSIEnvPropNotFound|" + std::to_string(key), ErrorOfGet(key));
        }

        // The ODBC layer stores the data-access interface itself.
        m_environment->SetProperty(DSI_ENV_DATA_ACCESS_API, AttributeData::MakeNewInt32AttributeData(0).Detach());
        EXPECT_EQ(0, m_environment->GetProperty(DSI_ENV_DATA_ACCESS_API)->GetInt32Value());
    }

    TEST_F(DSIEnvironmentTest, OutputNtsCannotBeSwitchedOff)
    {
        struct Case
        {
            const char* m_name;
            AttributeData* m_value;
            bool m_refused;
        };
        // The attribute may arrive in any integer kind; zero is refused in every one of them.
        const Case cases[] = {
            { "uint32 0", AttributeData::MakeNewUInt32AttributeData(0).Detach(), true },
            { "int32 0", AttributeData::MakeNewInt32AttributeData(0).Detach(), true },
            { "uint native 0", AttributeData::MakeNewUIntNativeAttributeData(0).Detach(), true },
            { "uint32 1", AttributeData::MakeNewUInt32AttributeData(1).Detach(), false },
            { "int32 1", AttributeData::MakeNewInt32AttributeData(1).Detach(), false },
            { "int native 7", AttributeData::MakeNewIntNativeAttributeData(7).Detach(), false },
        };
        const AttributeData* stored = m_environment->GetProperty(DSI_ENV_OUTPUT_NTS);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            try
            {
                m_environment->SetProperty(DSI_ENV_OUTPUT_NTS, c.m_value);
                EXPECT_FALSE(c.m_refused);
            }
            catch (const ErrorException& e)
            {
                EXPECT_TRUE(c.m_refused);
                EXPECT_EQ("EnvAttrOutputNtsNotSupported", Describe(e));
                EXPECT_EQ(DIAG_OPTL_FEAT_NOT_IMPLD, e.GetStateKey());
                EXPECT_EQ(DSI_ERROR, e.GetComponentId());
            }
            // The original value stays in place either way (the one handed in is freed).
            EXPECT_EQ(stored, m_environment->GetProperty(DSI_ENV_OUTPUT_NTS));
            EXPECT_EQ(1u, stored->GetUInt32Value());
        }
    }

    TEST_F(DSIEnvironmentTest, OtherPropertiesAreReplaced)
    {
        m_environment->SetProperty(DSI_ENV_ODBC_VERSION, AttributeData::MakeNewInt32AttributeData(SQL_OV_ODBC2).Detach());
        EXPECT_EQ(SQL_OV_ODBC2, m_environment->GetProperty(DSI_ENV_ODBC_VERSION)->GetInt32Value());

        m_environment->SetProperty(DSI_ENV_APPLICATION_KEY,
                                   AttributeData::MakeNewWStringAttributeData(talvo_wstring("key")).Detach());
        EXPECT_EQ("key", Narrow(m_environment->GetProperty(DSI_ENV_APPLICATION_KEY)->GetWStringValue()));

        EXPECT_THROW(m_environment->SetProperty(DSI_ENV_ODBC_VERSION, nullptr), std::runtime_error);
        EXPECT_EQ(SQL_OV_ODBC2, m_environment->GetProperty(DSI_ENV_ODBC_VERSION)->GetInt32Value());
    }

    TEST_F(DSIEnvironmentTest, ParentDriverServicesAndUnsupportedCredentials)
    {
        EXPECT_EQ(m_driver.get(), m_environment->GetParentDriver());
        EXPECT_EQ(m_driver->GetDriverLog(), m_environment->GetLog());
        EXPECT_EQ(m_driver->GetMessageSource().Get(), m_environment->GetMessageSource().Get());

        EXPECT_EQ(nullptr, m_environment->GetWarningListener());
        IWarningListener* listener = reinterpret_cast<IWarningListener*>(0x10);
        m_environment->RegisterWarningListener(listener);
        EXPECT_EQ(listener, m_environment->GetWarningListener());
        m_environment->RegisterWarningListener(nullptr);

        try
        {
            m_environment->CreateConnection(static_cast<ICredentials*>(nullptr));
            ADD_FAILURE() << "no error";
        }
        catch (const DSIException& e)
        {
            EXPECT_EQ("FuncNotSupported", Describe(e));
            EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
        }
    }

    TEST(DSIEnvPropertiesTest, AttributeAndInfoMaps)
    {
        struct Case
        {
            talvo_int32 m_code;
            bool m_isAttribute;
            bool m_mapped;
            DSIEnvPropertyKey m_key;
        };
        const Case cases[] = {
            { SQL_ATTR_OUTPUT_NTS, true, true, DSI_ENV_OUTPUT_NTS },
            { SQL_ATTR_ODBC_VERSION, true, true, DSI_ENV_ODBC_VERSION },
            { 203, true, true, DSI_ENV_APPLICATION_KEY },
            { 204, true, true, DSI_ENV_PRIVATE_DRIVER_LOCATION },
            { SQL_ATTR_CONNECTION_POOLING, true, false, DSI_ENV_OUTPUT_NTS },
            { SQL_ATTR_CP_MATCH, true, false, DSI_ENV_OUTPUT_NTS },
            { 0, true, false, DSI_ENV_OUTPUT_NTS },
            { SQL_MAX_DRIVER_CONNECTIONS, false, true, DSI_ENV_MAX_DRIVER_CONNECTIONS },
            { SQL_ATTR_OUTPUT_NTS, false, false, DSI_ENV_OUTPUT_NTS },
            { SQL_ACTIVE_ENVIRONMENTS, false, false, DSI_ENV_OUTPUT_NTS },
        };
        const DSIEnvProperties& properties = DSIEnvProperties::GetInstance();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_code) + (c.m_isAttribute ? " attribute" : " info"));
            DSIEnvPropertyKey key = DSI_ENV_DATA_ACCESS_API;
            const bool mapped = c.m_isAttribute ? properties.MapEnvAttrKeyToDSIEnvPropKey(c.m_code, key)
                                                : properties.MapEnvInfoKeyToDSIEnvPropKey(c.m_code, key);
            EXPECT_EQ(c.m_mapped, mapped);
            EXPECT_EQ(c.m_mapped ? c.m_key : DSI_ENV_DATA_ACCESS_API, key);
        }
    }
}
