// The driver's metadata helper over a cache of the test's own: byte order of the walk, catalog
// and schema filters as patterns or identifiers, lazy fetching, and functions as procedures.

#include "Fenro/DataEngine/FenroMetadataHelper.h"

#include "Support/PlatformAbstraction/Platform.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Talvo::SQLEngine::DSIExtMetadataHelper;
using Talvo::Support::talvo_wstring;

struct TableDescription
{
    std::string m_tableName;
};

// Orders tables by the bytes of their names, so a set filled with "orders" and then "customers" is
// walked with "customers" first. Two names that compare equal would collapse into one entry.
struct TableDescriptionCmp
{
    bool operator()(const TableDescription& in_left, const TableDescription& in_right) const
    {
        return in_left.m_tableName < in_right.m_tableName;
    }
};

typedef std::set<TableDescription, TableDescriptionCmp> TableSet;

/// Catalogs, schemas and tables held in memory; records which levels were asked for.
class CacheDouble
{
public:
    // Counts the call, so a test can tell a catalog list fetched once from one fetched again for
    // each row.
    const std::set<std::string>& GetCatalogs()
    {
        ++m_catalogRequests;
        return m_catalogs;
    }

    const std::set<std::string>& GetSchemas(const std::string& in_catalog)
    {
        // The request is noted before the lookup, so the vector keeps the order in which the
        // helper visits catalogs. An unknown catalog is noted too, and operator[] then adds an
        // empty set for it, which keeps the returned reference valid.
        m_schemaRequests.push_back(in_catalog);
        return m_schemas[in_catalog];
    }

    // Replaces the content of out_tables instead of adding to it, so a set the caller reuses holds
    // the tables of one schema alone. The key joins both names with a dot: catalog "" and schema
    // "#temp" give ".#temp".
    void GetTables(const std::string& in_catalog, const std::string& in_schema, TableSet& out_tables)
    {
        m_tableRequests.push_back(in_catalog + "." + in_schema);
        out_tables.clear();
        for (const std::string& name : m_tables[in_catalog + "." + in_schema])
        {
            out_tables.insert(TableDescription{name});
        }
    }

    const std::vector<std::string>& GetFunctions()
    {
        ++m_functionRequests;
        return m_functions;
    }

    // "SPARK" and "spark" differ in case alone, which separates a pattern from an identifier. In
    // byte order the capitals come before "hive", the order the expected rows follow.
    std::set<std::string> m_catalogs = {"", "SPARK", "hive", "spark"};
    // Schema "empty" of hive has no entry in m_tables, so a walk without filters has to step over
    // a schema that yields no table.
    std::map<std::string, std::set<std::string>> m_schemas = {
        {"", {"#temp"}}, {"SPARK", {"default"}}, {"hive", {"archive", "empty"}}, {"spark", {"default", "sales"}}};
    std::map<std::string, std::vector<std::string>> m_tables = {
        {".#temp", {"tmpv"}},         {"SPARK.default", {"t"}}, {"hive.archive", {"old"}},
        {"spark.default", {"orders", "customers"}}, {"spark.sales", {"items"}}};
    std::vector<std::string> m_functions = {"abs", "concat", "upper"};
    int m_catalogRequests = 0;
    int m_functionRequests = 0;
    std::vector<std::string> m_schemaRequests;
    std::vector<std::string> m_tableRequests;
};

typedef Talvo::Fenro::FenroMetadataHelperT<CacheDouble, TableSet> Helper;

class FenroMetadataHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER); }
    void TearDown() override { Talvo::Support::Platform::UninitializePlatform(); }

    // Writes a null text as "<NULL>", so it cannot pass for an empty one: the temporary table is
    // expected as ".#temp.tmpv", with a catalog that is empty but not null.
    static std::string Text(const talvo_wstring& in_text)
    {
        return in_text.IsNull() ? "<NULL>" : in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }

    /// Every table as "catalog.schema.name"; then asks once more past the end.
    static std::vector<std::string> Tables(DSIExtMetadataHelper& io_helper)
    {
        std::vector<std::string> tables;
        DSIExtMetadataHelper::_Identifier identifier;
        while (io_helper.GetNextTable(identifier))
        {
            tables.push_back(Text(identifier.m_catalog) + "." + Text(identifier.m_schema) + "." + Text(identifier.m_name));
        }
        // The end has to be stable: a further call after the first false must return false again
        // and not restart the walk.
        EXPECT_FALSE(io_helper.GetNextTable(identifier));
        return tables;
    }

    TalvoTest::RecordingLogger m_log;
};

