// The engine's catalog sources for tables, columns and the name lists: restrictions, filters
// taken over from the pipeline, the SQLColumns values of each type, and tables that vanish
// between the listing and the opening.

#include "SQLEngine/Metadata/CatalogSourceTestSupport.h"

#include "DSI/Client/DSIMetadataFilter.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

namespace
{
using namespace TalvoTest;
using namespace Talvo::SQLEngine;
using namespace Talvo::DSI;
using Talvo::Support::AutoPtr;
using Talvo::Support::SqlData;
using Talvo::Support::talvo_wstring;

/// Passes the names of m_accepted; counts its destruction.
class NameFilter : public DSIMetadataFilter
{
public:
    // in_data and io_destroyed are borrowed and must outlive the filter, whoever ends up deleting
    // it.
    NameFilter(DSIOutputMetadataColumnTag in_tag, std::set<std::string> in_accepted, SqlData* in_data, int* io_destroyed) :
        DSIMetadataFilter(in_tag),
        m_accepted(std::move(in_accepted)),
        m_data(in_data),
        m_destroyed(io_destroyed)
    {
    }
    // Lets a test see when a source deletes a filter it has taken over, without touching the
    // deleted object.
    ~NameFilter() override { ++*m_destroyed; }

    // Judges whatever the shared buffer holds at this moment, so the buffer has to be filled with
    // the row's value before the call. A NULL value passes only if "<NULL>" is in the set, the
    // comparison respects case, and an empty set lets nothing through.
    bool Filter() const override
    {
        return m_accepted.count(m_data->IsNull() ? "<NULL>" : talvo_wstring(*m_data).GetAsAnsiString(Talvo::Support::ENC_UTF8)) > 0;
    }
    // Hands out the same buffer that Filter reads, which is how the caller supplies the value to
    // be judged.
    SqlData* GetSqlData() const override { return m_data; }
    void LogFilter(Talvo::Support::ILogger*) const override {}
    void Accept(DSIMetadataRestrictionGenerator*) const override {}

private:
    std::set<std::string> m_accepted;
    SqlData* m_data;
    int* m_destroyed;
};

// The entries are chosen to differ in one respect at a time: "spark" and "SPARK", "Sales" and
// "sales", the same "orders" in three places, and one NULL catalog. The expected rows of several
// tests depend on this content and order, so an added entry changes them.
const std::vector<Identifier>& Tables()
{
    static const std::vector<Identifier> tables = {
        Id("spark", "default", "orders"), Id("spark", "default", "Customers"), Id("spark", "Sales", "orders"),
        Id("SPARK", "sales", "items"),    Id("hive", "default", "orders"),     Id(nullptr, "tmp", "scratch"),
    };
    return tables;
}

// Adds buffers for tests that talk to sources and filters directly, without a result set to take
// the column metadata from.
class DSIExtCatalogSourcesTest : public CatalogSourceTest
{
protected:
    /// A text buffer whose type lives as long as the test.
    AutoPtr<SqlData> TextBuffer()
    {
        // The type is stored first because the buffer is made from a reference to it. When the
        // vector grows it moves the owning pointers only, so types handed out earlier stay where
        // they are.
        m_types.push_back(m_statement.m_engineConnection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_WVARCHAR));
        m_types.back()->SetLength(256);
        return m_statement.m_engineConnection.GetSqlDataFactory().CreateNewSqlData(*m_types.back());
    }

    std::vector<AutoPtr<Talvo::Support::SqlTypeMetadata>> m_types;
};

