#include "DSI/Core/DSIConnProperties.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DSI/Core/DSIEnvPropertyKey.h"
#include "DSI/Core/DSIStmtPropertyKey.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <set>
#include <string>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    std::string Narrow(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    /// Each key appears once, in order from in_first, and every name is distinct.
    template <typename Row, size_t N>
    void ExpectOrderedOnce(const Row (&in_table)[N], talvo_int32 in_first)
    {
        std::set<std::string> names;
        for (size_t i = 0; i < N; ++i)
        {
            SCOPED_TRACE(in_table[i].m_name);
            EXPECT_EQ(in_first + static_cast<talvo_int32>(i), static_cast<talvo_int32>(in_table[i].m_key));
            EXPECT_TRUE(names.insert(in_table[i].m_name).second);
        }
    }

    TEST(DSIPropertyTablesTest, EveryKeyAppearsOnceInOrder)
    {
        ExpectOrderedOnce(DSI_DRIVER_PROPERTY_TABLE, 1);
        EXPECT_EQ(40, DSI_DRIVER_PROPERTY_COUNT);
        ExpectOrderedOnce(DSI_ENV_PROPERTY_TABLE, 1);
        EXPECT_EQ(6, DSI_ENV_PROPERTY_COUNT);
        ExpectOrderedOnce(DSI_CONN_PROPERTY_TABLE, 0);
        EXPECT_EQ(187, DSI_CONN_PROPERTY_ROWS);

        // Statement keys have a gap between the properties and their limits.
        const talvo_int32 stmtKeys[] = { 1, 2, 3, 4, 5, 6, 100, 101, 102, 103, 104, 105, 106, 107, 108 };
        ASSERT_EQ(static_cast<talvo_int32>(sizeof(stmtKeys) / sizeof(stmtKeys[0])), DSI_STMT_PROPERTY_ROWS);
        std::set<std::string> names;
        for (talvo_int32 i = 0; i < DSI_STMT_PROPERTY_ROWS; ++i)
        {
            SCOPED_TRACE(DSI_STMT_PROPERTY_TABLE[i].m_name);
            EXPECT_EQ(stmtKeys[i], static_cast<talvo_int32>(DSI_STMT_PROPERTY_TABLE[i].m_key));
            EXPECT_TRUE(names.insert(DSI_STMT_PROPERTY_TABLE[i].m_name).second);
        }
    }

    TEST(DSIPropertyTablesTest, CodesMapToOneKeyEach)
    {
        // A code answered by two connection keys would make one of them unreachable.
        std::set<talvo_int32> infoCodes;
        std::set<talvo_int32> attrCodes;
        for (const DSIConnPropertyInfo& row : DSI_CONN_PROPERTY_TABLE)
        {
            SCOPED_TRACE(row.m_name);
            if (DSI_CONN_NO_CODE != row.m_infoCode)
            {
                EXPECT_TRUE(infoCodes.insert(row.m_infoCode).second);
            }
            if (DSI_CONN_NO_CODE != row.m_attrCode)
            {
                EXPECT_TRUE(attrCodes.insert(row.m_attrCode).second);
            }
            // Copies of driver properties keep the driver property's kind.
            if (CONN_DEFAULT_DRIVER_COPY == row.m_default)
            {
                EXPECT_EQ(DSI_DRIVER_PROPERTY_TABLE[row.m_driverKey - 1].m_type, row.m_type);
            }
        }
        EXPECT_EQ(155u, infoCodes.size());
        EXPECT_EQ(15u, attrCodes.size());

        // The driver and environment answer codes the connection does not.
        for (const DSIDriverPropertyInfo& row : DSI_DRIVER_PROPERTY_TABLE)
        {
            EXPECT_EQ(0u, infoCodes.count(row.m_infoCode)) << row.m_name;
        }
        for (const DSIEnvPropertyInfo& row : DSI_ENV_PROPERTY_TABLE)
        {
            EXPECT_EQ(0u, infoCodes.count(row.m_infoCode)) << row.m_name;
        }
    }

    TEST(DSIConnPropertiesTest, AttributeMapHoldsTheFifteenAttributes)
    {
        struct Case
        {
            talvo_int32 m_attribute;
            DSIConnPropertyKey m_key;
        };
        const Case cases[] = {
            { SQL_ATTR_ACCESS_MODE, DSI_CONN_ACCESS_MODE },
            { SQL_ATTR_ANSI_APP, DSI_CONN_ANSI_APP },
            { SQL_ATTR_AUTO_IPD, DSI_CONN_AUTO_IPD },
            { SQL_ATTR_AUTOCOMMIT, DSI_CONN_AUTOCOMMIT },
            { SQL_ATTR_CONNECTION_DEAD, DSI_CONN_CONNECTION_DEAD },
            { SQL_ATTR_CONNECTION_TIMEOUT, DSI_CONN_CONNECTION_TIMEOUT },
            { SQL_ATTR_CURRENT_CATALOG, DSI_CONN_CURRENT_CATALOG },
            { SQL_ATTR_LOGIN_TIMEOUT, DSI_CONN_LOGIN_TIMEOUT },
            { SQL_ATTR_PACKET_SIZE, DSI_CONN_PACKET_SIZE },
            { SQL_ATTR_QUIET_MODE, DSI_CONN_QUIET_MODE },
            { SQL_ATTR_TXN_ISOLATION, DSI_CONN_TRANSACTION_ISOLATION },
            { 122 /* SQL_ATTR_CREDENTIALS */, DSI_CONN_CONNECTION_STRING },
            { 123 /* SQL_ATTR_REFRESH_CONNECTION */, DSI_CONN_REFRESH_MODEL },
            { SQL_ATTR_TRANSLATE_LIB, DSI_CONN_TRANSLATE_LIB },
            { SQL_ATTR_TRANSLATE_OPTION, DSI_CONN_TRANSLATE_OPTION },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_attribute);
            DSIConnPropertyKey key = DSI_CONN_ALL;
            ASSERT_TRUE(DSIConnProperties::MapConnAttrKeyToDSIConnPropKey(c.m_attribute, key));
            EXPECT_EQ(c.m_key, key);
        }

        for (talvo_int32 attribute : { SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, SQL_ATTR_ODBC_CURSORS, SQL_ATTR_TRACE, 0, -1 })
        {
            SCOPED_TRACE(attribute);
            DSIConnPropertyKey key = DSI_CONN_USER_NAME;
            EXPECT_FALSE(DSIConnProperties::MapConnAttrKeyToDSIConnPropKey(attribute, key));
            EXPECT_EQ(DSI_CONN_USER_NAME, key);
        }
    }

    TEST(DSIConnPropertiesTest, InfoMapAnswersAndRefuses)
    {
        struct Case
        {
            talvo_int32 m_info;
            bool m_mapped;
            DSIConnPropertyKey m_key;
        };
        const Case cases[] = {
            { SQL_SQL92_VALUE_EXPRESSIONS, true, DSI_CONN_SQL92_VALUE_EXPRESSIONS },
            { SQL_DATABASE_NAME, true, DSI_CONN_CURRENT_CATALOG },
            { SQL_MAX_CONCURRENT_ACTIVITIES, true, DSI_CONN_MAX_CONCURRENT_ACTIVITIES },
            { SQL_CURSOR_SENSITIVITY, true, DSI_CONN_CURSOR_SENSITIVITY },
            { SQL_CONVERT_GUID, true, DSI_CONN_SUPPORTED_SQL_GUID_CONVERSIONS },
            { SQL_GETDATA_EXTENSIONS, false, DSI_CONN_ALL },
            { SQL_ACTIVE_ENVIRONMENTS, false, DSI_CONN_ALL },
            { SQL_INFO_FIRST - 1, false, DSI_CONN_ALL },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_info);
            DSIConnPropertyKey key = DSI_CONN_ALL;
            EXPECT_EQ(c.m_mapped, DSIConnProperties::MapConnInfoKeyToDSIConnPropKey(c.m_info, key));
            EXPECT_EQ(c.m_key, key);
        }
    }

    TEST(DSIConnPropertiesTest, PropertyNames)
    {
        struct Case
        {
            talvo_int32 m_key;
            const char* m_name;
        };
        const Case cases[] = {
            { DSI_CONN_ALL, "DSI_CONN_ALL" },
            { DSI_CONN_AUTOCOMMIT, "DSI_CONN_AUTOCOMMIT" },
            { 186, "DSI_CONN_WIDE_STRING_DATA_ENCODING" },
            { 187, "187" },
            { -3, "-3" },
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(c.m_name, Narrow(DSIConnProperties::GetPropertyName(static_cast<DSIConnPropertyKey>(c.m_key))));
        }
    }
}