TEST_F(FenroMetadataHelperTest, TablesInByteOrderThroughTheFilters)
{
    // One pair of filters, how each is to be read, the tables expected in walk order, and the
    // catalogs whose schemas may be asked for on the way.
    struct Case
    {
        const char* m_name;
        const wchar_t* m_catalogFilter;
        const wchar_t* m_schemaFilter;
        bool m_isCatalogIdentifier;
        bool m_isSchemaIdentifier;
        std::vector<std::string> m_tables;
        std::vector<std::string> m_schemaRequests;
    };
    // As a pattern "s%" takes spark and leaves SPARK; as an identifier "SPARK  " takes both. In
    // "s_les" the underscore stands for the one letter a of sales, while the escaped form wants a
    // real underscore and finds nothing. Catalogs the filter rejects must not appear among the
    // schema requests.
    const std::vector<Case> cases = {
        {"no filters", nullptr, nullptr, false, false,
         {".#temp.tmpv", "SPARK.default.t", "hive.archive.old", "spark.default.customers", "spark.default.orders", "spark.sales.items"},
         {"", "SPARK", "hive", "spark"}},
        {"catalog pattern compares with case", L"s%", nullptr, false, false,
         {"spark.default.customers", "spark.default.orders", "spark.sales.items"}, {"spark"}},
        {"catalog identifier ignores case and trailing blanks", L"SPARK  ", nullptr, true, false,
         {"SPARK.default.t", "spark.default.customers", "spark.default.orders", "spark.sales.items"}, {"SPARK", "spark"}},
        {"empty catalog identifier finds the catalog-less temporary tables", L"", nullptr, true, false, {".#temp.tmpv"}, {""}},
        {"schema pattern", nullptr, L"s_les", false, false, {"spark.sales.items"}, {"", "SPARK", "hive", "spark"}},
        {"escaped wildcard is literal", nullptr, L"s\\_les", false, false, {}, {"", "SPARK", "hive", "spark"}},
        {"schema identifier", L"spark", L"DEFAULT", false, true, {"spark.default.customers", "spark.default.orders"}, {"spark"}},
        {"nothing matches", L"none%", L"%", false, false, {}, {}},
    };
    for (const Case& c : cases)
    {
        // A new cache for each case, since the request counters and lists are compared as totals.
        CacheDouble cache;
        Helper helper(&m_log, cache, talvo_wstring(c.m_catalogFilter), talvo_wstring(c.m_schemaFilter), "\\", c.m_isCatalogIdentifier,
                      c.m_isSchemaIdentifier, "spark");
        EXPECT_EQ(c.m_tables, Tables(helper)) << c.m_name;
        EXPECT_EQ(c.m_schemaRequests, cache.m_schemaRequests) << c.m_name;
        // The catalog list is fetched once even when no catalog passes, and walking tables must
        // not fetch the functions.
        EXPECT_EQ(1, cache.m_catalogRequests) << c.m_name;
        EXPECT_EQ(0, cache.m_functionRequests) << c.m_name;
    }
}

TEST_F(FenroMetadataHelperTest, EmptySchemasAndCatalogsGiveNoRowsAndOnlyPassingSchemasAreListed)
{
    CacheDouble cache;
    cache.m_catalogs = {"a", "b", "c"};
    cache.m_schemas = {{"a", {}}, {"b", {"s1", "s2"}}, {"c", {"s3"}}};
    cache.m_tables = {{"b.s2", {"x"}}, {"c.s3", {"y"}}};
    Helper helper(&m_log, cache, talvo_wstring(), talvo_wstring(L"s%"), nullptr, false, false, "a");
    // Catalog a has no schemas and b.s1 has no tables, so the walk must go on past both to reach
    // b.s2 and c.s3.
    EXPECT_EQ((std::vector<std::string>{"b.s2.x", "c.s3.y"}), Tables(helper));
    // b.s1 is asked for although it turns out empty; catalog a leaves no request, having no schema
    // to ask about.
    EXPECT_EQ((std::vector<std::string>{"b.s1", "b.s2", "c.s3"}), cache.m_tableRequests);
}

TEST_F(FenroMetadataHelperTest, FunctionsAreProceduresOfTheCurrentCatalog)
{
    CacheDouble cache;
    // Neither filter matches anything in the cache, yet the functions are still expected: the
    // procedure walk does not apply them. The catalog reported is the last argument, "spark".
    Helper helper(&m_log, cache, talvo_wstring(L"other"), talvo_wstring(L"nothing"), "\\", false, false, "spark");
    std::vector<std::string> procedures;
    DSIExtMetadataHelper::_Identifier identifier;
    while (helper.GetNextProcedure(identifier))
    {
        procedures.push_back(Text(identifier.m_catalog) + "|" + Text(identifier.m_schema) + "|" + Text(identifier.m_name));
    }
    EXPECT_FALSE(helper.GetNextProcedure(identifier));
    EXPECT_EQ((std::vector<std::string>{"spark||abs", "spark||concat", "spark||upper"}), procedures);
    // Five calls of GetNextProcedure, three with a row and two past the end, share one fetch of
    // the function list.
    EXPECT_EQ(1, cache.m_functionRequests);
    // The table walk is independent of the procedure walk.
    EXPECT_EQ(0, cache.m_catalogRequests);
}
}