// Runs the tables source without the pipeline, so rows keep the order of the list instead of being
// sorted. Restrictions compare whole names without regard to case, and several of them must hold
// together.
TEST_F(DSIExtCatalogSourcesTest, TablesRestrictionsIgnoreCaseAndANullPartNeverMatches)
{
    std::unique_ptr<CatalogTestEngine> engine = MakeEngine();
    struct Case
    {
        const char* m_name;
        Restrictions m_restrictions;
        std::vector<std::string> m_rows;
    };
    // In the schema and table case, "SALES" fits both "Sales" and "sales", but "ORDERS" leaves
    // just spark|Sales|orders, since SPARK|sales holds "items". The empty catalog yields no rows:
    // it does not match the NULL catalog of "scratch", nor is it treated as no restriction.
    const std::vector<Case> cases = {
        {"none", {}, {"spark|default|orders|TABLE", "spark|default|Customers|TABLE", "spark|Sales|orders|TABLE",
                      "SPARK|sales|items|TABLE", "hive|default|orders|TABLE", "<NULL>|tmp|scratch|TABLE"}},
        {"catalog in another case", {{DSI_CATALOG_NAME_COLUMN_TAG, talvo_wstring(L"Spark")}},
         {"spark|default|orders|TABLE", "spark|default|Customers|TABLE", "spark|Sales|orders|TABLE", "SPARK|sales|items|TABLE"}},
        {"empty catalog skips a NULL catalog", {{DSI_CATALOG_NAME_COLUMN_TAG, talvo_wstring(L"")}}, {}},
        {"schema and table", {{DSI_SCHEMA_NAME_COLUMN_TAG, talvo_wstring(L"SALES")}, {DSI_TABLE_NAME_COLUMN_TAG, talvo_wstring(L"ORDERS")}},
         {"spark|Sales|orders|TABLE"}},
        {"table name", {{DSI_TABLE_NAME_COLUMN_TAG, talvo_wstring(L"customers")}}, {"spark|default|Customers|TABLE"}},
    };
    for (const Case& c : cases)
    {
        // A source walks its helper once, so each case needs a new pair.
        DSIExtTablesMetadataSource source(c.m_restrictions, AutoPtr<DSIExtMetadataHelper>(new ListHelper(Tables())), engine.get());
        EXPECT_EQ(c.m_rows, SourceRows(source, {DSI_CATALOG_NAME_COLUMN_TAG, DSI_SCHEMA_NAME_COLUMN_TAG,
                                                DSI_TABLE_NAME_COLUMN_TAG, DSI_TABLE_TYPE_COLUMN_TAG}))
            << c.m_name;
    }
}

// Covers who owns a filter after PassdownFilters: the source deletes those it takes, and those
// left in the vector remain the caller's. Counting destructions proves both halves.
TEST_F(DSIExtCatalogSourcesTest, PassdownTakesTheNameFiltersTheLastOfATagWinningAndKeepsTheRestInOrder)
{
    std::unique_ptr<CatalogTestEngine> engine = MakeEngine();
    std::vector<AutoPtr<SqlData>> buffers;
    // Each of the five filters gets its own buffer, so a value written for one cannot influence
    // another.
    for (int i = 0; i < 5; ++i)
    {
        buffers.push_back(TextBuffer());
    }
    int destroyed = 0;
    // Plain pointers, because ownership is split later: three of these go to the source and two
    // are deleted at the end of the test.
    NameFilter* firstCatalog = new NameFilter(DSI_CATALOG_NAME_COLUMN_TAG, {"hive"}, buffers[0].Get(), &destroyed);
    NameFilter* secondCatalog = new NameFilter(DSI_CATALOG_NAME_COLUMN_TAG, {"spark"}, buffers[1].Get(), &destroyed);
    NameFilter* type = new NameFilter(DSI_TABLE_TYPE_COLUMN_TAG, {"TABLE"}, buffers[2].Get(), &destroyed);
    NameFilter* name = new NameFilter(DSI_TABLE_NAME_COLUMN_TAG, {"orders", "Customers"}, buffers[3].Get(), &destroyed);
    NameFilter* remarks = new NameFilter(DSI_REMARKS_COLUMN_TAG, {}, buffers[4].Get(), &destroyed);
    // The two catalog filters are separated by the type filter, so the test shows that the later
    // one wins even when they are not adjacent.
    std::vector<DSIMetadataFilter*> filters = {firstCatalog, type, secondCatalog, name, remarks};
    {
        // The inner block ends the source's life before the final count of destroyed filters.
        DSIExtTablesMetadataSource source({}, AutoPtr<DSIExtMetadataHelper>(new ListHelper(Tables())), engine.get());
        source.PassdownFilters(filters);
        // The vector is reduced in place to the filters not taken, still in their order. The extra
        // parentheses keep the macro from splitting the braced list at its commas.
        EXPECT_EQ((std::vector<DSIMetadataFilter*>{type, remarks}), filters);
        // The replaced catalog filter is gone at once.
        EXPECT_EQ(1, destroyed);
        // Only secondCatalog and the name filter act here. "hive" would have passed the replaced
        // filter, and SPARK|sales|items is dropped because NameFilter respects case, unlike a
        // restriction.
        EXPECT_EQ((std::vector<std::string>{"spark|default|orders", "spark|default|Customers", "spark|Sales|orders"}),
                  SourceRows(source, {DSI_CATALOG_NAME_COLUMN_TAG, DSI_SCHEMA_NAME_COLUMN_TAG, DSI_TABLE_NAME_COLUMN_TAG}));
    }
    // One from the replacement plus two, secondCatalog and the name filter, deleted together with
    // the source.
    EXPECT_EQ(3, destroyed);
    // Deleted after the check above, since their destructors raise the same counter.
    delete type;
    delete remarks;
}

