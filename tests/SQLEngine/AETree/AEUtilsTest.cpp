// The tree utilities against a data-engine context of their own: catalog and schema defaulting,
// the read-only switches, qualified names, name uniqueness, type precedence and the small
// translations of parse-tree values.

#include "AETreeTestNodes.h"

#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "Support/PlatformAbstraction/Platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AETreeTest
{
namespace
{
    using Support::AttributeData;
    using Support::talvo_wstring;

    // A null string reads as "<null>" and an empty one as "", so an expectation can tell a name
    // part that was not written from one that is blank.
    std::string Text(const talvo_wstring& in_text)
    {
        return in_text.IsNull() ? std::string("<null>") : in_text.GetAsAnsiString(Support::ENC_UTF8);
    }

    // A null pointer has to become a default-constructed string, not talvo_wstring(""): the case
    // table expects a part not written to come back as "<null>" when nothing fills it.
    talvo_wstring Wide(const char* in_text)
    {
        return (nullptr == in_text) ? talvo_wstring() : talvo_wstring(in_text);
    }

    // The key of the SQL error a call raised, "" when it passed.
    std::string KeyOf(const std::function<void()>& in_call)
    {
        // Only SESqlErrorException is turned into a key. Any other exception leaves this function
        // and fails the test, so a wrong exception type cannot pass for a wrong key.
        try
        {
            in_call();
        }
        catch (const SESqlErrorException& e)
        {
            return Text(e.GetMessageKeyOrText());
        }
        return "";
    }

    class AEUtilsTest : public ::testing::Test
    {
    protected:
        // Runs before each test. The platform comes up first; the type utilities singleton is set
        // only when there is no instance yet, so one left by an earlier test is kept and not
        // replaced.
        void SetUp() override
        {
            Support::Platform::InitializePlatform(false, Support::Platform::ODBC_DRIVER);
            if (!Support::SqlDataTypeUtilitiesSingleton::HasInstance())
            {
                Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Support::SqlDataTypeUtilities());
            }
        }
        void TearDown() override { Support::Platform::UninitializePlatform(); }
    };
}

TEST_F(AEUtilsTest, CatalogAndSchemaAdjustment)
{
    struct Case
    {
        // The two support switches reach the connection as text: catalogs as "Y" or "N", schemas
        // as the term "schema" or an empty term, which counts as no schema support.
        bool catalogs;
        bool schemas;
        const char* catalog; // given parts; null when not written
        const char* schema;
        const char* current;
        // False keeps a missing catalog missing: with "s" written and "main" current, the catalog
        // stays null instead of becoming "main".
        bool useCurrent;
        // The expected message key, "" for a call that passes. In a row with an error the two
        // output columns are not compared, so their "" says nothing about the strings after a
        // refusal.
        const char* error;
        const char* outCatalog;
        const char* outSchema;
    } cases[] = {
        {true, true, "c", "s", "main", true, "", "c", "s"},
        {true, true, nullptr, "s", "main", true, "", "main", "s"},
        {true, true, nullptr, "s", "main", false, "", "<null>", "s"},
        {true, true, nullptr, nullptr, "", true, "", "<null>", "<null>"},     // an empty current catalog
        {true, false, nullptr, "sch", "main", true, "", "sch", "<null>"},     // sch.tab: the schema is the catalog
        {true, false, "c", "s", "main", true, "SchemaNotSupported", "", ""},
        {true, false, "c", nullptr, "main", true, "", "c", "<null>"},
        {false, false, nullptr, "sch", "main", true, "SchemaNotSupported", "", ""},
        {false, true, "c", "s", "main", true, "CatalogNotSupported", "", ""},
        {false, true, nullptr, "s", "main", true, "", "<null>", "s"},         // no catalogs: no current one
        {false, false, nullptr, nullptr, "main", true, "", "<null>", "<null>"},
    };
    for (const Case& c : cases)
    {
        // A statement for each row, so that properties set for one case cannot carry over into the
        // next.
        TalvoTest::EngineTestStatement statement;
        statement.m_engineConnection.Set(DSI::DSI_CONN_CATALOG_NAME,
                                         AttributeData::MakeNewWStringAttributeData(talvo_wstring(c.catalogs ? "Y" : "N")));
        statement.m_engineConnection.Set(DSI::DSI_CONN_SCHEMA_TERM,
                                         AttributeData::MakeNewWStringAttributeData(talvo_wstring(c.schemas ? "schema" : "")));
        statement.m_engineConnection.Set(DSI::DSI_CONN_CURRENT_CATALOG,
                                         AttributeData::MakeNewWStringAttributeData(talvo_wstring(c.current)));
        // The engine and its context are made after the three properties are set, so the row's
        // values are in place whether they are read now or at the call.
        TalvoTest::MemoryEngine engine(&statement);
        SharedPtr<DSIExtDataEngineContext> context = engine.GetContext();
        // These two are both input and output: the call adjusts them in place through the lambda's
        // reference capture, and the checks below read the result.
        talvo_wstring catalog = Wide(c.catalog);
        talvo_wstring schema = Wide(c.schema);
        // With catalogs but no schemas, "sch" alone moves into the catalog and leaves the schema
        // null, and the current "main" is not used. With "c" and "s" both written there is no
        // place to move the schema to, so the call raises SchemaNotSupported.
        const std::string key =
            KeyOf([&] { AEUtils::AdjustCatalogAndSchema(context.Get(), catalog, schema, c.useCurrent); });
        // Names the failing row, for example "10 -.sch" for catalogs on, schemas off and only
        // "sch" written. The dash also keeps a null pointer out of the string concatenation.
        const std::string label = std::to_string(c.catalogs) + std::to_string(c.schemas) + " " +
                                  (c.catalog ? c.catalog : "-") + "." + (c.schema ? c.schema : "-");
        EXPECT_EQ(c.error, key) << label;
        if (key.empty())
        {
            EXPECT_EQ(c.outCatalog, Text(catalog)) << label;
            EXPECT_EQ(c.outSchema, Text(schema)) << label;
        }
    }
}

