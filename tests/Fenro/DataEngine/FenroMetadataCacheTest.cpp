// The metadata cache against a backend client of the tests' own: which levels are asked for
// and how often, the synthetic catalog and temporary schemas, remarks cut to MaxCommentLen, and
// the bulk column load filling the tree.

#include "Fenro/DataEngine/FenroMetadataCache.h"

#include "DataEngineTestSupport.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/ConversionTestSupport.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

namespace
{
using namespace DataEngineTest;
using Talvo::Support::talvo_wstring;

typedef std::vector<std::string> Strings;

// A null string becomes "<NULL>", so an expectation can tell a null remark from an empty one.
std::string Narrow(const talvo_wstring& in_text)
{
    return in_text.IsNull() ? "<NULL>" : in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

// Decodes UTF-8, which lets a test spell a character outside ASCII as its bytes, as the surrogate
// pair case of RemarksCutToMaxCommentLen does.
talvo_wstring Wide(const char* in_text)
{
    return talvo_wstring(in_text, -3, Talvo::Support::ENC_UTF8);
}

// A null in_remarks gives the table a null remark, not an empty one, so GetTableRemarks is then
// expected to return "<NULL>". Pass nullptr to reach in_type without setting a remark.
FenroTableDescription Table(const char* in_name, const char* in_remarks = nullptr, const char* in_type = "TABLE")
{
    FenroTableDescription table;
    table.m_tableName = in_name;
    table.m_remarks = (nullptr == in_remarks) ? talvo_wstring() : Wide(in_remarks);
    table.m_tableType = in_type;
    return table;
}

class FenroMetadataCacheTest : public testing::Test
{
protected:
    // m_client is given three other members, and members are constructed in the order they are
    // declared, so m_server, m_settings and m_log must stay declared above it.
    FenroMetadataCacheTest() : m_client(m_server, m_settings, m_log) {}

    // Column descriptions are built by the type metadata factory.
    static void SetUpTestSuite() { TypeFactories::Install(); }
    static void TearDownTestSuite() { TypeFactories::Remove(); }

    // A new cache over the settings as the test left them, with in_currentCatalog.
    FenroMetadataCache& Cache(const std::string& in_currentCatalog = "SPARK")
    {
        // The fixture holds one cache at a time: tests stop using the reference from an earlier
        // call once they call Cache() again.
        m_cache.Attach(new FenroMetadataCache(m_client, m_settings, m_log, in_currentCatalog, &m_warnings));
        // Drops the calls recorded so far, so each test counts requests from its new cache on. The
        // schemas, tables and views a test scripted before calling Cache() stay in place.
        m_server.Clear();
        return *m_cache;
    }

    // A std::set iterates in sorted order, so expected lists are written in byte order: "#temp"
    // before "default", and upper case before lower.
    static Strings Names(const std::set<std::string>& in_names) { return Strings(in_names.begin(), in_names.end()); }

    static Strings Names(const std::vector<talvo_wstring>& in_names)
    {
        Strings names;
        for (const talvo_wstring& name : in_names)
        {
            names.push_back(Narrow(name));
        }
        return names;
    }

    // Gives "name:type" in the set's own order. Remarks are left out, so a wrongly kept duplicate
    // shows up as an extra entry, not as a different text.
    static Strings Names(const FenroTableDescriptionSet& in_tables)
    {
        Strings names;
        for (const FenroTableDescription& table : in_tables)
        {
            names.push_back(table.m_tableName + ":" + table.m_tableType);
        }
        return names;
    }

    // Declared before m_settings, which takes their addresses when it is constructed.
    Talvo::Support::CriticalSection m_a, m_b, m_c;
    FenroSettings m_settings{ &m_a, &m_b, &m_c };
    TalvoTest::RecordingLogger m_log;
    ConvTest::RecordingWarningListener m_warnings;
    FakeServer m_server;
    FakeClient m_client;
    Talvo::Support::AutoPtr<FenroMetadataCache> m_cache;
};

// Without catalogs on the server the cache offers one synthetic catalog, SPARK, and refuses
// requests for another.
TEST_F(FenroMetadataCacheTest, ServerWithoutCatalogs)
{
    m_settings.m_isServerSupportsCatalogs = false;
    m_server.m_schemas["spark"] = { "default", "sales" };
    FenroMetadataCache& cache = Cache();

    EXPECT_EQ(Strings{ "SPARK" }, Names(cache.GetCatalogs()));
    EXPECT_TRUE(m_server.Calls().empty()) << "the synthetic catalog needs no request";

    // The server is scripted with two schemas only; "#temp" and "global_temp" are added by the
    // cache. The catalog is found as "spark" although it is listed as "SPARK", and the request
    // carries the caller's spelling.
    EXPECT_EQ((Strings{ "#temp", "default", "global_temp", "sales" }), Names(cache.GetSchemas("spark")));
    EXPECT_EQ(Strings{ "schemas spark" }, m_server.Calls());
    cache.GetSchemas("spark");
    EXPECT_EQ(1u, m_server.Calls().size()) << "each level is asked for once";

    // The name of the refused catalog is part of the error, after the message key.
    EXPECT_EQ("HY000|200|TEMetadataForNonSyntheticCatalogError|main", TalvoTest::ErrorOf([&] { cache.GetSchemas("main"); }));
}

TEST_F(FenroMetadataCacheTest, ServerWithCatalogs)
{
    m_settings.m_isServerSupportsCatalogs = true;
    m_settings.m_isSyntheticCatalogValidServerSideCurrentCatalog = false;
    m_server.m_catalogs = { "main", "hive" };
    // Each pass needs its own cache, because the catalog list is kept once loaded and would hide
    // the changed setting.
    for (const bool isSystemTableShown : { false, true })
    {
        SCOPED_TRACE(isSystemTableShown);
        m_settings.m_showSystemTable = isSystemTableShown;
        FenroMetadataCache& cache = Cache("main");
        // Showing the system table adds the synthetic catalog to the server's own. "SPARK" sorts
        // before "hive" because upper case comes first.
        const Strings expected =
            isSystemTableShown ? Strings{ "", "SPARK", "hive", "main" } : Strings{ "", "hive", "main" };
        EXPECT_EQ(expected, Names(cache.GetCatalogs()));
        // The catalog-only list is the same without the empty catalog, which sorts first and is
        // skipped by begin() + 1.
        EXPECT_EQ(Strings(expected.begin() + 1, expected.end()), Names(cache.GetCatalogsForSQLTablesCatalogOnly()));
        EXPECT_EQ((Strings{ "#temp", "global_temp" }), Names(cache.GetSchemas("")));
        EXPECT_EQ(Strings{ "catalogs" }, m_server.Calls()) << "the empty catalog's schemas need no request";
    }
}

TEST_F(FenroMetadataCacheTest, SchemaOnlyListAndTemporarySchemas)
{
    m_settings.m_isServerSupportsCatalogs = true;
    struct Case
    {
        bool m_showLocal;
        bool m_showGlobal;
        Strings m_serverSchemas;
        Strings m_expected;
    };
    // With both flags off, temporary schemas the server itself lists are removed. With a flag on,
    // a missing one is appended, as "#temp" after "default" in the second row, while one already
    // listed keeps its place and is not doubled. The last row shows that the match ignores case:
    // "GLOBAL_TEMP" counts as present, so no "global_temp" follows it.
    const Case cases[] = {
        { false, false, { "default", "#temp", "global_temp" }, { "default" } },
        { true, false, { "default" }, { "default", "#temp" } },
        { true, true, { "#temp", "default", "global_temp" }, { "#temp", "default", "global_temp" } },
        { false, true, { "GLOBAL_TEMP", "default" }, { "GLOBAL_TEMP", "default" } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_expected.size());
        m_settings.m_isShowLocalTempSchemasInSQLTablesSchemasOnly = c.m_showLocal;
        m_settings.m_isShowGlobalTempSchemasInSQLTablesSchemasOnly = c.m_showGlobal;
        m_server.m_schemas["main"] = c.m_serverSchemas;
        // The call takes no catalog; the answer comes from "main", the current catalog the cache
        // was built with. The server's order is kept here, unlike the sorted set of GetSchemas.
        EXPECT_EQ(c.m_expected, Names(Cache("main").GetSchemasForSQLTablesSchemaOnly()));
    }
}

TEST_F(FenroMetadataCacheTest, TableListsAndTheTemporarySchema)
{
    m_settings.m_isServerSupportsCatalogs = false;
    // Four ordinary tables and one session table are scripted for the same request. The cache is
    // expected to part them: "tmp" under the temporary schema, the others under "default", all
    // from a single request.
    m_server.m_tables[{ "SPARK", "#TEMP" }] = { Table("t"), Table("T"), Table("t", "second"), Table("v", nullptr, "VIEW") };
    m_server.m_tempTables[{ "SPARK", "#TEMP" }] = { Table("tmp") };
    FenroMetadataCache& cache = Cache();

    // Names that differ in case are two tables; a repeated name keeps its first entry.
    EXPECT_EQ(Strings{ "tmp:TABLE" }, Names(cache.GetSortedTableList("SPARK", "#TEMP")));
    EXPECT_EQ((Strings{ "T:TABLE", "t:TABLE", "v:VIEW" }), Names(cache.GetSortedTableList("SPARK", "default")));
    // Schema names are matched without regard to case, so "#temp" finds what "#TEMP" loaded,
    // although table names that differ in case stay apart.
    EXPECT_EQ(Strings{ "tmp:TABLE" }, Names(cache.GetSortedTableList("SPARK", "#temp")));
    EXPECT_EQ(Strings{ "tables SPARK.#TEMP" }, m_server.Calls()) << "#temp and default answered from the cache";

    // The null remark proves that the first "t" was kept; the repeated entry would have answered
    // "second".
    EXPECT_EQ("<NULL>", Narrow(cache.GetTableRemarks(Wide("SPARK"), Wide("default"), Wide("t"))));
    EXPECT_EQ("VIEW", cache.GetTableType(Wide("SPARK"), Wide("default"), Wide("v")));
    // An unknown table is no error: its type falls back to "TABLE" and its remark to null.
    EXPECT_EQ("TABLE", cache.GetTableType(Wide("SPARK"), Wide("default"), Wide("missing")));
    EXPECT_EQ("<NULL>", Narrow(cache.GetTableRemarks(Wide("SPARK"), Wide("default"), Wide("missing"))));

    // A table added later is listed once.
    cache.AddTable("SPARK", "default", Table("u"));
    cache.AddTable("SPARK", "default", Table("u", "again"));
    EXPECT_EQ((Strings{ "T:TABLE", "t:TABLE", "u:TABLE", "v:VIEW" }), Names(cache.GetSortedTableList("SPARK", "default")));

    // A failed listing is not marked fetched: the next call asks again.
    m_server.m_isCatalogFailing = true;
    EXPECT_EQ("HY000|100|FakeCatalogFailed", TalvoTest::ErrorOf([&] { cache.GetSortedTableList("SPARK", "sales"); }));
    m_server.m_isCatalogFailing = false;
    cache.GetSortedTableList("SPARK", "sales");
    // "sales" appears twice because the failed attempt is recorded too. The exact list also shows
    // that AddTable and the lookups of type and remarks sent nothing.
    EXPECT_EQ((Strings{ "tables SPARK.#TEMP", "tables SPARK.sales", "tables SPARK.sales" }), m_server.Calls());
}

TEST_F(FenroMetadataCacheTest, RemarksCutToMaxCommentLen)
{
    struct Case
    {
        int m_maximum;
        bool m_truncate;
        bool m_withInfo;
        const char* m_remark;
        const char* m_expected;
        size_t m_warningsAfterTwoCalls;
    };
    // The dots count towards the maximum: 12 units with a maximum of 10 keep 7 and add 3. The cut
    // text replaces the cached remark, so the second call finds 10 units, which fit, and does not
    // warn again. A remark of exactly 10 is left alone. In the last row the pair and "abcd" make 6
    // units against 5, so 2 are kept, which is the whole pair; counted as characters it would have
    // fitted.
    const Case cases[] = {
        { 10, true, true, "abcdefghijkl", "abcdefg...", 1 },
        { 10, true, false, "abcdefghijkl", "abcdefg...", 0 },
        { 10, false, true, "abcdefghijkl", "abcdefghijkl", 0 },
        { 10, true, true, "abcdefghij", "abcdefghij", 0 },
        // "..." is still too long: every call cuts and warns again.
        { 2, true, true, "abcdef", "...", 2 },
        // Counted in UTF-16 code units: the surrogate pair is two.
        { 5, true, true, "\xF0\x9D\x84\x9E" "abcd", "\xF0\x9D\x84\x9E...", 1 },
    };
    m_settings.m_isServerSupportsCatalogs = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_remark);
        m_settings.m_maxCommentLen = static_cast<talvo_uint16>(c.m_maximum);
        m_settings.m_truncateComments = c.m_truncate;
        m_settings.m_truncateCommentsWithInfo = c.m_withInfo;
        m_server.m_tables[{ "SPARK", "default" }] = { Table("t", c.m_remark) };
        // The listener is shared by all cases, so its records must be emptied before the next
        // count.
        m_warnings.m_records.clear();
        FenroMetadataCache& cache = Cache();
        cache.GetSortedTableList("SPARK", "default");
        // Loading does not cut or warn; reading a remark does. With a maximum of 2 the column's
        // remark is too long as well, yet the count stays at one warning for each GetTableRemarks
        // call.
        cache.GetTableColumns("SPARK", "default", "t");
        for (int call = 0; call < 2; ++call)
        {
            EXPECT_EQ(c.m_expected, Narrow(cache.GetTableRemarks(Wide("SPARK"), Wide("default"), Wide("t"))));
        }
        EXPECT_EQ(c.m_warningsAfterTwoCalls, m_warnings.m_records.size());
        for (const std::string& record : m_warnings.m_records)
        {
            // 01004 is the SQLSTATE for truncated string data, a warning, so the remark is still
            // returned.
            EXPECT_NE(std::string::npos, record.find("01004 FenroCommentsTruncated")) << record;
        }
    }
    // Column remarks follow the same rule.
    m_settings.m_maxCommentLen = 8;
    m_settings.m_truncateComments = true;
    FenroMetadataCache& cache = Cache();
    cache.GetTableColumns("SPARK", "default", "t");
    // Five units are kept and three dots added, which makes the maximum of 8.
    EXPECT_EQ("first...", Narrow(cache.GetColumnRemarks(Wide("SPARK"), Wide("default"), Wide("t"), Wide("c1"), 0)));
    // The fake server gives "t" a single column, so "c2" is not found and its remark is null.
    EXPECT_EQ("<NULL>", Narrow(cache.GetColumnRemarks(Wide("SPARK"), Wide("default"), Wide("t"), Wide("c2"), 1)));
}

