// The SQL data engine's property map and defaults, its table-exists check and the order it
// gives catalog results.

#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"

#include "DSI/Client/MetadataSourceTestSupport.h"
#include "SQLEngine/DSIExt/DSIExtIndex.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::DSI::DSIMetadataTableID;
using Talvo::DSI::DSIOutputMetadataColumnTag;
using Talvo::Support::AttributeData;
using Talvo::Support::talvo_wstring;

// A table that only counts its references.
class CountedTable : public DSIExtResultSet
{
public:
    // The count goes up here and down in the destructor, so it equals the number of tables still
    // alive. The destructor writes through the pointer, so the integer must outlive the table.
    explicit CountedTable(int* io_alive) : m_alive(io_alive) { ++*m_alive; }
    ~CountedTable() override { --*m_alive; }

    void CloseCursor() override {}
    void SetDataNeeded(talvo_uint16, bool) override {}
    bool GetDataNeeded(talvo_uint16) override { return false; }
    void MarkCell(talvo_uint16) override {}
    bool HasRowCount() override { return false; }
    Talvo::DSI::IColumns* GetSelectColumns() override { return nullptr; }
    void SetCursorType(Talvo::DSI::DSICursorType) override {}
    bool Move(Talvo::DSI::DSIDirection, talvo_int64) override { return false; }
    void GetCatalogName(talvo_wstring&) override {}
    // The return type is a reference, so there is no null to hand back as the pointer getters do.
    // Throwing makes an unexpected call visible.
    const DSIExtIndexMetadataList& GetIndexes() const override { throw std::logic_error("not used"); }
    void GetSchemaName(talvo_wstring&) override {}
    void GetTableName(talvo_wstring&) override {}
    Talvo::Support::AutoPtr<DSIExtIndex> OpenIndex(const IUseableIndexMetadata*, bool, bool) override
    {
        return Talvo::Support::AutoPtr<DSIExtIndex>();
    }
    void Reset() override {}

private:
    // Borrowed, not owned: it points at the m_alive of the TestEngine that opened the table.
    int* m_alive;
};

// Gives the abstract table lookup a fixed answer and records how it was used. Prepare and
// MakeNewMetadataTable throw, so a test that strays into them stops with an exception instead of
// passing on a made-up result.
class TestEngine : public DSIExtSqlDataEngine
{
public:
    TestEngine(Talvo::DSI::IStatement* in_statement, bool in_setDefaults) : DSIExtSqlDataEngine(in_statement, in_setDefaults) {}

    Talvo::Support::AutoPtr<Talvo::DSI::IQueryExecutor> Prepare(const talvo_wstring&, bool) override { throw std::logic_error("not used"); }

    Talvo::Support::AutoPtr<Talvo::DSI::DSIMetadataSource> MakeNewMetadataTable(
        DSIMetadataTableID, std::map<DSIOutputMetadataColumnTag, talvo_wstring>&,
        const std::vector<Talvo::DSI::DSIMetadataFilter*>&, const talvo_wstring&, const talvo_wstring&, bool) override
    {
        throw std::logic_error("not used");
    }

    // Catalog and schema are ignored; the table name alone decides the outcome.
    Talvo::Support::SharedPtr<DSIExtResultSet> OpenTable(const talvo_wstring&, const talvo_wstring&,
                                                         const talvo_wstring& in_table, DSIExtTableOpenType in_type) override
    {
        // Recorded before the name is looked at, so an attempt to open a missing table leaves an
        // entry too.
        m_openTypes.push_back(in_type);
        if (in_table == talvo_wstring(L"present"))
        {
            // The returned pointer holds the sole reference at this point. When the last holder
            // lets go, the table's destructor brings m_alive back down.
            return Talvo::Support::SharedPtr<DSIExtResultSet>(new CountedTable(&m_alive));
        }
        // An empty pointer, not an exception, reports a missing table, and DoesTableExist has to
        // turn it into false.
        return Talvo::Support::SharedPtr<DSIExtResultSet>();
    }

    std::vector<DSIExtTableOpenType> m_openTypes;
    int m_alive = 0;
};

// Renders a property for comparison: wide strings as UTF-8, anything else read as an unsigned
// 32-bit number. A value of a third type must not be passed here, nor a null pointer, since it is
// dereferenced at once.
std::string Text(const AttributeData* in_value)
{
    return (Talvo::Support::ATTR_WSTRING == in_value->GetType())
        ? in_value->GetWStringValue().GetAsAnsiString(Talvo::Support::ENC_UTF8)
        : std::to_string(in_value->GetUInt32Value());
}