// Values that differ only in case count as different, and each is reported at its first appearance
// in the list. The blocks also show which of the three sources heed a catalog restriction.
TEST_F(DSIExtCatalogSourcesTest, NameListsDeduplicateWithCase)
{
    const Restrictions catalogSpark = {{DSI_CATALOG_NAME_COLUMN_TAG, talvo_wstring(L"spark")}};
    {
        DSIExtCatalogsOnlyMetadataSource source(catalogSpark, AutoPtr<DSIExtMetadataHelper>(new ListHelper(Tables())));
        // No restriction applies to the catalog list.
        EXPECT_EQ((std::vector<std::string>{"spark", "SPARK", "hive", "<NULL>"}), SourceRows(source, {DSI_CATALOG_NAME_COLUMN_TAG}));
    }
    {
        // The schema source does apply the restriction, without regard to case: "sales" comes from
        // the catalog SPARK, while "tmp" is missing because its catalog is NULL.
        DSIExtSchemasOnlyMetadataSource source(catalogSpark, AutoPtr<DSIExtMetadataHelper>(new ListHelper(Tables())));
        EXPECT_EQ((std::vector<std::string>{"default", "Sales", "sales"}), SourceRows(source, {DSI_SCHEMA_NAME_COLUMN_TAG}));
    }
    {
        // Unrestricted, "tmp" joins the list. The "default" of hive adds nothing, as the schema
        // name was already reported for spark.
        DSIExtSchemasOnlyMetadataSource source({}, AutoPtr<DSIExtMetadataHelper>(new ListHelper(Tables())));
        EXPECT_EQ((std::vector<std::string>{"default", "Sales", "sales", "tmp"}), SourceRows(source, {DSI_SCHEMA_NAME_COLUMN_TAG}));
    }
    {
        // Here the pair is what must be unique, so "default" appears under both spark and hive.
        // The catalog restriction has no effect, as hive and the NULL catalog are still listed.
        DSIExtCatalogSchemasOnlyMetadataSource source(catalogSpark, AutoPtr<DSIExtMetadataHelper>(new ListHelper(Tables())));
        EXPECT_EQ((std::vector<std::string>{"spark|default", "spark|Sales", "SPARK|sales", "hive|default", "<NULL>|tmp"}),
                  SourceRows(source, {DSI_CATALOG_NAME_COLUMN_TAG, DSI_SCHEMA_NAME_COLUMN_TAG}));
    }
}

