// The data engine's catalog pipeline end to end over in-memory row sources: the rows and
// columns of several catalog functions, the date-time code mapping of type information, the
// catalog filtering switch (filters handed down to the source, patterns kept from the restriction
// map), an engine without rows, and cleanup when a step fails.

#include "DSI/Client/DSIDataEngine.h"

#include "DSI/Client/ColumnTestSupport.h"
#include "DSI/Client/DSIOutputMetadataColumn.h"
#include "DSI/Client/FilteredMetadataResult.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Client/MetadataSourceTestSupport.h"
#include "DSI/Client/OLEDB/ColumnPrivilegesResultAdapter.h"
#include "DSI/Client/OLEDB/ColumnsSchemaResultAdapter.h"
#include "DSI/Client/OLEDB/ForeignKeysResultAdapter.h"
#include "DSI/Client/OLEDB/PrimaryKeysResultAdapter.h"
#include "DSI/Client/OLEDB/ProcedureColumnsResultAdapter.h"
#include "DSI/Client/OLEDB/ProceduresResultAdapter.h"
#include "DSI/Client/OLEDB/ProviderTypesResultAdapter.h"
#include "DSI/Client/OLEDB/TablePrivilegesResultAdapter.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
// Tests look tags up with count() as well as by value: a missing tag means the restriction stayed
// with the filters, while a present one was passed to the engine as text.
typedef std::map<DSIOutputMetadataColumnTag, talvo_wstring> RestrictionMap;

/// Answers every column size from the base, but fails for one tag when asked to.
class FailingHelper : public CatalogFunctionHelper
{
public:
    explicit FailingHelper(IConnection* in_connection) : CatalogFunctionHelper(in_connection) {}

    // Reached while the pipeline builds the result columns, which happens after the source has
    // been made. The check does not look at in_tag, so once m_fail is set the first size asked for
    // throws.
    talvo_uint16 GetColumnSize(DSIOutputMetadataColumnTag in_tag, DSIMetadataTableID in_kind) const override
    {
        if (m_fail)
        {
            throw std::runtime_error("column size failed");
        }
        return CatalogFunctionHelper::GetColumnSize(in_tag, in_kind);
    }

    // Read at each call, so a test sets it through the engine's m_helper after MakeEngine and
    // before Run.
    bool m_fail = false;
};

/// Serves the rows set for each kind and records what the pipeline handed it.
class PipelineTestEngine : public DSIDataEngine
{
public:
    explicit PipelineTestEngine(PipelineTestStatement* in_statement) :
        DSIDataEngine(in_statement),
        m_helper(in_statement->GetParentConnection())
    {
    }

    // The tests ask for catalog results through MakeNewMetadataResult, so none of them prepares a
    // query.
    AutoPtr<IQueryExecutor> Prepare(const talvo_wstring&, bool) override { NotUsed(); }

    // MakeNewMetadataResult calls this once the filters exist and before the columns are built.
    // What was handed over is recorded first, so the restrictions and the filter count can be
    // checked even when the call then throws or finds no rows.
    AutoPtr<DSIMetadataSource> MakeNewMetadataTable(
        DSIMetadataTableID in_metadataTableID,
        RestrictionMap& in_restrictions,
        const std::vector<DSIMetadataFilter*>& in_filters,
        const talvo_wstring&,
        const talvo_wstring&,
        bool) override
    {
        // A copy, so the tests can still inspect the restrictions after the call has returned.
        m_seenRestrictions = in_restrictions;
        m_seenFilterCount = in_filters.size();
        if (m_failSource)
        {
            throw std::runtime_error("source failed");
        }
        const std::map<DSIMetadataTableID, std::vector<Row>>::const_iterator rows = m_rows.find(in_metadataTableID);
        if (rows == m_rows.end())
        {
            // A null source is a valid answer: the pipeline still returns a result with the full
            // column list, and its first Move reports no row.
            return AutoPtr<DSIMetadataSource>();
        }
        MemoryMetadataSource* source = new MemoryMetadataSource(rows->second, in_restrictions);
        // The settings are passed on while the source is being made, so a test must fill
        // m_tagsToTake and m_renamedColumns before it calls Run.
        source->m_tagsToTake = m_tagsToTake;
        source->m_renamedColumns = m_renamedColumns;
        // The source holds the address of this engine's flag, so the engine must outlive it. The
        // tests declare the engine before the result, and locals are destroyed in reverse order.
        source->m_destroyed = &m_sourceDestroyed;
        // A plain observer: ownership leaves with the returned AutoPtr. The pointer may be
        // dereferenced while the result is alive; after a failed run it can be compared with null
        // and no more.
        m_source = source;
        return AutoPtr<DSIMetadataSource>(source);
    }