TEST_F(AEUtilsTest, ReadOnlyByEitherSwitch)
{
    struct Case
    {
        // The match is exact: "Y" refuses the statement, while the lower-case "y" leaves the
        // connection writable.
        const char* readOnly;
        talvo_uint32 accessMode;
        bool refused;
    } cases[] = {{"N", 0, false}, {"Y", 0, true}, {"y", 0, false}, {"N", 1, true}};
    for (const Case& c : cases)
    {
        TalvoTest::EngineTestStatement statement;
        statement.m_engineConnection.Set(DSI::DSI_CONN_DATA_SOURCE_READ_ONLY,
                                         AttributeData::MakeNewWStringAttributeData(talvo_wstring(c.readOnly)));
        statement.m_engineConnection.Set(DSI::DSI_CONN_ACCESS_MODE, AttributeData::MakeNewUInt32AttributeData(c.accessMode));
        TalvoTest::MemoryEngine engine(&statement);
        SharedPtr<DSIExtDataEngineContext> context = engine.GetContext();
        // Either switch is enough. In the last row the data source says "N", yet access mode 1
        // still refuses the INSERT.
        EXPECT_EQ(c.refused ? "InvalidOpDriverReadOnly" : "",
                  KeyOf([&] { AEUtils::CheckReadOnly(context.Get(), talvo_wstring("INSERT")); }))
            << c.readOnly << c.accessMode;
    }
}

