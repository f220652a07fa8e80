/*
 * Checks the property handling of a statement: defaults, limits, the similar value offered for a
 * refused one, cloning, custom properties and what it takes over from its connection. A fixture
 * stacks driver, environment, connection and statement, each built on a raw pointer to the one
 * before, and takes them down in reverse. Two kinds of statement are used, one filled with
 * defaults and one left bare, to tell a stored property from a missing one. Most checks run over
 * tables, with errors compared as one text of key and parameters. The last test covers the static
 * key maps, which need none of these objects.
 */
#include "DSI/Core/DSIStatement.h"

#include "DSI/Core/DSIStmtProperties.h"
#include "DSI/Core/DSIConnection.h"
#include "DSI/Core/DSICoreTestSupport.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

// The file's own names, apart from the other test files of its unity batch.
namespace DSIStatementTestScope
{

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    /// A connection of the base class with nothing of its own.
    class TestConnection : public DSIConnection
    {
    public:
        explicit TestConnection(IEnvironment* in_environment) : DSIConnection(in_environment, true) {}

        IStatement* CreateStatement() override { return nullptr; }
        void Disconnect() override {}
        void DoReset() override {}
    };

    // Lets a test choose whether the statement starts with the default properties. With false it
    // holds none, and GetProperty fails even for keys that otherwise have a default. There is no
    // data engine behind it, so tests must stay with properties and services.
    class TestStatement : public DSIStatement
    {
    public:
        TestStatement(IConnection* in_connection, bool in_setDefaults) : DSIStatement(in_connection, in_setDefaults) {}

        IDataEngine* CreateDataEngine() override { return nullptr; }
    };

    // Returns a detached object that the caller has to place: either hand it to SetProperty or
    // wrap it in an AutoPtr, as the helpers of the fixture do.
    AttributeData* Native(talvo_uint64 in_value)
    {
        return AttributeData::MakeNewUIntNativeAttributeData(static_cast<talvo_uintnative>(in_value)).Detach();
    }

    using TalvoTest::Describe;

    // Gives each test a new statement with defaults in m_statement. Tests that need other limits
    // or no properties build their own TestStatement on m_connection.
    class DSIStatementTest : public TalvoTest::DSICoreTest
    {
    protected:
        void SetUp() override
        {
            DSICoreTest::SetUp();
            m_driver.reset(new TalvoTest::TestDriver());
            m_environment.reset(new TalvoTest::TestEnvironment(m_driver.get()));
            m_connection.reset(new TestConnection(m_environment.get()));
            m_statement.reset(new TestStatement(m_connection.get(), true));
        }

        void TearDown() override
        {
            // The statement goes first because it was built on the connection's raw pointer; the
            // other objects follow in the same manner.
            m_statement.reset();
            m_connection.reset();
            m_environment.reset();
            m_driver.reset();
            DSICoreTest::TearDown();
        }

        bool Supported(DSIStmtPropertyKey in_key, talvo_uint64 in_value)
        {
            // IsValueSupported takes a reference, so the attribute stays owned here and is freed
            // on return, also when the call throws for a key without limits.
            AutoPtr<AttributeData> value(Native(in_value));
            return m_statement->IsValueSupported(in_key, *value);
        }

        /// The similar value as a number, or -1 when there is none.
        long long Similar(DSIStmtPropertyKey in_key, talvo_uint64 in_value)
        {
            AutoPtr<AttributeData> value(Native(in_value));
            AutoPtr<AttributeData> similar = m_statement->GetNewSimilarValue(in_key, *value);
            // GetNewSimilarValue hands back a new object or a null pointer. -1 can stand for null
            // because the values come from an unsigned type and those used here fit into long
            // long.
            return similar.IsNull() ? -1 : static_cast<long long>(similar->GetUIntNativeValue());
        }

        std::unique_ptr<TalvoTest::TestDriver> m_driver;
        std::unique_ptr<TalvoTest::TestEnvironment> m_environment;
        std::unique_ptr<TestConnection> m_connection;
        std::unique_ptr<TestStatement> m_statement;
    };