    const CatalogFunctionHelper& GetCatalogFunctionHelper() const override { return m_helper; }

    using DSIDataEngine::IsOLEDB;
    using DSIDataEngine::ShouldPerformFiltering;

    // A kind without an entry gives a null source, whereas an entry with an empty vector would
    // still create one. Clearing the map therefore sends any kind down the path without a source.
    std::map<DSIMetadataTableID, std::vector<Row>> m_rows;
    std::set<DSIOutputMetadataColumnTag> m_tagsToTake;
    std::map<DSIOutputMetadataColumnTag, std::string> m_renamedColumns;
    bool m_failSource = false;
    FailingHelper m_helper;

    RestrictionMap m_seenRestrictions;
    size_t m_seenFilterCount = 0;
    // Stays null if the pipeline fails before asking for a source, if the engine throws, or if the
    // kind has no rows. Later runs do not reset it.
    MemoryMetadataSource* m_source = nullptr;
    bool m_sourceDestroyed = false;
};

// Keeps an absent argument apart from an empty one: a null pointer becomes a Variant without a
// value, while "" becomes an empty string. The catalogs-only case uses both, with "" for schema
// and table and null for the table type.
Variant Arg(const char* in_text)
{
    return (nullptr == in_text) ? Variant() : Variant(talvo_wstring(in_text));
}

// The parameter type makes the Variant hold a 16-bit integer, which the type information filter
// insists on. Numeric restrictions go through here rather than through Arg.
Variant Code(talvo_int16 in_value)
{
    return Variant(in_value);
}

// The catalog is "spark" in each row, so rows differ by schema, name and type. No cell is given
// for REMARKS, the fifth SQLTables column.
Row TableRow(const char* in_schema, const char* in_name, const char* in_type)
{
    return Row{{DSI_CATALOG_NAME_COLUMN_TAG, Str("spark")},
               {DSI_SCHEMA_NAME_COLUMN_TAG, Str(in_schema)},
               {DSI_TABLE_NAME_COLUMN_TAG, Str(in_name)},
               {DSI_TABLE_TYPE_COLUMN_TAG, Str(in_type)}};
}

// Fills six cells of the 19 columns that SQLColumns returns. The tests read the column name at
// index 3 and the data type at index 4, both of which are set here.
Row ColumnRow(const char* in_table, const char* in_column, talvo_int16 in_type)
{
    return Row{{DSI_CATALOG_NAME_COLUMN_TAG, Null()},
               {DSI_SCHEMA_NAME_COLUMN_TAG, Str("default")},
               {DSI_TABLE_NAME_COLUMN_TAG, Str(in_table)},
               {DSI_COLUMN_NAME_COLUMN_TAG, Str(in_column)},
               {DSI_DATA_TYPE_COLUMN_TAG, Num(in_type)},
               {DSI_NULLABLE_COLUMN_TAG, Num(1)}};
}

Row TypeRow(const char* in_name, talvo_int16 in_type)
{
    return Row{{DSI_TYPE_NAME_COLUMN_TAG, Str(in_name)}, {DSI_DATA_TYPE_COLUMN_TAG, Num(in_type)}};
}

// The key sequence is fixed at 1, so each row describes a key of a single column.
Row KeyRow(const char* in_table, const char* in_column)
{
    return Row{{DSI_PKTABLE_CAT_COLUMN_TAG, Null()},
               {DSI_PKTABLE_SCHEM_COLUMN_TAG, Str("default")},
               {DSI_PKTABLE_NAME_COLUMN_TAG, Str(in_table)},
               {DSI_PKCOLUMN_NAME_COLUMN_TAG, Str(in_column)},
               {DSI_KEY_SEQ_COLUMN_TAG, Num(1)}};
}