TEST_F(AEUtilsTest, QualifiedNameForms)
{
    struct Case
    {
        const char* catalog;
        const char* schema;
        const char* table;
        // An empty schema between a catalog and a table keeps its dot, giving "c..t"; "c.t" would
        // read as schema and table. Leading empty parts drop out with their dots.
        const char* qualifier;
        const char* column;
    } cases[] = {
        {"cat", "sch", "tab", "cat.sch.tab", "cat.sch.tab.col"},
        {"c", "", "t", "c..t", "c..t.col"},
        {"", "sch", "tab", "sch.tab", "sch.tab.col"},
        {"", "", "tab", "tab", "tab.col"},
        {"", "", "", "", "col"},
    };
    for (const Case& c : cases)
    {
        AEQColumnName name;
        name.m_catalog.m_name = talvo_wstring(c.catalog);
        name.m_schema.m_name = talvo_wstring(c.schema);
        name.m_table.m_name = talvo_wstring(c.table);
        name.m_column.m_name = talvo_wstring("col");
        // The column string is the qualifier, a dot and the column. When the qualifier is empty
        // the dot goes too, so the last row gives "col" and not ".col".
        EXPECT_EQ(c.qualifier, Text(AEUtils::GetQualifier(name)));
        EXPECT_EQ(c.column, Text(AEUtils::GetQColString(name)));
    }
    // A default-constructed name has no column part, and that is refused instead of giving an
    // empty string.
    EXPECT_THROW(AEUtils::GetQColString(AEQColumnName()), SEInvalidArgumentException);
    // The cast picks the overload that takes a column node, so the null check of that one is
    // tested.
    EXPECT_THROW(AEUtils::GetQColString(static_cast<AEColumn*>(nullptr)), SEInvalidArgumentException);
}

TEST_F(AEUtilsTest, NameUniquenessUnderBothCaseRules)
{
    struct Case
    {
        bool caseSensitive;
        std::vector<const char*> names;
        const char* correlation;
        const char* error;
        // The first message parameter. Without a correlation name it is the repeated column in its
        // later spelling, "A" for {"a", "A"}; with one it is the correlation name "t".
        const char* repeated;
    } cases[] = {
        {false, {"a", "A"}, "", "NonUniqueColRef", "A"},
        {true, {"a", "A"}, "", "", ""},
        {false, {"x", "y", "X"}, "t", "CorrelationSpecNonUniqueColumns", "t"},
        {true, {"x", "y", "x"}, "t", "CorrelationSpecNonUniqueColumns", "t"},
        {false, {"x", "y"}, "t", "", ""},
    };
    for (const Case& c : cases)
    {
        std::vector<talvo_wstring> names;
        for (const char* name : c.names)
        {
            names.emplace_back(name);
        }
        // Stays empty when the call passes, which is what the passing rows expect in their last
        // column.
        std::string firstParam;
        std::string key;
        try
        {
            AEUtils::CheckNameUniqueness(c.caseSensitive, names, talvo_wstring(c.correlation));
        }
        catch (const SESqlErrorException& e)
        {
            key = Text(e.GetMessageKeyOrText());
            firstParam = Text(e.GetMessageParams()[0].GetText());
        }
        EXPECT_EQ(c.error, key) << c.caseSensitive << c.names.size();
        EXPECT_EQ(c.repeated, firstParam);
    }
}