TEST(DSIExtSqlDataEngineTest, DefaultsCoverTheUsedKeysOnly)
{
    TalvoTest::PipelineTestStatement statement;
    TestEngine engine(&statement, true);
    // Whole maps are compared, so a missing key, an extra key and a wrong value each show up. The
    // gaps, 1 and 12 to 16, are part of the expectation.
    const std::map<int, std::string> expected = {{0, "N"}, {2, "N"}, {3, "Y"}, {4, "0"}, {5, "Y"}, {6, "N"}, {7, "N"},
                                                 {8, "N"}, {9, "N"}, {10, "Y"}, {11, "Y"}, {17, "N"}, {18, "N"}};
    std::map<int, std::string> actual;
    for (const auto& entry : engine.GetPropertyMap())
    {
        actual[static_cast<int>(entry.first)] = Text(entry.second);
    }
    EXPECT_EQ(expected, actual);
    // Text gives the same "0" for the number 0 and for a string holding "0", so the type has to be
    // checked separately.
    EXPECT_EQ(Talvo::Support::ATTR_UINT32, engine.GetProperty(DSIEXT_DATAENGINE_LOG_AETREE)->GetType());

    // The keys in the gaps plus 19, the first one past the last default. Asking for an unset key
    // must throw with the key's number as the last field, not return null.
    for (int key : {1, 12, 13, 14, 15, 16, 19})
    {
        EXPECT_EQ("HY000|4|InvalidDataEngineProp|" + std::to_string(key),
                  TalvoTest::ErrorOf([&] { engine.GetProperty(static_cast<DSIExtDataEnginePropertyKey>(key)); }));
    }
}

TEST(DSIExtSqlDataEngineTest, WithoutDefaultsTheMapIsEmptyAndSetPropertyReplaces)
{
    TalvoTest::PipelineTestStatement statement;
    TestEngine engine(&statement, false);
    EXPECT_TRUE(engine.GetPropertyMap().empty());
    // The key that ends the message, 6, is the numeric value of this enumerator.
    EXPECT_EQ("HY000|4|InvalidDataEngineProp|6",
              TalvoTest::ErrorOf([&] { engine.GetProperty(DSIEXT_DATAENGINE_RELAX_PARSER_LIMITS); }));

    // Detach gives up ownership, so the engine's property map is responsible for the value from
    // here on and the test must not delete it.
    engine.SetProperty(DSIEXT_DATAENGINE_RELAX_PARSER_LIMITS, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"Y")).Detach());
    // The old value is destroyed (the sanitizer build reports a leak otherwise).
    engine.SetProperty(DSIEXT_DATAENGINE_RELAX_PARSER_LIMITS, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"y")).Detach());
    // The two values differ in case alone, which proves both that the second one won and that it
    // is stored without being normalised.
    EXPECT_EQ("y", Text(engine.GetProperty(DSIEXT_DATAENGINE_RELAX_PARSER_LIMITS)));
    EXPECT_EQ(1u, engine.GetPropertyMap().size());
}

TEST(DSIExtSqlDataEngineTest, ANullStatementIsRefused)
{
    // Searching backwards from position 0 can match at index 0 alone, so this is a prefix test: 0
    // means the text starts that way. Whatever follows the source file name is left unchecked.
    EXPECT_EQ(0u, TalvoTest::ErrorOf([] { TestEngine engine(nullptr, true); }).rfind("HY000|4|InvalidArgument|DSIExtSqlDataEngine.cpp|", 0));
}

TEST(DSIExtSqlDataEngineTest, DoesTableExistOpensReadOnlyAndKeepsNothingOpen)
{
    TalvoTest::PipelineTestStatement statement;
    TestEngine engine(&statement, true);
    EXPECT_TRUE(engine.DoesTableExist(L"c", L"s", L"present"));
    // The engine itself is still alive here, so a zero count means the table was released inside
    // DoesTableExist and not by the engine's destructor.
    EXPECT_EQ(0, engine.m_alive);
    EXPECT_FALSE(engine.DoesTableExist(L"c", L"s", L"absent"));
    // One entry for each call, the missing table included. The extra parentheses keep the macro
    // from splitting the braced list at its comma.
    EXPECT_EQ((std::vector<DSIExtTableOpenType>{TABLE_OPEN_READ_ONLY, TABLE_OPEN_READ_ONLY}), engine.m_openTypes);
}