/// Rows of every kind the tests ask for.
std::map<DSIMetadataTableID, std::vector<Row>> Catalog()
{
    // Row order matters, because the tests compare whole lists in the order the rows are served.
    // Type information holds both generations of date-time codes under different names: SQL_DATE
    // (9) is DATE2 and SQL_TYPE_DATE (91) is DATE, so the name that comes back shows which code
    // was searched for. Kinds not listed here, such as DSI_MT_STATISTICS, run without a source.
    return {
        {DSI_MT_TABLES,
         {TableRow("default", "orders", "TABLE"), TableRow("default", "order_view", "VIEW"),
          TableRow("sales", "orders", "TABLE"), TableRow("sales", "customers", "TABLE")}},
        {DSI_MT_COLUMNS,
         {ColumnRow("orders", "order_id", SQL_INTEGER), ColumnRow("orders", "placed", SQL_TYPE_TIMESTAMP),
          ColumnRow("orders", "customer_id", SQL_BIGINT), ColumnRow("customers", "customer_id", SQL_BIGINT)}},
        {DSI_MT_PRIMARY_KEYS, {KeyRow("orders", "order_id"), KeyRow("customers", "customer_id")}},
        {DSI_MT_CATALOGS_ONLY, {Row{{DSI_CATALOG_NAME_COLUMN_TAG, Str("spark")}}, Row{{DSI_CATALOG_NAME_COLUMN_TAG, Str("hive")}}}},
        {DSI_MT_TYPE_INFO,
         {TypeRow("DATE2", SQL_DATE), TypeRow("TIMESTAMP2", SQL_TIMESTAMP), TypeRow("DATE", SQL_TYPE_DATE),
          TypeRow("TIMESTAMP", SQL_TYPE_TIMESTAMP), TypeRow("STRING", SQL_VARCHAR)}},
    };
}

class DSIDataEngineTest : public ::testing::Test
{
protected:
    // Runs after m_statement has been constructed, so building the statement must not need the
    // factories installed here.
    void SetUp() override
    {
        Platform::InitializePlatform(false, Platform::ODBC_DRIVER);
        // The OLE DB adapters build their buffers through the process-wide factories.
        SqlDataTypeUtilitiesSingleton::SetInstance(new SqlDataTypeUtilities());
        // The first encoding is for narrow character types and the second for wide ones.
        SqlTypeMetadataFactorySingleton::SetInstance(new SqlTypeMetadataFactory(ENC_UTF8, ENC_UTF16_LE));
        SqlDataFactorySingleton::SetInstance(new SqlDataFactory());
    }

    // Undoes SetUp in reverse order, with the platform last. Engines and results are locals of the
    // test bodies, so they are gone before the factories are deleted.
    void TearDown() override
    {
        SqlDataFactorySingleton::DeleteInstance();
        SqlTypeMetadataFactorySingleton::DeleteInstance();
        SqlDataTypeUtilitiesSingleton::DeleteInstance();
        Platform::UninitializePlatform();
    }

    /// A new engine over the statement, with the catalog rows, after setting the environment's
    /// ODBC version and data-access API.
    std::unique_ptr<PipelineTestEngine> MakeEngine(talvo_int32 in_odbcVersion = 3, talvo_int32 in_api = 0)
    {
        // Must come before the engine is constructed, because the engine keeps the version it
        // found then. Both values are set on each call, so an engine made later in the same test
        // does not inherit those of an earlier one.
        m_statement.m_connection.m_pipelineEnvironment.SetVersions(in_odbcVersion, in_api);
        std::unique_ptr<PipelineTestEngine> engine(new PipelineTestEngine(&m_statement));
        engine->m_rows = Catalog();
        return engine;
    }

    // Passes a single backslash and a back quote with the restrictions. The backslash is the
    // pattern escape: "%\\_id" in the source is the pattern %\_id, which asks for a literal
    // underscore. With in_isMetadataID set, the arguments are taken as identifiers, not patterns.
    AutoPtr<IResult> Run(
        PipelineTestEngine& io_engine,
        DSIMetadataTableID in_kind,
        const std::vector<Variant>& in_restrictions,
        bool in_isMetadataID = false)
    {
        return io_engine.MakeNewMetadataResult(in_kind, in_restrictions, talvo_wstring("\\"), talvo_wstring("`"), in_isMetadataID);
    }