    TEST_F(DSIStatementTest, DefaultsAndMissingKeys)
    {
        // Walks the property table itself, so a row added there is covered without a change here.
        // Both the type and the value of each default must match its row.
        for (const DSIStmtPropertyInfo& row : DSI_STMT_PROPERTY_TABLE)
        {
            SCOPED_TRACE(row.m_name);
            const AttributeData* value = m_statement->GetProperty(row.m_key);
            ASSERT_EQ(row.m_type, value->GetType());
            // The getter has to fit the stored type, since reading an attribute as another kind is
            // an error. Rows of type ATTR_UINT16 therefore take the 16-bit getter and the rest the
            // native one.
            EXPECT_EQ(row.m_default,
                      (ATTR_UINT16 == row.m_type) ? value->GetUInt16Value() : value->GetUIntNativeValue());
        }
        // Two defaults are checked against literals as well, because the loop above compares with
        // the table and would accept a wrong value in it.
        EXPECT_EQ(1u, m_statement->GetProperty(DSI_STMT_ROWSET_SIZE)->GetUIntNativeValue());
        EXPECT_EQ(4294967295u, m_statement->GetProperty(DSI_STMT_MAX_LENGTH_MAX_LIMIT)->GetUIntNativeValue());

        TestStatement bare(m_connection.get(), false);
        // Keys 0 and 7 are asked of the statement with defaults, which has no property under
        // either. Keys 1 and 108 are asked of the bare one, which holds nothing. All four must
        // fail in the same way and name the key, as in "DSIStmtPropNotFound|7".
        for (talvo_int32 key : { 0, 1, 7, 108 })
        {
            SCOPED_TRACE(key);
            try
            {
                (0 == key || 7 == key ? *m_statement : bare).GetProperty(static_cast<DSIStmtPropertyKey>(key));
                ADD_FAILURE() << "no error";
            }
            catch (const DSIException& e)
            {
                EXPECT_EQ("DSIStmtPropNotFound|" + std::to_string(key), Describe(e));
                EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
                EXPECT_EQ(DSI_ERROR, e.GetComponentId());
            }
        }
    }