TEST_F(FenroMetadataCacheTest, TableColumnsAreAskedForOnce)
{
    m_settings.m_isServerSupportsCatalogs = false;
    FenroMetadataCache& cache = Cache();
    Talvo::DSI::DSIResultSetColumns* columns = cache.GetTableColumns("SPARK", "default", "t");
    ASSERT_NE(nullptr, columns);
    EXPECT_EQ(1, columns->GetColumnCount());
    // The same pointer comes back, so the second call hands out the cached object, not a copy.
    EXPECT_EQ(columns, cache.GetTableColumns("SPARK", "default", "t"));
    EXPECT_EQ(Strings{ "columns SPARK.default.t" }, m_server.Calls());

    // A failed request leaves the table without columns; it is not asked for again.
    m_server.m_isCatalogFailing = true;
    EXPECT_EQ("HY000|100|FakeCatalogFailed", TalvoTest::ErrorOf([&] { cache.GetTableColumns("SPARK", "default", "u"); }));
    // Unlike a failed table list, a failed column request counts as made: the next call returns
    // null without an error, so callers must check for null.
    EXPECT_EQ(nullptr, cache.GetTableColumns("SPARK", "default", "u"));
    EXPECT_EQ(2u, m_server.Calls().size());
}

// The server lists a temporary view's columns with those of the table of its name in any schema:
// they tell that the name alone is the view, and are no columns of the table.
TEST_F(FenroMetadataCacheTest, TemporaryViewColumnsComeApartFromTheTables)
{
    m_settings.m_isServerSupportsCatalogs = false;
    // The three names used below cover each combination: "v" is only a view, "both" is a view and
    // a table, "t" is only a table.
    m_server.m_views = { { "v", { "x", "y" } }, { "both", { "x" } } };
    m_server.m_goneTables = { "v" };
    FenroTableColumnsStore store;
    FenroMetadataCache& cache = Cache();
    cache.SetTableColumnsStore(&store);
    const struct
    {
        const char* table;
        bool isView;
        // The columns of sales.<table>, then of the view.
        talvo_uint16 tableColumns;
        talvo_uint16 viewColumns;
    } cases[] = { { "v", true, 0, 2 }, { "both", true, 1, 1 }, { "t", false, 1, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.table);
        m_server.Clear();
        // This must come first: it sends the one request, and the two GetTableColumns calls after
        // it are answered from what it loaded.
        EXPECT_EQ(c.isView, cache.IsTemporaryView("SPARK", "sales", c.table));
        // A table that is gone still gets a column set, with zero columns, so the result can be
        // dereferenced here; null is what follows a failed request.
        EXPECT_EQ(c.tableColumns, cache.GetTableColumns("SPARK", "sales", c.table)->GetColumnCount());
        EXPECT_EQ(c.viewColumns, cache.GetTableColumns("SPARK", "#temp", c.table)->GetColumnCount());
        EXPECT_EQ(Strings{ std::string("columns SPARK.sales.") + c.table }, m_server.Calls()) << "one request";
        Talvo::DSI::DSIResultSetColumns current(true);
        // Fills a set owned by the caller and leaves the view's columns out as well: for "both" it
        // holds 1 column, not 2.
        cache.ReadTableColumns("SPARK", "sales", c.table, current);
        EXPECT_EQ(c.tableColumns, current.GetColumnCount());
    }

    // Another statement learns it from the connection's store; without the view's entry it asks.
    FenroMetadataCache& next = Cache();
    next.SetTableColumnsStore(&store);
    next.SetKeptColumnsOfAnyAge(true);
    EXPECT_TRUE(next.IsTemporaryView("SPARK", "sales", "both"));
    EXPECT_TRUE(m_server.Calls().empty());
    // The answer depends on the entry under "#temp". With it forgotten, the stored columns of
    // sales.t alone cannot tell whether "t" is also a view, so the server is asked again.
    store.Forget("SPARK", "#temp", "t");
    EXPECT_FALSE(next.IsTemporaryView("SPARK", "sales", "t"));
    EXPECT_EQ(Strings{ "columns SPARK.sales.t" }, m_server.Calls());

    // A failed request is not sent again.
    m_server.m_isCatalogFailing = true;
    EXPECT_EQ("HY000|100|FakeCatalogFailed", TalvoTest::ErrorOf([&] { next.IsTemporaryView("SPARK", "sales", "u"); }));
    // After the failure the name is taken as no view, without a second error or request.
    EXPECT_FALSE(next.IsTemporaryView("SPARK", "sales", "u"));
    EXPECT_EQ((Strings{ "columns SPARK.sales.t", "columns SPARK.sales.u" }), m_server.Calls());
    m_server.m_isCatalogFailing = false;

    // On the DESC road the session's views are listed.
    m_server.m_isSchemaReadByStatement = true;
    // The view is listed as "V" and found as "v", so view names are matched without regard to
    // case.
    m_server.m_tempTables[{ "SPARK", "#temp" }] = { Table("V", nullptr, "VIEW") };
    FenroMetadataCache& desc = Cache();
    EXPECT_TRUE(desc.IsTemporaryView("SPARK", "sales", "v"));
    EXPECT_FALSE(desc.IsTemporaryView("SPARK", "sales", "t"));
    // Each IsTemporaryView call lists the views anew here, and no column request is sent.
    EXPECT_EQ((Strings{ "tables SPARK.#temp", "tables SPARK.#temp" }), m_server.Calls());
}