    /// The text of in_column in every row; numbers in decimal.
    std::vector<std::string> Walk(IResult& in_result, talvo_uint16 in_column)
    {
        // Moves the result forward to its end, so each test walks a result once and checks
        // anything about the state before the first row beforehand.
        std::vector<std::string> values;
        // Column indexes start at 0, so TABLE_NAME, the third SQLTables column, is index 2.
        SqlTypeMetadata* type = in_result.GetSelectColumns()->GetColumn(in_column)->GetMetadata();
        // One buffer serves all rows. Its content is replaced by the next RetrieveData, which is
        // why each value is turned into a string before the loop moves on.
        AutoPtr<SqlData> data = m_statement.m_connection.GetSqlDataFactory().CreateNewSqlData(*type);
        while (in_result.Move(DSI_DIR_NEXT, 0))
        {
            in_result.RetrieveData(in_column, data.Get(), 0, RETRIEVE_ALL_DATA);
            // The null test comes first because the buffer of a null SMALLINT holds no value to
            // decode. Nulls and all other types are left to TextOf.
            if (data->IsNull() || !(SQL_SMALLINT == type->GetSqlType()))
            {
                values.push_back(TextOf(*data));
                continue;
            }
            talvo_int16 value = 0;
            // Copying the bytes avoids assuming that the buffer is aligned for a 16-bit integer. A
            // cell with SQL_BIGINT then reads as "-5".
            std::memcpy(&value, data->GetBuffer(), sizeof(value));
            values.push_back(std::to_string(value));
        }
        return values;
    }

    // Reads the column list without moving the result, so it can be called before Walk.
    static std::vector<std::string> Names(IResult& in_result)
    {
        std::vector<std::string> names;
        IColumns* columns = in_result.GetSelectColumns();
        for (talvo_uint16 i = 0; i < columns->GetColumnCount(); ++i)
        {
            talvo_wstring name;
            columns->GetColumn(i)->GetName(name);
            names.push_back(Narrow(name));
        }
        return names;
    }

    // Shared by all engines of one test, along with the connection and environment reached through
    // it. Google Test creates a new fixture for each test.
    PipelineTestStatement m_statement;
};

// One catalog call and its expected outcome. The restrictions follow the argument order of the
// catalog function, m_readColumn counts from 0, and an empty m_values means that no row may come
// back.
struct CatalogCase
{
    const char* m_name;
    DSIMetadataTableID m_kind;
    std::vector<Variant> m_restrictions;
    talvo_uint16 m_columnCount;
    talvo_uint16 m_readColumn;
    std::vector<std::string> m_values;
};

TEST_F(DSIDataEngineTest, CatalogFunctionsYieldTheirColumnsAndTheMatchingRows)
{
    // With "order%", both "orders" rows and "order_view" match while "customers" does not, giving
    // three names in source order. In the column pattern case the table restriction removes
    // customers.customer_id, so "customer_id" appears once. The data types read 4, 93 and -5, for
    // SQL_INTEGER, SQL_TYPE_TIMESTAMP and SQL_BIGINT. A type code of 0 asks for all types.
    const CatalogCase cases[] = {
        {"SQLTables by name pattern", DSI_MT_TABLES, {Arg(nullptr), Arg(nullptr), Arg("order%"), Arg(nullptr)}, 5, 2,
         {"orders", "order_view", "orders"}},
        {"SQLTables by schema and type", DSI_MT_TABLES, {Arg(nullptr), Arg("sales"), Arg("%"), Arg("TABLE")}, 5, 2,
         {"orders", "customers"}},
        {"SQLColumns by table and column pattern", DSI_MT_COLUMNS, {Arg(nullptr), Arg(nullptr), Arg("orders"), Arg("%\\_id")},
         19, 3, {"order_id", "customer_id"}},
        {"SQLColumns data types", DSI_MT_COLUMNS, {Arg(nullptr), Arg(nullptr), Arg("orders"), Arg(nullptr)}, 19, 4,
         {"4", "93", "-5"}},
        {"SQLPrimaryKeys of one table", DSI_MT_PRIMARY_KEYS, {Arg(nullptr), Arg(nullptr), Arg("customers")}, 6, 3,
         {"customer_id"}},
        {"SQLTables catalogs only", DSI_MT_CATALOGS_ONLY, {Arg("%"), Arg(""), Arg(""), Arg(nullptr)}, 5, 0,
         {"spark", "hive"}},
        {"SQLGetTypeInfo of all types", DSI_MT_TYPE_INFO, {Code(0)}, 20, 0,
         {"DATE2", "TIMESTAMP2", "DATE", "TIMESTAMP", "STRING"}},
        {"no source: table types", DSI_MT_TABLE_TYPES_ONLY, {Arg(""), Arg(""), Arg(""), Arg("%")}, 5, 3, {}},
        {"no source: statistics", DSI_MT_STATISTICS, {Arg(nullptr), Arg(nullptr), Arg("orders"), Code(0), Code(0)}, 13, 2, {}},
    };
    for (const CatalogCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        std::unique_ptr<PipelineTestEngine> engine = MakeEngine();
        AutoPtr<IResult> result = Run(*engine, c.m_kind, c.m_restrictions);
        // An ODBC environment gets the filtered result itself.
        EXPECT_NE(nullptr, dynamic_cast<FilteredMetadataResult*>(result.Get()));
        // Holds for the two cases without a source as well, since the columns depend on the kind
        // and the environment and not on the rows.
        EXPECT_EQ(c.m_columnCount, result->GetSelectColumns()->GetColumnCount());
        EXPECT_EQ(c.m_values, Walk(*result, c.m_readColumn));
    }
}

