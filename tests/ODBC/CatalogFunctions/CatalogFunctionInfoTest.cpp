// Argument checks of the catalog functions, against the test store's limits and support.

#include "ODBC/CatalogFunctions/CatalogFunctionInfo.h"

#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/ODBCConnectionTestSupport.h"
#include "ODBC/ODBCTestSupport.h"

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    // Each test gets its own connection and statement, changes connection properties or statement
    // attributes to describe what the store supports, then passes argument lists to Validate.
    // Nothing set in one test carries over to the next, but within a test settings pile up, so the
    // order of the lines matters.
    class CatalogFunctionInfoTest : public ODBCConnectionTest
    {
    protected:
        void SetUp() override
        {
            ODBCConnectionTest::SetUp();
            m_connection = AllocateConnection();
            MarkConnected(*m_connection);
            m_statement = AllocateStatement(*m_connection);
        }

        void SetText(Talvo::DSI::DSIConnPropertyKey in_key, const char* in_value)
        {
            // Detach gives up the smart pointer's hold, so the property set receives a raw pointer
            // that this side no longer deletes.
            m_connection->GetDSIConnection()->SetProperty(in_key, AttributeData::MakeNewWStringAttributeData(talvo_wstring(in_value)).Detach());
        }

        // Takes a ready attribute rather than a number, so the caller picks the integer width,
        // such as UInt16 for the name limits.
        void SetNumber(Talvo::DSI::DSIConnPropertyKey in_key, AutoPtr<AttributeData> in_value)
        {
            m_connection->GetDSIConnection()->SetProperty(in_key, in_value.Detach());
        }

        /// "" when the checks pass, else the SQLSTATE and message key of the failure.
        std::string Validate(CatalogFunctionId in_id, std::vector<Variant> in_values, bool in_metadataId = false)
        {
            try
            {
                // The argument check runs first and throws on failure, so a feature error can only
                // show up once the arguments themselves have passed.
                CatalogFunctionUtilities::ValidateParametersForCatalogFunction(*m_statement, in_id, in_values, in_metadataId);
                CatalogFunctionUtilities::CheckOptionalFeaturesSupportedForCatalogFunction(*m_statement, in_id, in_values,
                                                                                           in_metadataId);
            }
            catch (const ErrorException& e)
            {
                // Gives for example "HY090 TableNameTooLong". Exceptions of another type are not
                // caught here and fail the test.
                return std::string(SQLState(e.GetStateKey()).c_str()) + " " + Utf8(e.GetMessageKeyOrText());
            }
            return "";
        }

        // V("") is an empty but present argument, while Null() is an absent one; the checks and
        // the catalog filter treat the two differently.
        static Variant V(const char* in_text) { return Variant(talvo_wstring(in_text)); }
        static Variant Null() { return Variant(talvo_wstring()); }

        Connection* m_connection = nullptr;
        FakeStatement* m_statement = nullptr;
    };
}

TEST_F(CatalogFunctionInfoTest, PatternLengthsCountAsTheyMatch)
{
    SetNumber(Talvo::DSI::DSI_CONN_MAX_TABLE_NAME_LEN, AttributeData::MakeNewUInt16AttributeData(3));
    // The table name is a pattern here: % adds nothing to the length, so ab%c counts as 3 and just
    // fits. For primary keys the same text is a plain name of 4 characters and is refused.
    EXPECT_EQ("", Validate(CATALOG_FUNCTION_COLUMNS, {V("c"), V("s"), V("ab%c"), V("x")}));
    EXPECT_EQ("HY090 TableNameTooLong", Validate(CATALOG_FUNCTION_PRIMARY_KEYS, {V("c"), V("s"), V("ab%c")}));
    // An escape and the wildcard after it count as one character, so a\_b gives 3. Before an
    // ordinary letter the backslash counts itself, so a\b also gives 3. In a\%% the escaped %
    // counts and the bare one does not, which gives 2.
    EXPECT_EQ(3, CatalogFunctionUtilities::GetActualLength(talvo_wstring("a\\_b"), *m_statement));
    EXPECT_EQ(3, CatalogFunctionUtilities::GetActualLength(talvo_wstring("a\\b"), *m_statement));
    EXPECT_EQ(2, CatalogFunctionUtilities::GetActualLength(talvo_wstring("a\\%%"), *m_statement));
    // The escape is now two backslashes. The pattern that passed above fails, although it contains
    // no escape at all.
    SetText(Talvo::DSI::DSI_CONN_SEARCH_PATTERN_ESCAPE, "\\\\");
    EXPECT_EQ("22019 InvalidArgumentValue", Validate(CATALOG_FUNCTION_COLUMNS, {V("c"), V("s"), V("ab%c"), V("x")}));
    // Arguments that are not patterns are measured plainly, whatever the escape.
    EXPECT_EQ("", Validate(CATALOG_FUNCTION_PRIMARY_KEYS, {V("c"), V("s"), V("abc")}));
    // Without a limit nothing is measured.
    SetNumber(Talvo::DSI::DSI_CONN_MAX_TABLE_NAME_LEN, AttributeData::MakeNewUInt16AttributeData(0));
    EXPECT_EQ("", Validate(CATALOG_FUNCTION_PRIMARY_KEYS, {V("c"), V("s"), V("abcdef")}));
}