TEST_F(FenroMetadataCacheTest, BulkColumnLoadFillsTheTree)
{
    m_settings.m_isServerSupportsCatalogs = true;
    m_settings.m_getTablesWithQuery = true;
    FenroMetadataCache& cache = Cache("c");
    // One request loads every level below it; the calls that follow are answered from the tree, as
    // the unchanged call list at the end confirms.
    cache.PrefetchColumnsMetadata(Wide(""), Wide("s"), talvo_wstring(), talvo_wstring(), true);
    EXPECT_EQ(Strings{ "bulk columns" }, m_server.Calls());

    Talvo::DSI::DSIResultSetColumns* columns = cache.GetTableColumns("c", "s", "t1");
    // An ASSERT, not an EXPECT, because the next lines dereference the pointer.
    ASSERT_NE(nullptr, columns);
    ASSERT_EQ(2, columns->GetColumnCount());
    talvo_wstring name;
    columns->GetColumn(0)->GetName(name);
    EXPECT_EQ("a", Narrow(name)) << "the server's column order";
    EXPECT_EQ("remark b", Narrow(cache.GetColumnRemarks(Wide("c"), Wide("s"), Wide("t1"), Wide("b"), 1)));

    // The tables with matching columns are listed, typed TABLE, without a tables request.
    EXPECT_EQ((Strings{ "t1:TABLE", "t2:TABLE" }), Names(cache.GetSortedTableList("c", "s")));
    EXPECT_TRUE(cache.GetSchemas("c").count("s"));
    EXPECT_EQ(Strings{ "bulk columns" }, m_server.Calls());

    // Without fetching, nothing is sent but the levels count as loaded.
    FenroMetadataCache& quiet = Cache("c");
    // With the last argument false the prefetch sends no request, and GetCatalogs afterwards
    // answers without one too, although this server supports catalogs.
    quiet.PrefetchTablesMetadata(Wide("c"), Wide("s"), Wide("t"), false);
    EXPECT_TRUE(quiet.GetCatalogs().count(""));
    EXPECT_TRUE(m_server.Calls().empty());
}

TEST_F(FenroMetadataCacheTest, SystemTableAndProcedures)
{
    m_settings.m_isServerSupportsCatalogs = false;
    m_settings.m_showSystemTable = true;
    m_server.m_functions = { "abs", "concat", "upper" };
    FenroMetadataCache& cache = Cache();
    // With the system table shown, its schema and the table of the same name appear although the
    // server was scripted with neither.
    EXPECT_TRUE(cache.GetSchemas("SPARK").count("spark_system"));
    EXPECT_EQ(Strings{ "spark_system:TABLE" }, Names(cache.GetSortedTableList("SPARK", "spark_system")));
    EXPECT_TRUE(cache.HasProcedure("concat"));
    // Procedure names are compared with case, unlike schema names.
    EXPECT_FALSE(cache.HasProcedure("CONCAT"));
    EXPECT_FALSE(cache.HasProcedure("lower"));
}
}