// m_asked is the code the application passes, before any mapping; m_types are the names of the
// rows it should find.
struct TypeCase
{
    talvo_int32 m_odbcVersion;
    talvo_int16 m_asked;
    std::vector<std::string> m_types;
};

TEST_F(DSIDataEngineTest, TypeInformationMapsDateTimeCodesToTheApplicationsVersion)
{
    // Version 3 turns SQL_DATE (9) into SQL_TYPE_DATE (91), which finds "DATE". Version 2 goes the
    // other way: SQL_TYPE_TIMESTAMP (93) becomes SQL_TIMESTAMP (11) and finds "TIMESTAMP2". Codes
    // already in the right generation, and codes such as SQL_VARCHAR, stay as they are. With 0
    // nothing is filtered, so both generations are listed.
    const TypeCase cases[] = {
        {3, SQL_DATE, {"DATE"}},
        {3, SQL_TIMESTAMP, {"TIMESTAMP"}},
        {3, SQL_TYPE_DATE, {"DATE"}},
        {2, SQL_TYPE_TIMESTAMP, {"TIMESTAMP2"}},
        {2, SQL_TYPE_DATE, {"DATE2"}},
        {2, SQL_DATE, {"DATE2"}},
        {2, SQL_VARCHAR, {"STRING"}},
        {2, 0, {"DATE2", "TIMESTAMP2", "DATE", "TIMESTAMP", "STRING"}},
    };
    for (const TypeCase& c : cases)
    {
        SCOPED_TRACE("ODBC " + std::to_string(c.m_odbcVersion) + " asks for " + std::to_string(c.m_asked));
        std::unique_ptr<PipelineTestEngine> engine = MakeEngine(c.m_odbcVersion);
        EXPECT_EQ(3 == c.m_odbcVersion, engine->IsODBCVersion3());
        AutoPtr<IResult> result = Run(*engine, DSI_MT_TYPE_INFO, {Code(c.m_asked)});
        EXPECT_EQ(c.m_types, Walk(*result, 0));
        // Only a real type becomes a filter.
        EXPECT_EQ((0 == c.m_asked) ? 0u : 1u, engine->m_seenFilterCount);
    }

    // The version is read once: a later change of the environment is not seen.
    std::unique_ptr<PipelineTestEngine> engine = MakeEngine(3);
    m_statement.m_connection.m_pipelineEnvironment.SetVersions(2, 0);
    EXPECT_TRUE(engine->IsODBCVersion3());

    // The same number passed as text is not converted: the filter asserts on the type of the
    // Variant.
    ExpectAssertion([&] { Run(*engine, DSI_MT_TYPE_INFO, {Arg("91")}); },
                    "Variant::TYPE_INT16 == filterValue.GetValueType()");
}