// Puts the five sources through the same refusals: an unsupported direction, a column they do not
// have, and a missing helper. The error texts are compared through ErrorOf.
TEST_F(DSIExtCatalogSourcesTest, RefusalsOfEverySource)
{
    std::unique_ptr<CatalogTestEngine> engine = MakeEngine();
    AutoPtr<SqlData> data = TextBuffer();
    // Makes a new one-table helper on each call, because every source takes ownership of its own.
    auto helper = [] { return AutoPtr<DSIExtMetadataHelper>(new ListHelper({Id("c", "s", "t")})); };
    DSIExtTablesMetadataSource tables({}, helper(), engine.get());
    DSIExtColumnsMetadataSource columns({}, helper(), engine.get());
    DSIExtCatalogsOnlyMetadataSource catalogs({}, helper());
    DSIExtSchemasOnlyMetadataSource schemas({}, helper());
    DSIExtCatalogSchemasOnlyMetadataSource pairs({}, helper());
    const std::vector<DSIMetadataSource*> sources = {&tables, &columns, &catalogs, &schemas, &pairs};
    for (DSIMetadataSource* source : sources)
    {
        // Forward is the only direction, and the refusal comes even before the first move.
        EXPECT_EQ("HY000|2|ResultSetTraverseDirNotSupported|3", ErrorOf([&] { source->Move(DSI_DIR_PRIOR, 0); }));
    }
    // Reading a column before the first move of the columns source is a caller's fault.
    try
    {
        // This failure is an internal check rather than one of the formatted errors, so it is
        // caught by hand and matched on the condition's text within the message.
        columns.GetMetadata(DSI_COLUMN_NAME_COLUMN_TAG, data.Get(), 0, -1);
        ADD_FAILURE() << "read before the first move";
    }
    catch (const std::exception& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("m_currentColumn >= 0"));
    }
    // The columns source is left out: the engine has no columns for table "t", so it would skip
    // that table and its first move would return false.
    for (DSIMetadataSource* source : {static_cast<DSIMetadataSource*>(&tables), static_cast<DSIMetadataSource*>(&catalogs),
                                      static_cast<DSIMetadataSource*>(&schemas), static_cast<DSIMetadataSource*>(&pairs)})
    {
        // A current row is needed first, so that the errors below come from the column asked for
        // and not from the position. ASSERT ends the test if there is none.
        ASSERT_TRUE(source->Move(DSI_DIR_NEXT, 0));
    }
    EXPECT_EQ("HY000|2|InvalidColumnNum|10", ErrorOf([&] { tables.GetMetadata(DSI_COLUMN_NAME_COLUMN_TAG, data.Get(), 0, -1); }));
    EXPECT_EQ("HY000|2|InvalidColumnNum|1", ErrorOf([&] { catalogs.GetMetadata(DSI_SCHEMA_NAME_COLUMN_TAG, data.Get(), 0, -1); }));
    EXPECT_EQ("HY000|2|InvalidColumnNum|0", ErrorOf([&] { schemas.GetMetadata(DSI_CATALOG_NAME_COLUMN_TAG, data.Get(), 0, -1); }));
    EXPECT_EQ("HY000|2|InvalidColumnNum|4", ErrorOf([&] { pairs.GetMetadata(DSI_REMARKS_COLUMN_TAG, data.Get(), 0, -1); }));
    // After the end, each move asks the helper again and stays at the end.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(tables.Move(DSI_DIR_NEXT, 0));
    }

    // Searching with rfind from position 0 gives 0 only if the text begins with this prefix; what
    // follows the prefix is left open.
    EXPECT_EQ(0u, ErrorOf([&] { DSIExtTablesMetadataSource bad({}, AutoPtr<DSIExtMetadataHelper>(), engine.get()); })
                      .rfind("HY000|4|InvalidArgument|", 0));
    EXPECT_EQ(0u, ErrorOf([] { DSIExtSchemasOnlyMetadataSource bad({}, AutoPtr<DSIExtMetadataHelper>()); })
                      .rfind("HY000|4|InvalidArgument|", 0));
}