TEST(DSIExtSqlDataEngineTest, CatalogResultsAreSortedAsODBCAndOLEDBPrescribe)
{
    using namespace Talvo::DSI;
    typedef std::map<DSIOutputMetadataColumnTag, talvo_wstring> Restrictions;
    const Restrictions none;
    const Restrictions pkTable = {{DSI_PKTABLE_NAME_COLUMN_TAG, talvo_wstring(L"p")}};
    const Restrictions fkTable = {{DSI_FKTABLE_NAME_COLUMN_TAG, talvo_wstring(L"f")}};
    const Restrictions both = {{DSI_PKTABLE_NAME_COLUMN_TAG, talvo_wstring(L"p")}, {DSI_FKTABLE_NAME_COLUMN_TAG, talvo_wstring(L"f")}};
    // The primary key table's entry exists but holds a default-constructed string. The matching
    // row below expects the same order as fkTable, so the presence of the key alone must not
    // select the primary key branch.
    const Restrictions nullPk = {{DSI_PKTABLE_NAME_COLUMN_TAG, talvo_wstring()}, {DSI_FKTABLE_NAME_COLUMN_TAG, talvo_wstring(L"f")}};
    struct Case
    {
        DSIMetadataTableID id;
        // Points at one of the maps above, which live until the end of the test.
        const Restrictions* restrictions;
        bool isOLEDB;
        // Zero-based result columns, the most significant sort key first. An empty list means that
        // no sort is requested.
        std::vector<int> columns;
    };
    // For example, {3, 0, 1, 2} for tables sorts by type, then catalog, schema and name. For
    // foreign keys under ODBC the restriction picks the side: a primary key table gives the
    // foreign key columns 4, 5, 6, a foreign key table alone gives 0, 1, 2, and both end with the
    // key sequence, 8. When both tables are named, the primary key table wins.
    const Case cases[] = {
        {DSI_MT_TABLES, &none, false, {3, 0, 1, 2}},
        {DSI_MT_TABLES, &none, true, {3, 0, 1, 2}},
        {DSI_MT_CATALOGS_ONLY, &none, false, {0}},
        {DSI_MT_SCHEMAS_ONLY, &none, false, {1}},
        {DSI_MT_TABLE_TYPES_ONLY, &none, false, {3}},
        {DSI_MT_TABLE_PRIVILEGES, &none, false, {0, 1, 2, 5, 4}},
        {DSI_MT_TABLE_PRIVILEGES, &none, true, {0, 1, 2, 5}},
        {DSI_MT_COLUMNS, &none, false, {0, 1, 2, 16}},
        {DSI_MT_COLUMNS, &none, true, {0, 1, 2}},
        {DSI_MT_COLUMN_PRIVILEGES, &none, false, {0, 1, 2, 3, 6}},
        {DSI_MT_COLUMN_PRIVILEGES, &none, true, {2, 3, 4, 5, 6, 7, 8}},
        {DSI_MT_FOREIGN_KEYS, &none, false, {}},
        {DSI_MT_FOREIGN_KEYS, &pkTable, false, {4, 5, 6, 8}},
        {DSI_MT_FOREIGN_KEYS, &fkTable, false, {0, 1, 2, 8}},
        {DSI_MT_FOREIGN_KEYS, &both, false, {4, 5, 6, 8}},
        {DSI_MT_FOREIGN_KEYS, &nullPk, false, {0, 1, 2, 8}},
        {DSI_MT_FOREIGN_KEYS, &none, true, {4, 5, 6}},
        {DSI_MT_PRIMARY_KEYS, &none, false, {0, 1, 2, 4}},
        {DSI_MT_PRIMARY_KEYS, &none, true, {0, 1, 2}},
        {DSI_MT_SPECIAL_COLUMNS, &none, false, {0}},
        {DSI_MT_STATISTICS, &none, false, {0, 1, 2, 3, 6, 4, 5, 7}},
        {DSI_MT_PROCEDURES, &none, false, {0, 1, 2}},
        {DSI_MT_PROCEDURE_COLUMNS, &none, false, {0, 1, 2, 19, 17}},
        {DSI_MT_PROCEDURE_COLUMNS, &none, true, {0, 1, 2}},
        {DSI_MT_TYPE_INFO, &none, false, {1, 0}},
        {DSI_MT_TYPE_INFO, &none, true, {}},
        {DSI_MT_CATALOG_SCHEMA_ONLY, &none, false, {0, 1}},
        {DSI_MT_FUNCTIONS, &none, false, {0, 1, 2, 5}},
        {DSI_MT_FUNCTION_COLUMNS, &none, false, {0, 1, 2, 16}},
        {DSI_MT_PSEUDO_COLUMNS, &none, false, {0, 1, 2, 3}},
        {DSI_MT_ATTRIBUTES, &none, false, {0, 1, 2, 15}},
        {DSI_MT_SUPERTABLES, &none, false, {}},
        {DSI_MT_SUPERTYPES, &none, false, {}},
        {DSI_MT_UDTS, &none, false, {4, 0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + (c.isOLEDB ? " OLE DB" : " ODBC"));
        // Fresh for each case, so specs from an earlier row cannot mix with this one's.
        std::vector<SESortSpec> specs;
        DSIExtSqlDataEngine::BuildMetadataSortSpecs(c.id, *c.restrictions, c.isOLEDB, specs);
        std::vector<int> columns;
        for (const SESortSpec& spec : specs)
        {
            EXPECT_TRUE(spec.m_isAscending);
            columns.push_back(spec.m_column);
        }
        // Vectors compare element by element, so the right columns in the wrong order are a
        // mismatch as well.
        EXPECT_EQ(c.columns, columns);
    }

    std::vector<SESortSpec> specs;
    EXPECT_EQ("HY000|2|InvalidMetadataTableID|22", TalvoTest::ErrorOf([&] {
                  DSIExtSqlDataEngine::BuildMetadataSortSpecs(static_cast<DSIMetadataTableID>(22), none, false, specs);
              }));
    // An unknown table id must be rejected before anything is added to the caller's list.
    EXPECT_TRUE(specs.empty());
}
}