TEST_F(DSIDataEngineTest, ODBCColumnNamesFollowTheApplicationsVersion)
{
    // Under version 2 the first two names are TABLE_QUALIFIER and TABLE_OWNER, where version 3 has
    // TABLE_CAT and TABLE_SCHEM.
    std::unique_ptr<PipelineTestEngine> engine = MakeEngine(2);
    AutoPtr<IResult> result = Run(*engine, DSI_MT_TABLES, {Arg(nullptr), Arg(nullptr), Arg(nullptr), Arg(nullptr)});
    EXPECT_EQ((std::vector<std::string>{"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "TABLE_TYPE", "REMARKS"}),
              Names(*result));
}

TEST_F(DSIDataEngineTest, TheSourceMayReplaceTheMetadataOfSingleColumns)
{
    std::unique_ptr<PipelineTestEngine> engine = MakeEngine();
    // TABLE_NAME is renamed; no SQLTables column carries COLUMN_NAME, so that one is dropped.
    engine->m_renamedColumns = {{DSI_TABLE_NAME_COLUMN_TAG, "NAME"}, {DSI_COLUMN_NAME_COLUMN_TAG, "UNUSED"}};
    AutoPtr<IResult> result = Run(*engine, DSI_MT_TABLES, {Arg(nullptr), Arg(nullptr), Arg(nullptr), Arg(nullptr)});
    // The replacement keeps its position at index 2, and its neighbours keep their version 3
    // names.
    EXPECT_EQ((std::vector<std::string>{"TABLE_CAT", "TABLE_SCHEM", "NAME", "TABLE_TYPE", "REMARKS"}), Names(*result));
    // Renaming changes the metadata and not the data: the four table rows still come through.
    EXPECT_EQ(4u, Walk(*result, 2).size());
}

TEST_F(DSIDataEngineTest, TheFilteringSwitchDecidesWhoFiltersTheRows)
{
    // Just one catalog row meets both conditions: "order_view" is the single VIEW, and its name
    // matches "order%". Both halves of the test use the same restrictions, so the difference in
    // rows comes from the switch.
    const std::vector<Variant> restrictions = {Arg(nullptr), Arg(nullptr), Arg("order%"), Arg("VIEW")};
    {
        SCOPED_TRACE("switch on: this layer filters and may hand filters to the source");
        std::unique_ptr<PipelineTestEngine> engine = MakeEngine();
        EXPECT_TRUE(engine->ShouldPerformFiltering());
        engine->m_tagsToTake = {DSI_TABLE_NAME_COLUMN_TAG};
        AutoPtr<IResult> result = Run(*engine, DSI_MT_TABLES, restrictions);
        ASSERT_NE(nullptr, engine->m_source);
        // Checked before the first Move, so the handover belongs to building the result. Of the
        // filters offered, the source takes the one on the table name; the one on the table type
        // stays with this layer.
        EXPECT_EQ(1, engine->m_source->m_passdownCalls);
        ASSERT_EQ(1u, engine->m_source->m_takenFilters.size());
        EXPECT_EQ(DSI_TABLE_NAME_COLUMN_TAG, engine->m_source->m_takenFilters[0]->GetTag());
        EXPECT_EQ(std::vector<std::string>{"order_view"}, Walk(*result, 2));
        // The pattern and the type list stay with the filters.
        EXPECT_EQ(0u, engine->m_seenRestrictions.count(DSI_TABLE_NAME_COLUMN_TAG));
        EXPECT_EQ(0u, engine->m_seenRestrictions.count(DSI_TABLE_TYPE_COLUMN_TAG));
    }
    {
        SCOPED_TRACE("switch off: the engine is told the restrictions and gets every row back");
        // MakeEngine resets the versions but not this switch, so the half that needs filtering has
        // to run first.
        m_statement.m_connection.m_pipelineEnvironment.m_driver.SetFiltering(0);
        std::unique_ptr<PipelineTestEngine> engine = MakeEngine();
        EXPECT_FALSE(engine->ShouldPerformFiltering());
        engine->m_tagsToTake = {DSI_TABLE_NAME_COLUMN_TAG};
        AutoPtr<IResult> result = Run(*engine, DSI_MT_TABLES, restrictions);
        ASSERT_NE(nullptr, engine->m_source);
        // The source is as willing to take filters as before, but it is never offered one.
        EXPECT_EQ(0, engine->m_source->m_passdownCalls);
        // The engine received "order%" and "VIEW" and this one ignores them, so the two tables
        // named "orders", "order_view" and "customers" all arrive.
        EXPECT_EQ(4u, Walk(*result, 2).size());
        // Indexing adds an empty string for a missing tag, so a restriction that was not handed
        // over shows up as a failed comparison.
        EXPECT_EQ("order%", Narrow(engine->m_seenRestrictions[DSI_TABLE_NAME_COLUMN_TAG]));
        EXPECT_EQ("VIEW", Narrow(engine->m_seenRestrictions[DSI_TABLE_TYPE_COLUMN_TAG]));
    }
}

TEST_F(DSIDataEngineTest, WithoutRowsTheResultHasEveryColumnAndNoFilterRuns)
{
    std::unique_ptr<PipelineTestEngine> engine = MakeEngine();
    engine->m_rows.clear();
    AutoPtr<IResult> result = Run(*engine, DSI_MT_COLUMNS, {Arg(nullptr), Arg(nullptr), Arg("orders"), Arg("%")});
    // Each of the four arguments yields a filter, including the two null ones.
    EXPECT_EQ(4u, engine->m_seenFilterCount);
    EXPECT_EQ(19, result->GetSelectColumns()->GetColumnCount());
    EXPECT_FALSE(result->Move(DSI_DIR_NEXT, 0));
    // Filters are kept but not applied, so the (unknown) count of the empty source is reported.
    talvo_uint64 count = 0;
    EXPECT_FALSE(result->GetRowCount(count));
}

TEST_F(DSIDataEngineTest, WithoutIdentifierModeAnOLEDBEnvironmentGetsNoAdapter)
{
    // The columns follow the environment (the OLE DB list), but the result is not adapted and the
    // type restriction is mapped by ODBC version.
    std::unique_ptr<PipelineTestEngine> engine = MakeEngine(3, 3);
    // The second argument of MakeEngine selects the data-access API: 3 makes IsOLEDB true, and the
    // default 0 leaves an ODBC environment.
    EXPECT_TRUE(engine->IsOLEDB());
    AutoPtr<IResult> tables = Run(*engine, DSI_MT_TABLES, {Arg(nullptr), Arg(nullptr), Arg("orders"), Arg(nullptr)});
    EXPECT_NE(nullptr, dynamic_cast<FilteredMetadataResult*>(tables.Get()));
    // Nine columns instead of the five an ODBC environment gets; the table name is still at index
    // 2.
    EXPECT_EQ(9, tables->GetSelectColumns()->GetColumnCount());
    EXPECT_EQ((std::vector<std::string>{"orders", "orders"}), Walk(*tables, 2));

    // SQL_DATE is mapped to SQL_TYPE_DATE because the environment also says version 3, hence
    // "DATE" and not "DATE2".
    AutoPtr<IResult> types = Run(*engine, DSI_MT_TYPE_INFO, {Code(SQL_DATE)});
    EXPECT_NE(nullptr, dynamic_cast<FilteredMetadataResult*>(types.Get()));
    EXPECT_EQ(std::vector<std::string>{"DATE"}, Walk(*types, 0));
}

// One kind and the result class it should get. The class is tested through a function pointer,
// since a type cannot be stored in a table; m_adapter is text for the failure message.
struct AdapterCase
{
    DSIMetadataTableID m_kind;
    talvo_size_t m_argumentCount;
    const char* m_adapter; // nullptr: the filtered result itself
    bool (*m_isExpectedType)(IResult*);
};

// False for a null result as well as for an unrelated class; a class derived from T also counts.
template <typename T>
bool IsA(IResult* in_result)
{
    return nullptr != dynamic_cast<T*>(in_result);
}

TEST_F(DSIDataEngineTest, InIdentifierModeAnOLEDBEnvironmentGetsTheAdapterOfTheKind)
{
    // Tables and statistics have no adapter even in identifier mode and return the filtered
    // result. m_argumentCount has to match the kind, because too few arguments make the filters
    // fail.
    const AdapterCase cases[] = {
        {DSI_MT_TABLES, 4, nullptr, &IsA<FilteredMetadataResult>},
        {DSI_MT_TABLE_PRIVILEGES, 3, "TablePrivilegesResultAdapter", &IsA<TablePrivilegesResultAdapter>},
        {DSI_MT_COLUMNS, 4, "ColumnsSchemaResultAdapter", &IsA<ColumnsSchemaResultAdapter>},
        {DSI_MT_COLUMN_PRIVILEGES, 4, "ColumnPrivilegesResultAdapter", &IsA<ColumnPrivilegesResultAdapter>},
        {DSI_MT_FOREIGN_KEYS, 6, "ForeignKeysResultAdapter", &IsA<ForeignKeysResultAdapter>},
        {DSI_MT_PRIMARY_KEYS, 3, "PrimaryKeysResultAdapter", &IsA<PrimaryKeysResultAdapter>},
        {DSI_MT_STATISTICS, 5, nullptr, &IsA<FilteredMetadataResult>},
        {DSI_MT_PROCEDURES, 3, "ProceduresResultAdapter", &IsA<ProceduresResultAdapter>},
        {DSI_MT_PROCEDURE_COLUMNS, 4, "ProcedureColumnsResultAdapter", &IsA<ProcedureColumnsResultAdapter>},
    };
    for (const AdapterCase& c : cases)
    {
        SCOPED_TRACE(c.m_kind);
        std::unique_ptr<PipelineTestEngine> engine = MakeEngine(3, 3);
        engine->m_rows.clear();
        // No rows are served in this loop, so the value "x" has no influence on which adapter is
        // chosen.
        std::vector<Variant> restrictions(c.m_argumentCount, Arg("x"));
        if (DSI_MT_STATISTICS == c.m_kind)
        {
            // The last two of the five statistics arguments are numeric codes, not names, so the
            // text placed there has to be replaced.
            restrictions[3] = Code(0);
            restrictions[4] = Code(0);
        }
        AutoPtr<IResult> result = Run(*engine, c.m_kind, restrictions, true);
        EXPECT_TRUE(c.m_isExpectedType(result.Get())) << ((nullptr == c.m_adapter) ? "filtered result" : c.m_adapter);
        EXPECT_FALSE(result->Move(DSI_DIR_NEXT, 0));
    }

    // Type information asks the engine for every type and lets the adapter pick.
    std::unique_ptr<PipelineTestEngine> engine = MakeEngine(3, 3);
    AutoPtr<IResult> types = Run(*engine, DSI_MT_TYPE_INFO, {Code(SQL_TYPE_DATE), Arg(nullptr)}, true);
    EXPECT_TRUE(IsA<ProviderTypesResultAdapter>(types.Get()));
    // SQL_TYPE_DATE is a real type and would become one filter in an ODBC environment. Here the
    // count stays 0, since the choice is left to the adapter.
    EXPECT_EQ(0u, engine->m_seenFilterCount);
}

TEST_F(DSIDataEngineTest, AFailingStepDestroysWhatWasBuilt)
{
    // Under the leak checker these show that filters, columns and the source are freed.
    const std::vector<Variant> restrictions = {Arg(nullptr), Arg(nullptr), Arg("orders"), Arg("%")};
    {
        SCOPED_TRACE("the concrete engine fails");
        std::unique_ptr<PipelineTestEngine> engine = MakeEngine();
        engine->m_failSource = true;
        EXPECT_THROW(Run(*engine, DSI_MT_COLUMNS, restrictions), std::runtime_error);
        // The filters were complete before the engine was asked for a source, so they are what has
        // to be freed on this path.
        EXPECT_EQ(4u, engine->m_seenFilterCount);
    }
    {
        SCOPED_TRACE("the columns fail after the source was made");
        std::unique_ptr<PipelineTestEngine> engine = MakeEngine();
        // The sizes are asked for when the columns are built, by which time the source already
        // exists and must be released during unwinding.
        engine->m_helper.m_fail = true;
        EXPECT_THROW(Run(*engine, DSI_MT_COLUMNS, restrictions), std::runtime_error);
        // Shows that the source had been made. The object is gone by now, so the pointer is
        // compared and not followed; the flag checked next lives in the engine.
        EXPECT_NE(nullptr, engine->m_source);
        EXPECT_TRUE(engine->m_sourceDestroyed);
    }
    {
        SCOPED_TRACE("the filters fail: too few arguments");
        std::unique_ptr<PipelineTestEngine> engine = MakeEngine();
        ExpectKeyedError<DSIException>(
            [&] { Run(*engine, DSI_MT_COLUMNS, {Arg(nullptr), Arg(nullptr)}); }, DSI_ERROR, "CatFnTooFewFilters", {});
        // Two arguments where four are needed stop the pipeline at its first step, so the engine
        // is never asked for a source.
        EXPECT_EQ(nullptr, engine->m_source);
    }
}
}