    TEST_F(DSIStatementTest, ValuesWithinLimitsAndTheirSimilarValues)
    {
        // One row sets a pair of limits, tries a value and states the verdict and the substitute;
        // -1 in m_similar means that none is offered.
        struct Case
        {
            const char* m_name;
            DSIStmtPropertyKey m_key;
            talvo_uint64 m_max;
            talvo_uint64 m_min;
            talvo_uint64 m_value;
            bool m_supported;
            long long m_similar;
        };
        // A maximum of 0 means no upper limit, so 1000000 passes with limits 0/0 and with maximum
        // 0 and minimum 10. Outside a real range the nearer limit is offered: 1000000 against 500
        // gives 500, and 5 against a minimum of 10 gives 10. Equal non-zero limits fix the value:
        // with 30/30 both 31 and 0 are refused and nothing is offered. The last row needs more
        // than 32 bits, as 4294967296 is one above its maximum.
        const Case cases[] = {
            { "no maximum", DSI_STMT_MAX_ROWS, 0, 0, 1000000, true, -1 },
            { "above the maximum", DSI_STMT_MAX_ROWS, 500, 0, 1000000, false, 500 },
            { "at the maximum", DSI_STMT_MAX_ROWS, 500, 0, 500, true, -1 },
            { "below the minimum", DSI_STMT_ROWSET_SIZE, 100, 10, 5, false, 10 },
            { "at the minimum", DSI_STMT_ROWSET_SIZE, 100, 10, 10, true, -1 },
            { "minimum without maximum", DSI_STMT_ROWSET_SIZE, 0, 10, 1000000, true, -1 },
            { "fixed value matches", DSI_STMT_QUERY_TIMEOUT, 30, 30, 30, true, -1 },
            { "fixed value above", DSI_STMT_QUERY_TIMEOUT, 30, 30, 31, false, -1 },
            { "fixed value below", DSI_STMT_QUERY_TIMEOUT, 30, 30, 0, false, -1 },
            { "zero limits accept all", DSI_STMT_QUERY_TIMEOUT, 0, 0, 123456, true, -1 },
            { "length above 2^32 - 1", DSI_STMT_MAX_LENGTH, 4294967295u, 0, 4294967296u, false, 4294967295 },
        };
        // Indexed by the numeric value of the property key, so the order matters. The DSI_STMT_ALL
        // entries fill positions that no case above uses; a case for another key needs its own
        // entry here.
        const DSIStmtPropertyKey maxKeys[] = { DSI_STMT_ALL, DSI_STMT_MAX_LENGTH_MAX_LIMIT, DSI_STMT_MAX_ROWS_MAX_LIMIT,
                                               DSI_STMT_QUERY_TIMEOUT_MAX_LIMIT, DSI_STMT_ALL, DSI_STMT_ALL,
                                               DSI_STMT_ROWSET_SIZE_MAX_LIMIT };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // A new statement for each row keeps the limits of one case out of the next.
            TestStatement statement(m_connection.get(), true);
            const DSIStmtPropertyKey maxKey = maxKeys[c.m_key];
            statement.SetProperty(maxKey, Native(c.m_max));
            // Relies on the minimum key having the number right after its maximum key. Renumbering
            // the limit keys would make this line set the wrong property.
            statement.SetProperty(static_cast<DSIStmtPropertyKey>(maxKey + 1), Native(c.m_min));

            AutoPtr<AttributeData> value(Native(c.m_value));
            EXPECT_EQ(c.m_supported, statement.IsValueSupported(c.m_key, *value));
            // Asked for supported values too: a value that is already accepted must yield no
            // substitute.
            AutoPtr<AttributeData> similar = statement.GetNewSimilarValue(c.m_key, *value);
            EXPECT_EQ(c.m_similar, similar.IsNull() ? -1 : static_cast<long long>(similar->GetUIntNativeValue()));
        }
    }

    TEST_F(DSIStatementTest, SwitchesAndKeysWithoutLimits)
    {
        // These two keys act as switches: 0 and 1 are accepted and 2 is not. They have no limit
        // pair, so there is nothing to clamp 2 to and no similar value comes back.
        for (DSIStmtPropertyKey key : { DSI_STMT_RETRIEVE_DATA, DSI_STMT_NOSCAN })
        {
            SCOPED_TRACE(key);
            EXPECT_TRUE(Supported(key, 0));
            EXPECT_TRUE(Supported(key, 1));
            EXPECT_FALSE(Supported(key, 2));
            EXPECT_EQ(-1, Similar(key, 2));
        }

        // None of these keys can be checked against limits. The error is DSIStmtPropLimitNotFound,
        // distinct from the DSIStmtPropNotFound of GetProperty, so callers can tell a property
        // that cannot be checked from one that is absent.
        for (talvo_int32 key : { 0, 4, 100, 108 + 1 })
        {
            SCOPED_TRACE(key);
            try
            {
                // The result is dropped because the call is expected to throw; reaching the next
                // line is the failure.
                Supported(static_cast<DSIStmtPropertyKey>(key), 0);
                ADD_FAILURE() << "no error";
            }
            catch (const DSIException& e)
            {
                EXPECT_EQ("DSIStmtPropLimitNotFound|" + std::to_string(key), Describe(e));
            }
        }

        // Values are read as unsigned native integers: another kind is refused by the reader.
        AutoPtr<AttributeData> small = AttributeData::MakeNewUInt16AttributeData(1);
        EXPECT_THROW(m_statement->IsValueSupported(DSI_STMT_MAX_ROWS, *small), ErrorException);

        // Without properties there is nothing similar to offer.
        TestStatement bare(m_connection.get(), false);
        AutoPtr<AttributeData> value(Native(5));
        // GetProperty throws on a bare statement, but this call answers with null, so a caller has
        // to test the result before using it.
        EXPECT_TRUE(bare.GetNewSimilarValue(DSI_STMT_MAX_ROWS, *value).IsNull());
    }

    TEST_F(DSIStatementTest, ClonePropertyMapReplacesTheTargetAndKeepsTheSource)
    {
        DSIStmtPropertyMap target;
        // Key 42 is not among the statement's properties. It is put in first to show that cloning
        // empties the target and does not merge into it.
        target.InsertOrUpdate(static_cast<DSIStmtPropertyKey>(42), AutoPtr<AttributeData>(Native(9)));
        m_statement->ClonePropertyMap(target);

        EXPECT_EQ(nullptr, target.Get(static_cast<DSIStmtPropertyKey>(42)));
        // Together with the lookups below, the equal count proves that the target holds exactly
        // the keys of the table.
        EXPECT_EQ(static_cast<size_t>(DSI_STMT_PROPERTY_ROWS), target.size());
        for (const DSIStmtPropertyInfo& row : DSI_STMT_PROPERTY_TABLE)
        {
            SCOPED_TRACE(row.m_name);
            ASSERT_NE(nullptr, target.Get(row.m_key));
            // Different addresses with equal contents show that the attributes were copied.
            // Sharing them would leave two maps holding the same object.
            EXPECT_NE(m_statement->GetProperty(row.m_key), target.Get(row.m_key));
            EXPECT_TRUE(*m_statement->GetProperty(row.m_key) == *target.Get(row.m_key));
        }
    }

    TEST_F(DSIStatementTest, CustomPropertiesDoNotExist)
    {
        EXPECT_FALSE(m_statement->IsCustomProperty(7));
        // Runs the three calls that take a custom key through one handler, since they must fail
        // with the same key and parameter.
        for (int form = 0; form < 3; ++form)
        {
            SCOPED_TRACE(form);
            try
            {
                if (0 == form)
                {
                    m_statement->GetCustomProperty(7);
                }
                else if (1 == form)
                {
                    m_statement->GetCustomPropertyType(7);
                }
                else
                {
                    m_statement->SetCustomProperty(7, Native(1));
                }
                ADD_FAILURE() << "no error";
            }
            catch (const DSIException& e)
            {
                EXPECT_EQ("CustomPropNotFound|7", Describe(e));
                // The diagnostic state depends on the call: the two readers report an invalid
                // attribute identifier, while the setter reports a general error.
                EXPECT_EQ((2 == form) ? DIAG_GENERAL_ERROR : DIAG_INVALID_ATTR_OPT_IDENT, e.GetStateKey());
            }
        }
    }

    TEST_F(DSIStatementTest, ConnectionServicesAndListener)
    {
        // Compared by address: the statement must pass on the connection's own log and message
        // source, not objects of its own.
        EXPECT_EQ(m_connection.get(), m_statement->GetParentConnection());
        EXPECT_EQ(m_driver->GetDriverLog(), m_statement->GetLog());
        EXPECT_EQ(m_driver->GetMessageSource().Get(), m_statement->GetMessageSource().Get());

        EXPECT_EQ(nullptr, m_statement->GetWarningListener());
        // An invented address that serves for comparison alone and must not be dereferenced. It
        // stays registered until TearDown, so nothing added below may cause a warning to be
        // posted.
        IWarningListener* listener = reinterpret_cast<IWarningListener*>(0x20);
        m_statement->RegisterWarningListener(listener);
        EXPECT_EQ(listener, m_statement->GetWarningListener());

        m_statement->SetProperty(DSI_STMT_MAX_ROWS, Native(10));
        EXPECT_EQ(10u, m_statement->GetProperty(DSI_STMT_MAX_ROWS)->GetUIntNativeValue());
        // A null attribute is refused, and the read after it shows that the refusal happens before
        // the stored 10 is touched.
        EXPECT_THROW(m_statement->SetProperty(DSI_STMT_MAX_ROWS, nullptr), std::runtime_error);
        EXPECT_EQ(10u, m_statement->GetProperty(DSI_STMT_MAX_ROWS)->GetUIntNativeValue());
    }

    // Calls static functions only, so it runs without the fixture and its platform objects.
    TEST(DSIStmtPropertiesTest, AttributeAndLimitMaps)
    {
        struct Case
        {
            talvo_int32 m_attribute;
            bool m_mapped;
            DSIStmtPropertyKey m_key;
        };
        // The two ODBC row-count attributes are listed as not mapped although a
        // DSI_STMT_ROWSET_SIZE key exists, so that property cannot be reached through this map.
        const Case cases[] = {
            { SQL_ATTR_QUERY_TIMEOUT, true, DSI_STMT_QUERY_TIMEOUT },
            { SQL_ATTR_MAX_LENGTH, true, DSI_STMT_MAX_LENGTH },
            { SQL_ATTR_MAX_ROWS, true, DSI_STMT_MAX_ROWS },
            { SQL_ATTR_RETRIEVE_DATA, true, DSI_STMT_RETRIEVE_DATA },
            { SQL_ATTR_NOSCAN, true, DSI_STMT_NOSCAN },
            { SQL_ATTR_ROW_ARRAY_SIZE, false, DSI_STMT_ALL },
            { SQL_ROWSET_SIZE, false, DSI_STMT_ALL },
            { SQL_ATTR_CURSOR_TYPE, false, DSI_STMT_ALL },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_attribute);
            // Starts as DSI_STMT_ALL, which is also what an attribute without a mapping must leave
            // in the output.
            DSIStmtPropertyKey key = DSI_STMT_ALL;
            EXPECT_EQ(c.m_mapped, DSIStmtProperties::MapStmtAttrKeyToDSIStmtPropKey(c.m_attribute, key));
            EXPECT_EQ(c.m_key, key);
        }

        struct LimitCase
        {
            DSIStmtPropertyKey m_key;
            bool m_hasLimits;
            DSIStmtPropertyKey m_max;
            DSIStmtPropertyKey m_min;
        };
        // Properties without limits must return false and leave both output keys at DSI_STMT_ALL,
        // the value they are preset to below.
        const LimitCase limitCases[] = {
            { DSI_STMT_MAX_LENGTH, true, DSI_STMT_MAX_LENGTH_MAX_LIMIT, DSI_STMT_MAX_LENGTH_MIN_LIMIT },
            { DSI_STMT_MAX_ROWS, true, DSI_STMT_MAX_ROWS_MAX_LIMIT, DSI_STMT_MAX_ROWS_MIN_LIMIT },
            { DSI_STMT_QUERY_TIMEOUT, true, DSI_STMT_QUERY_TIMEOUT_MAX_LIMIT, DSI_STMT_QUERY_TIMEOUT_MIN_LIMIT },
            { DSI_STMT_ROWSET_SIZE, true, DSI_STMT_ROWSET_SIZE_MAX_LIMIT, DSI_STMT_ROWSET_SIZE_MIN_LIMIT },
            { DSI_STMT_RETRIEVE_DATA, false, DSI_STMT_ALL, DSI_STMT_ALL },
            { DSI_STMT_NOSCAN, false, DSI_STMT_ALL, DSI_STMT_ALL },
            { DSI_STMT_ALL, false, DSI_STMT_ALL, DSI_STMT_ALL },
        };
        for (const LimitCase& c : limitCases)
        {
            SCOPED_TRACE(c.m_key);
            DSIStmtPropertyLimitKeys keys{ DSI_STMT_ALL, DSI_STMT_ALL };
            EXPECT_EQ(c.m_hasLimits, DSIStmtProperties::MapDSIStmtPropKeyToDSIStmtPropLimitations(c.m_key, keys));
            EXPECT_EQ(c.m_max, keys.m_maxLimitKey);
            EXPECT_EQ(c.m_min, keys.m_minLimitKey);
        }

        // A literal count, so a property added to or removed from the defaults has to be reflected
        // here on purpose.
        EXPECT_EQ(15u, DSIStmtProperties::GetDefaultStatementProperties().size());
    }
}
}  // namespace DSIStatementTestScope