TEST_F(AEUtilsTest, TypePrecedenceAndSmallTranslations)
{
    // Argument order matters for some pairs. SQL_VARCHAR wins over SQL_CHAR from either side, but
    // SQL_BINARY and SQL_CHAR rank alike, so whichever comes first is the result.
    struct Precedence
    {
        talvo_int16 first;
        talvo_int16 second;
        talvo_int16 result;
    } precedence[] = {
        {SQL_INTEGER, SQL_DECIMAL, SQL_DECIMAL},       {SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP},
        {SQL_VARCHAR, SQL_CHAR, SQL_VARCHAR},          {SQL_CHAR, SQL_VARCHAR, SQL_VARCHAR},
        {SQL_BINARY, SQL_CHAR, SQL_BINARY},            {SQL_CHAR, SQL_BINARY, SQL_CHAR},
        {SQL_DATE, SQL_TYPE_TIME, SQL_DATE},           {SQL_WCHAR, SQL_BIT, SQL_BIT},
        {SQL_INTERVAL_DAY, SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_HOUR_TO_SECOND},
    };
    for (const Precedence& p : precedence)
    {
        EXPECT_EQ(p.result, AEUtils::ComputeTypeUsingPrecedence(p.first, p.second)) << p.first << " " << p.second;
    }

    // The character goes only when it stands at both ends: "'abc" and "abc'" come back unchanged.
    // A lone "'" is first and last at once and gives an empty string.
    struct Strip
    {
        const char* text;
        const char* result;
    } strips[] = {{"'", ""}, {"'abc", "'abc"}, {"'abc'", "abc"}, {"''", ""}, {"abc'", "abc'"}};
    for (const Strip& s : strips)
    {
        EXPECT_EQ(s.result, Text(AEUtils::StripCharFromEnds(talvo_wstring(s.text), talvo_wstring("'")))) << s.text;
    }

    // SQL_DOUBLE answers true even with both flags false, while SQL_INTEGER answers false as soon
    // as one of the two is false.
    EXPECT_TRUE(AEUtils::IsCoercedTypeUnsigned(SQL_DOUBLE, false, false));
    EXPECT_TRUE(AEUtils::IsCoercedTypeUnsigned(SQL_INTEGER, true, true));
    EXPECT_FALSE(AEUtils::IsCoercedTypeUnsigned(SQL_INTEGER, true, false));
    for (talvo_int16 type : {SQL_BIT, SQL_TINYINT, SQL_REAL, SQL_NUMERIC})
    {
        // The smart pointer returned here is a temporary that lives to the end of the full
        // expression, so the raw pointer from Get() is valid during the call.
        EXPECT_TRUE(AEUtils::IsTypeNumeric(Types().CreateNewSqlTypeMetadata(type).Get())) << type;
    }
    EXPECT_FALSE(AEUtils::IsTypeNumeric(Types().CreateNewSqlTypeMetadata(SQL_CHAR).Get()));

    EXPECT_EQ(SE_COMP_EQ, AEUtils::TranslatePTComparisonType(PS_NT_EQUALS_OP));
    EXPECT_EQ(SE_COMP_NE, AEUtils::TranslatePTComparisonType(PS_NT_NOT_EQUALS_OP));
    EXPECT_EQ(SE_COMP_GE, AEUtils::TranslatePTComparisonType(PS_NT_GREATER_THAN_OR_EQUALS_OP));
    EXPECT_EQ(SE_COMP_LT, AEUtils::TranslatePTComparisonType(PS_NT_LESS_THAN_OP));
    // LIKE is a predicate of its own and has no comparison operator to map to, so it raises an
    // exception instead of falling back to a default.
    EXPECT_THROW(AEUtils::TranslatePTComparisonType(PS_NT_LIKE), SEInvalidArgumentException);
    EXPECT_EQ(SE_QUANT_ANY, AEUtils::TranslatePTQuantifierFlag(PS_FLAG_ANY));
    EXPECT_EQ(SE_QUANT_ALL, AEUtils::TranslatePTQuantifierFlag(PS_FLAG_ALL));
    EXPECT_THROW(AEUtils::TranslatePTQuantifierFlag(PS_FLAG_DISTINCT), SEInvalidArgumentException);

    Support::AutoVector<Support::SqlTypeMetadata> parameters;
    // Detach gives up the smart pointer's ownership, leaving the vector as the holder of the
    // metadata.
    parameters.push_back(Types().CreateNewSqlTypeMetadata(SQL_INTEGER).Detach());
    EXPECT_EQ("", KeyOf([&] { AEUtils::CheckNativeParameterForNullMetadata(parameters); }));
    // One null entry after a valid one is enough for the refusal, so the check has to look past
    // the first element.
    parameters.push_back(nullptr);
    EXPECT_EQ("InvalidSqlDataTypeSpecified", KeyOf([&] { AEUtils::CheckNativeParameterForNullMetadata(parameters); }));

    Value source(SQL_INTEGER, "x");
    // Both values differ from what a new node reports, DSI_NULLABLE_UNKNOWN and 2, so that a copy
    // which skipped these fields would show up.
    source.GetColumnMetadata()->m_nullable = DSI::DSI_NO_NULLS;
    source.GetColumnMetadata()->m_collatingCoercibility = 0;
    DSI::DSIColumnMetadata target;
    AEUtils::CopyColMetadata(&source, &target);
    EXPECT_EQ(DSI::DSI_NO_NULLS, target.m_nullable);
    EXPECT_EQ(0, target.m_collatingCoercibility);
}
}