// Goes through MakeNewMetadataResult, so the arguments are parsed, patterns are matched and rows
// are sorted on top of what the source delivers.
TEST_F(DSIExtCatalogSourcesTest, SQLTablesThroughThePipeline)
{
    struct Case
    {
        const char* m_name;
        std::vector<const char*> m_arguments;
        std::vector<std::string> m_rows;
    };
    // Rows come in ODBC's order: type, catalog, schema, name.
    const std::vector<Case> cases = {
        {"everything", {nullptr, nullptr, nullptr, nullptr},
         {"<NULL>|tmp|scratch", "SPARK|sales|items", "hive|default|orders", "spark|Sales|orders", "spark|default|Customers",
          "spark|default|orders"}},
        {"table pattern", {nullptr, nullptr, "ord%", nullptr},
         {"hive|default|orders", "spark|Sales|orders", "spark|default|orders"}},
        {"schema pattern with one-character wildcard", {nullptr, "_ales", nullptr, nullptr}, {"SPARK|sales|items", "spark|Sales|orders"}},
        {"escaped underscore is literal", {nullptr, "\\_ales", nullptr, nullptr}, {}},
        {"catalog as given", {"hive", nullptr, nullptr, nullptr}, {"hive|default|orders"}},
        {"table types", {nullptr, nullptr, nullptr, "'VIEW'"}, {}},
        {"table types with TABLE", {"spark", "default", nullptr, "'VIEW','TABLE'"}, {"spark|default|Customers", "spark|default|orders"}},
    };
    for (const Case& c : cases)
    {
        // A new engine for each case keeps recorded state from carrying over.
        std::unique_ptr<CatalogTestEngine> engine = MakeEngine();
        engine->m_tables = Tables();
        std::vector<Talvo::Support::Variant> arguments;
        for (const char* argument : c.m_arguments)
        {
            arguments.push_back(Arg(argument));
        }
        // The arguments are catalog, schema, table and table type in that order. The backslash is
        // the escape character: "_ales" finds Sales and sales, whereas "\_ales" asks for a real
        // underscore and finds nothing.
        AutoPtr<IResult> result = engine->MakeNewMetadataResult(DSI_MT_TABLES, arguments, talvo_wstring(L"\\"), talvo_wstring(L"`"), false);
        // The expected order puts NULL first and upper case ahead of lower: <NULL>, SPARK, hive,
        // spark, and within spark "Sales" before "default".
        EXPECT_EQ(c.m_rows, Rows(*result, {0, 1, 2})) << c.m_name;
    }
}

/// Standard metadata changed to a given length, precision and scale.
std::function<void(Talvo::Support::SqlTypeMetadata&)> Sized(talvo_uint64 in_length, talvo_int16 in_precision = -1, talvo_int16 in_scale = -1)
{
    // The values are captured by copy, as the function outlives this call inside a ColumnSpec.
    return [=](Talvo::Support::SqlTypeMetadata& io_type) {
        // Length 0 means leave the type's own size alone, as Sized(0, 12, 3) does for the decimal.
        if (in_length > 0)
        {
            // The three sizes are kept consistent by hand. Wide text counts two octets per
            // character, so Sized(100) gives 200 octets for c_wstring and 100 for c_string.
            io_type.SetLength(in_length);
            io_type.SetColumnSize(in_length);
            io_type.SetOctetLength(io_type.IsWideCharacterType() ? 2 * in_length : in_length);
        }
        if (in_precision >= 0)
        {
            io_type.SetPrecision(in_precision);
        }
        // Zero is a real scale and is set; only a negative value means unchanged.
        if (in_scale >= 0)
        {
            io_type.SetScale(in_scale);
        }
    };
}