TEST_F(CatalogFunctionInfoTest, NullArguments)
{
    // A null table name is refused only when arguments are taken as identifiers; as a pattern it
    // is accepted.
    EXPECT_EQ("HY009 InvalidNullTableName", Validate(CATALOG_FUNCTION_TABLES, {V(""), V(""), Null(), V("")}, true));
    EXPECT_EQ("", Validate(CATALOG_FUNCTION_TABLES, {V(""), V(""), Null(), V("")}, false));
    // The third and sixth arguments are the two table names. One of them is enough, as the next
    // check shows with only the third given.
    EXPECT_EQ("HY009 InvalidNullTableName",
              Validate(CATALOG_FUNCTION_FOREIGN_KEYS, {Null(), Null(), Null(), Null(), Null(), Null()}));
    EXPECT_EQ("", Validate(CATALOG_FUNCTION_FOREIGN_KEYS, {Null(), Null(), V("t"), Null(), Null(), Null()}));
    EXPECT_EQ("HY009 InvalidNullTableName", Validate(CATALOG_FUNCTION_PRIMARY_KEYS, {V("c"), V("s"), Null()}));
    EXPECT_EQ("HY009 InvalidNullCatalogName", Validate(CATALOG_FUNCTION_COLUMNS, {Null(), V("s"), V("t"), V("c")}, true));
}

TEST_F(CatalogFunctionInfoTest, OptionalFeatures)
{
    // An empty term means the store has no schemas. A lone % is still accepted for the tables
    // function, but a real name is not.
    SetText(Talvo::DSI::DSI_CONN_SCHEMA_TERM, "");
    EXPECT_EQ("", Validate(CATALOG_FUNCTION_TABLES, {V(""), V("%"), V("t"), V("")}));
    EXPECT_EQ("HYC00 SchemaNotSupported", Validate(CATALOG_FUNCTION_TABLES, {V(""), V("s"), V("t"), V("")}));
    SetText(Talvo::DSI::DSI_CONN_CATALOG_TERM, "");
    EXPECT_EQ("", Validate(CATALOG_FUNCTION_TABLES, {V("%"), V(""), V("t"), V("")}));
    // The % that the tables function accepted just above is refused here, where the catalog is not
    // a pattern. The schema stays empty because schemas are still switched off.
    EXPECT_EQ("HYC00 CatalogNameNotSupported", Validate(CATALOG_FUNCTION_PRIMARY_KEYS, {V("%"), V(""), V("t")}));

    // The feature check reads the statement's attributes too, so this fails whatever the argument.
    // It comes last because the attribute stays set.
    m_statement->SetStatementAttribute(SQL_ATTR_USE_BOOKMARKS, SQL_UB_VARIABLE);
    EXPECT_EQ("HYC00 BookmarkNotSupportedForCursorType", Validate(CATALOG_FUNCTION_TYPE_INFO, {V("")}));
}

TEST_F(CatalogFunctionInfoTest, NullCatalogFilter)
{
    // The name holds both wildcards, so the escaped form, a\_b\%, differs from the plain one in
    // two places.
    SetText(Talvo::DSI::DSI_CONN_CURRENT_CATALOG, "a_b%");
    EXPECT_EQ("a_b%", Utf8(CatalogFunctionUtilities::GetFilterForNullCatalog(Talvo::DSI::DSI_MT_TABLES, *m_statement, false)));
    EXPECT_EQ("a\\_b\\%", Utf8(CatalogFunctionUtilities::GetFilterForNullCatalog(Talvo::DSI::DSI_MT_TABLES, *m_statement, true)));

    std::vector<Variant> restrictions;
    // An empty catalog stays empty, a null one becomes the current catalog, and with
    // SQL_ATTR_METADATA_ID on a null one stays null.
    CInterfaceUtilities::AddCatalogParameter(Talvo::DSI::DSI_MT_COLUMNS, *m_statement, talvo_wstring(""), true, restrictions);
    CInterfaceUtilities::AddCatalogParameter(Talvo::DSI::DSI_MT_COLUMNS, *m_statement, talvo_wstring(), false, restrictions);
    m_statement->SetStatementAttribute(SQL_ATTR_METADATA_ID, SQL_TRUE);
    CInterfaceUtilities::AddCatalogParameter(Talvo::DSI::DSI_MT_COLUMNS, *m_statement, talvo_wstring(), false, restrictions);
    // ASSERT stops the test here, since the lines below index three entries.
    ASSERT_EQ(3u, restrictions.size());
    EXPECT_FALSE(restrictions[0].GetWStringValue().IsNull());
    EXPECT_EQ(0, restrictions[0].GetWStringValue().GetLength());
    EXPECT_EQ("a_b%", Utf8(restrictions[1].GetWStringValue()));
    EXPECT_TRUE(restrictions[2].GetWStringValue().IsNull());

    EXPECT_STREQ("SQLTables (schemas)", CatalogFunctionInfo::GetString(CATALOG_FUNCTION_TABLES_SCHEMAS));
    EXPECT_THROW(CatalogFunctionInfo::GetInstance().GetDSIMetadataTableIdForCatalogFunctionId(static_cast<CatalogFunctionId>(14)),
                 ErrorException);
}