// The position in this list is the ORDINAL_POSITION in the expected rows, so a type added in the
// middle renumbers those after it. The three nullability values all occur: c_int allows no NULLs
// and c_string does not know, which gives NULLABLE 2 and an empty IS_NULLABLE.
std::vector<ColumnSpec> EveryType()
{
    return {
        {"c_bool", SQL_BIT, nullptr, DSI_NULLABLE},
        {"c_tinyint", SQL_TINYINT, nullptr, DSI_NULLABLE},
        {"c_smallint", SQL_SMALLINT, nullptr, DSI_NULLABLE},
        {"c_int", SQL_INTEGER, nullptr, DSI_NO_NULLS},
        {"c_bigint", SQL_BIGINT, nullptr, DSI_NULLABLE},
        {"c_float", SQL_REAL, nullptr, DSI_NULLABLE},
        {"c_double", SQL_DOUBLE, nullptr, DSI_NULLABLE},
        {"c_decimal", SQL_DECIMAL, Sized(0, 12, 3), DSI_NULLABLE},
        {"c_string", SQL_VARCHAR, Sized(100), DSI_NULLABLE_UNKNOWN},
        {"c_wstring", SQL_WVARCHAR, Sized(100), DSI_NULLABLE},
        {"c_binary", SQL_VARBINARY, Sized(50), DSI_NULLABLE},
        {"c_date", SQL_TYPE_DATE, nullptr, DSI_NULLABLE},
        {"c_timestamp", SQL_TYPE_TIMESTAMP, nullptr, DSI_NULLABLE},
        {"c_huge", SQL_VARCHAR, Sized(1u << 30), DSI_NULLABLE},
    };
}

// Checks the columns of all listed types for both application versions. For c_huge, 1073741824
// characters at 4 bytes each come to 4294967296, more than a signed 32-bit BUFFER_LENGTH can hold,
// and the row expects -4 in its place, while CHAR_OCTET_LENGTH still fits.
TEST_F(DSIExtCatalogSourcesTest, SQLColumnsOfEveryTypeForODBC2AndODBC3Applications)
{
    // DATA_TYPE, TYPE_NAME, COLUMN_SIZE, BUFFER_LENGTH, DECIMAL_DIGITS, NUM_PREC_RADIX, NULLABLE,
    // SQL_DATA_TYPE, SQL_DATETIME_SUB, CHAR_OCTET_LENGTH, ORDINAL_POSITION, IS_NULLABLE. Narrow
    // C text is UTF-8 (4 bytes at most per character), wide C text UTF-16 (4 as well). Names,
    // sizes and octet lengths of the other types are the standard type metadata's.
    const std::vector<std::string> odbc3 = {
        "c_bool|-7|BIT|1|1|<NULL>|<NULL>|1|-7|<NULL>|<NULL>|1|YES",
        "c_tinyint|-6|TINYINT|3|1|0|10|1|-6|<NULL>|<NULL>|2|YES",
        "c_smallint|5|SMALLINT|5|2|0|10|1|5|<NULL>|<NULL>|3|YES",
        "c_int|4|INTEGER|10|4|0|10|0|4|<NULL>|<NULL>|4|NO",
        "c_bigint|-5|BIGINT|19|20|0|10|1|-5|<NULL>|<NULL>|5|YES",
        "c_float|7|REAL|24|4|<NULL>|2|1|7|<NULL>|<NULL>|6|YES",
        "c_double|8|DOUBLE|53|8|<NULL>|2|1|8|<NULL>|<NULL>|7|YES",
        "c_decimal|3|DECIMAL|12|136|3|10|1|3|<NULL>|<NULL>|8|YES",
        "c_string|12|VARCHAR|100|400|<NULL>|<NULL>|2|12|<NULL>|100|9|",
        "c_wstring|-9|WVARCHAR|100|400|<NULL>|<NULL>|1|-9|<NULL>|200|10|YES",
        "c_binary|-3|VARBINARY|50|50|<NULL>|<NULL>|1|-3|<NULL>|50|11|YES",
        "c_date|91|TYPE_DATE|10|6|<NULL>|<NULL>|1|9|1|<NULL>|12|YES",
        "c_timestamp|93|TYPE_TIMESTAMP|26|16|6|<NULL>|1|9|3|<NULL>|13|YES",
        "c_huge|12|VARCHAR|1073741824|-4|<NULL>|<NULL>|1|12|<NULL>|1073741824|14|YES",
    };
    // Both versions share the odbc3 list as the base, so the difference between them is confined
    // to the replacement below.
    for (talvo_int32 version : {2, 3})
    {
        std::unique_ptr<CatalogTestEngine> engine = MakeEngine(version);
        engine->m_tables = {Id("spark", "default", "every_type")};
        // The key has to equal the table name listed in m_tables, or the table would count as
        // dropped and give no rows.
        engine->m_columns["every_type"] = EveryType();
        AutoPtr<IResult> result = engine->MakeNewMetadataResult(
            DSI_MT_COLUMNS, {Arg(nullptr), Arg(nullptr), Arg(nullptr), Arg(nullptr)}, talvo_wstring(L"\\"), talvo_wstring(L"`"), false);
        std::vector<std::string> expected = odbc3;
        if (2 == version)
        {
            for (std::string& row : expected)
            {
                // ODBC 2 has its own codes for date and timestamp in DATA_TYPE: 9 for 91 and 11
                // for 93. The bars around each code keep it from matching inside a longer number.
                for (const auto& codes : {std::make_pair("|91|", "|9|"), std::make_pair("|93|", "|11|")})
                {
                    const size_t at = row.find(codes.first);
                    if (std::string::npos != at)
                    {
                        // Changes the first match only, which is DATA_TYPE. SQL_DATA_TYPE is
                        // already 9 in both versions and stays, so c_date becomes
                        // "c_date|9|TYPE_DATE|10|6|" with the rest as before.
                        row.replace(at, std::strlen(codes.first), codes.second);
                    }
                }
            }
        }
        // Column numbers start at 0: 3 is COLUMN_NAME, followed by the twelve listed above.
        // REMARKS and COLUMN_DEF, 11 and 12, are not compared.
        EXPECT_EQ(expected, Rows(*result, {3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17})) << "ODBC " << version;
    }
}

// A table that cannot be opened or has no columns must neither end the walk nor produce a row; the
// source goes on to the next table within the same move.
TEST_F(DSIExtCatalogSourcesTest, SQLColumnsSkipsADroppedTableAndATableWithoutColumns)
{
    std::unique_ptr<CatalogTestEngine> engine = MakeEngine();
    // The two troublesome tables stand next to each other in the middle, so one move has to pass
    // both on its way from "a" to "b".
    engine->m_tables = {Id("spark", "default", "a"), Id("spark", "default", "dropped"), Id("spark", "default", "empty"),
                        Id("spark", "default", "b")};
    engine->m_columns["a"] = {{"x", SQL_INTEGER, nullptr, DSI_NULLABLE}, {"y", SQL_BIGINT, nullptr, DSI_NULLABLE}};
    // An entry without columns makes the table open successfully, whereas "dropped" has no entry
    // and opens as null.
    engine->m_columns["empty"] = {};
    engine->m_columns["b"] = {{"z", SQL_INTEGER, nullptr, DSI_NULLABLE}};
    DSIExtColumnsMetadataSource source({}, AutoPtr<DSIExtMetadataHelper>(new ListHelper(engine->m_tables)), engine.get());
    EXPECT_EQ((std::vector<std::string>{"a|x", "a|y", "b|z"}), SourceRows(source, {DSI_TABLE_NAME_COLUMN_TAG, DSI_COLUMN_NAME_COLUMN_TAG}));
    // Each table is opened exactly once, in list order, although "a" yields two rows. "dropped" is
    // included because OpenTable logs the name before looking it up.
    EXPECT_EQ((std::vector<std::string>{"a", "dropped", "empty", "b"}), engine->m_opened);

    // Closing releases the table and starts no new walk.
    source.CloseCursor();
    EXPECT_FALSE(source.Move(DSI_DIR_NEXT, 0));
}
}
