// Catalog results over an in-memory row source with NULLs: the rows that pass the catalog
// filters, filtering switched off, row counts, filters the source takes over, derived NULL and
// custom columns, the refused operations, failures while the result is built, and the two
// small sources (empty and table types).

#include "DSI/Client/FilteredMetadataResult.h"

#include "DSI/Client/ColumnTestSupport.h"
#include "DSI/Client/DSICustomMetadataColumn.h"
#include "DSI/Client/DSIEmptyMetadataSource.h"
#include "DSI/Client/DSIMetadataFilterFactory.h"
#include "DSI/Client/DSIOutputMetadataColumn.h"
#include "DSI/Client/DSIOutputMetadataColumnFactory.h"
#include "DSI/Client/DSITableTypeOnlyMetadataSource.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Client/MetadataSourceTestSupport.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace FilteredMetadataResultTestScope
{

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;
using TalvoTest::Narrow;

namespace
{
// Column indexes are zero-based in the order catalog, schema, table name, table type, remarks, so
// the name is 2 and the type, read by the table type test, is 3.
constexpr talvo_uint16 TABLE_NAME_COLUMN = 2;

/// Catalog, schema, table and type of five tables, with NULLs and an empty catalog.
std::vector<Row> FiveTables()
{
    // Values are keyed by column tag and not by position. The remarks are NULL in every row.
    auto table = [](Cell in_catalog, Cell in_schema, Cell in_name, Cell in_type) {
        return Row{{DSI_CATALOG_NAME_COLUMN_TAG, in_catalog},
                   {DSI_SCHEMA_NAME_COLUMN_TAG, in_schema},
                   {DSI_TABLE_NAME_COLUMN_TAG, in_name},
                   {DSI_TABLE_TYPE_COLUMN_TAG, in_type},
                   {DSI_REMARKS_COLUMN_TAG, Null()}};
    };
    // Each NULL or empty cell decides a filter case: rows 2 and 4 tell a NULL catalog from an
    // empty one, row 3 has no schema and row 5 no name. The expected name lists and the visited
    // count of 5 depend on these rows, so a change here has to be carried into the cases below.
    return {table(Str("spark"), Str("default"), Str("orders"), Str("TABLE")),
            table(Null(), Str("default"), Str("order_items"), Str("VIEW")),
            table(Str("spark"), Null(), Str("customers"), Str("TABLE")),
            table(Str(""), Str("sales"), Str("orderbook"), Str("TABLE")),
            table(Str("spark"), Str("sales"), Null(), Str("TABLE"))};
}

// A null pointer gives a default Variant, meaning the argument was not supplied. That differs from
// "": with no catalog argument all five rows pass, with an empty one just the two whose catalog is
// NULL or empty.
Variant Arg(const char* in_text)
{
    return (nullptr == in_text) ? Variant() : Variant(talvo_wstring(in_text));
}

// Holds the raw column and filter pointers until a result takes them. Building a result empties
// both vectors, which is also what lets the table-driven tests fill them again on each pass.
class FilteredMetadataResultTest : public ::testing::Test
{
protected:
    void SetUp() override { Platform::InitializePlatform(false, Platform::ODBC_DRIVER); }

    void TearDown() override
    {
        // Frees what no result took, as after the refused null source; otherwise the vectors are
        // already empty. This runs before the platform is shut down.
        DeleteAll(m_columns);
        DeleteAll(m_filters);
        Platform::UninitializePlatform();
    }

    template <typename T>
    static void DeleteAll(std::vector<T*>& io_items)
    {
        for (T* item : io_items)
        {
            delete item;
        }
        // Drops the deleted pointers so that none can be used or deleted a second time.
        io_items.clear();
    }

    /// Fills m_columns with the ODBC 3 columns of in_kind.
    void MakeColumns(DSIMetadataTableID in_kind)
    {
        DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(&m_statement, in_kind, false, true, m_columns);
    }

    /// Fills m_filters from the SQLTables arguments (catalog, schema, table, table types).
    void MakeTableFilters(const char* in_catalog, const char* in_schema, const char* in_table, const char* in_types)
    {
        // The position in this list tells the factory which argument is which. An argument that
        // was not supplied still yields a filter, so the list gives four filters even when three
        // arguments are null.
        const std::vector<Variant> restrictions = {Arg(in_catalog), Arg(in_schema), Arg(in_table), Arg(in_types)};
        DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
            restrictions, DSI_MT_TABLES, talvo_wstring("\\"), talvo_wstring("`"), false, true, m_filters,
            &m_statement.m_connection);
    }

    // Ownership of the source moves into the result, and so do the pointers in m_columns and
    // m_filters, which are empty afterwards. A null source is refused before the vectors are
    // touched, so then they stay with the fixture.
    std::unique_ptr<FilteredMetadataResult> MakeResult(AutoPtr<DSIMetadataSource> in_source, bool in_filtering)
    {
        return std::unique_ptr<FilteredMetadataResult>(
            new FilteredMetadataResult(std::move(in_source), m_columns, m_filters, nullptr, in_filtering));
    }

    // Creates the buffer from the column's own metadata, so its type is the one RetrieveData
    // writes for that column.
    AutoPtr<SqlData> DataFor(IResult& in_result, talvo_uint16 in_column)
    {
        return m_statement.m_connection.GetSqlDataFactory().CreateNewSqlData(
            *in_result.GetSelectColumns()->GetColumn(in_column)->GetMetadata());
    }

    /// The text of in_column in every row the result yields.
    std::vector<std::string> Walk(IResult& in_result, talvo_uint16 in_column)
    {
        // Leaves the cursor at the end of the rows. A second walk over the same result needs
        // CloseCursor first, or it would return an empty list.
        std::vector<std::string> values;
        AutoPtr<SqlData> data = DataFor(in_result, in_column);
        while (in_result.Move(DSI_DIR_NEXT, 0))
        {
            // Offset 0 with no size limit reads the whole value in one call, so the returned "more
            // data" flag is not needed here. A NULL shows up in the list as "<NULL>".
            in_result.RetrieveData(in_column, data.Get(), 0, RETRIEVE_ALL_DATA);
            values.push_back(TextOf(*data));
        }
        return values;
    }

    // Declared first and so destroyed last among the members. Its connection serves both the
    // filter factory and the creation of SqlData.
    PipelineTestStatement m_statement;
    std::vector<DSIOutputMetadataColumn*> m_columns;
    std::vector<DSIMetadataFilter*> m_filters;
};

// One set of SQLTables arguments, where nullptr means not supplied, and the table names expected
// in source order.
struct WalkCase
{
    const char* m_name;
    const char* m_catalog;
    const char* m_schema;
    const char* m_table;
    const char* m_types;
    std::vector<std::string> m_names;
};

TEST_F(FilteredMetadataResultTest, MoveYieldsOnlyTheRowsEveryFilterAccepts)
{
    // In "escaped underscore" the backslash makes the underscore literal; unescaped it would match
    // any one character and let "orders" and "orderbook" through as well. In "all four" the
    // catalog leaves rows 1, 3 and 5, "%" accepts the NULL schema of "customers", and "%s" then
    // drops the NULL name, leaving "orders" and "customers".
    const WalkCase cases[] = {
        {"no arguments", nullptr, nullptr, nullptr, nullptr, {"orders", "order_items", "customers", "orderbook", "<NULL>"}},
        {"percent matches a NULL name", nullptr, nullptr, "%", nullptr, {"orders", "order_items", "customers", "orderbook", "<NULL>"}},
        {"name pattern", nullptr, nullptr, "order%", nullptr, {"orders", "order_items", "orderbook"}},
        {"escaped underscore", nullptr, nullptr, "order\\_%", nullptr, {"order_items"}},
        {"empty catalog: NULL or empty", "", nullptr, nullptr, nullptr, {"order_items", "orderbook"}},
        {"schema pattern skips a NULL schema", nullptr, "sal%", nullptr, nullptr, {"orderbook", "<NULL>"}},
        {"table type list", nullptr, nullptr, nullptr, "'VIEW'", {"order_items"}},
        {"all four", "spark", "%", "%s", "TABLE", {"orders", "customers"}},
        {"nothing matches", nullptr, nullptr, "nothing", nullptr, {}},
    };
    for (const WalkCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        MakeColumns(DSI_MT_TABLES);
        MakeTableFilters(c.m_catalog, c.m_schema, c.m_table, c.m_types);
        AutoPtr<MemoryMetadataSource> source(new MemoryMetadataSource(FiveTables()));
        // Taken before the move, since the AutoPtr gives the source away. The pointer is good only
        // while the result that owns the source lives.
        MemoryMetadataSource* rows = source.Get();
        std::unique_ptr<FilteredMetadataResult> result = MakeResult(std::move(source), true);
        EXPECT_TRUE(m_columns.empty());
        EXPECT_TRUE(m_filters.empty());

        EXPECT_EQ(c.m_names, Walk(*result, TABLE_NAME_COLUMN));
        // Every source row was looked at once, and the cursor stays at the end.
        EXPECT_EQ(5, rows->m_rowsVisited);
        EXPECT_FALSE(result->Move(DSI_DIR_NEXT, 0));
    }
}

TEST_F(FilteredMetadataResultTest, WithFilteringOffEveryRowIsReturnedAndFiltersAreNotOffered)
{
    MakeColumns(DSI_MT_TABLES);
    // If applied, these two filters would leave "order_items" alone, so getting all five rows
    // shows that neither was used.
    MakeTableFilters(nullptr, nullptr, "order%", "'VIEW'");
    AutoPtr<MemoryMetadataSource> source(new MemoryMetadataSource(FiveTables()));
    MemoryMetadataSource* rows = source.Get();
    // The source is willing to take the name filter, which gives the zero passdown calls below
    // their meaning: the result never offered it.
    rows->m_tagsToTake = {DSI_TABLE_NAME_COLUMN_TAG};
    std::unique_ptr<FilteredMetadataResult> result = MakeResult(std::move(source), false);

    EXPECT_EQ(0, rows->m_passdownCalls);
    // The extra parentheses keep the commas inside the braces from being read as separators of the
    // macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"orders", "order_items", "customers", "orderbook", "<NULL>"}),
              Walk(*result, TABLE_NAME_COLUMN));
    // Only the column read was asked for: the filters never looked at a row.
    for (DSIOutputMetadataColumnTag tag : rows->m_askedTags)
    {
        EXPECT_EQ(DSI_TABLE_NAME_COLUMN_TAG, tag);
    }
}

TEST_F(FilteredMetadataResultTest, FiltersTheSourceTakesAreAppliedByItAndTheRestByTheResult)
{
    MakeColumns(DSI_MT_TABLES);
    MakeTableFilters(nullptr, nullptr, "order%", "TABLE");
    // The catalog and schema filters exist although their arguments are null; they accept every
    // row, NULLs included.
    ASSERT_EQ(4u, m_filters.size());
    AutoPtr<MemoryMetadataSource> source(new MemoryMetadataSource(FiveTables()));
    MemoryMetadataSource* rows = source.Get();
    rows->m_tagsToTake = {DSI_TABLE_NAME_COLUMN_TAG};
    std::unique_ptr<FilteredMetadataResult> result = MakeResult(std::move(source), true);

    EXPECT_EQ(1, rows->m_passdownCalls);
    ASSERT_EQ(1u, rows->m_takenFilters.size());
    EXPECT_EQ(DSI_TABLE_NAME_COLUMN_TAG, rows->m_takenFilters[0]->GetTag());
    // The name pattern, applied by the source, leaves "orders", "order_items" and "orderbook". The
    // type filter that stayed with the result then drops "order_items", which is a VIEW.
    EXPECT_EQ((std::vector<std::string>{"orders", "orderbook"}), Walk(*result, TABLE_NAME_COLUMN));
}

// m_sourceCount is what the source reports, and m_known is the answer expected from both
// GetRowCount and HasRowCount.
struct RowCountCase
{
    const char* m_name;
    bool m_filtering;
    const char* m_tablePattern; // nullptr: no filters at all
    talvo_uint64 m_sourceCount;
    bool m_known;
};

TEST_F(FilteredMetadataResultTest, RowCountIsTheSourcesUnlessFiltersApply)
{
    // Once a filter applies, the source's count says nothing about the rows that will come out: of
    // 5 source rows "order%" passes 3. The count is therefore reported as unknown and not as 5.
    const RowCountCase cases[] = {
        {"filtering without filters", true, nullptr, 5, true},
        {"filtering with a filter", true, "order%", 5, false},
        {"filters not applied", false, "order%", 5, true},
        {"source does not know", true, nullptr, IResult::ROW_COUNT_UNKNOWN, false},
    };
    for (const RowCountCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        MakeColumns(DSI_MT_TABLES);
        if (nullptr != c.m_tablePattern)
        {
            MakeTableFilters(nullptr, nullptr, c.m_tablePattern, nullptr);
        }
        AutoPtr<MemoryMetadataSource> source(new MemoryMetadataSource(FiveTables()));
        source->m_rowCount = c.m_sourceCount;
        std::unique_ptr<FilteredMetadataResult> result = MakeResult(std::move(source), c.m_filtering);

        // A marker value that no case uses as a count, so that a write to the output shows.
        talvo_uint64 count = 77;
        EXPECT_EQ(c.m_known, result->GetRowCount(count));
        EXPECT_EQ(c.m_known, result->HasRowCount());
        if (c.m_known)
        {
            EXPECT_EQ(c.m_sourceCount, count);
        }
        else if (c.m_filtering && (nullptr != c.m_tablePattern))
        {
            // With filters in effect the output is left as it was. The case where the source
            // itself does not know is not checked for this.
            EXPECT_EQ(77u, count);
        }
    }
}

TEST_F(FilteredMetadataResultTest, DerivedNullColumnsReadNullWithoutAskingTheSource)
{
    // Catalogs only: TABLE_CAT comes from the source, the other four are NULL in every row.
    MakeColumns(DSI_MT_CATALOGS_ONLY);
    AutoPtr<MemoryMetadataSource> source(new MemoryMetadataSource(FiveTables()));
    MemoryMetadataSource* rows = source.Get();
    std::unique_ptr<FilteredMetadataResult> result = MakeResult(std::move(source), true);
    ASSERT_EQ(5, result->GetSelectColumns()->GetColumnCount());

    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    for (talvo_uint16 column = 0; column < 5; ++column)
    {
        AutoPtr<SqlData> data = DataFor(*result, column);
        // False means nothing of the value remains to be read, and that holds for a NULL too.
        EXPECT_FALSE(result->RetrieveData(column, data.Get(), 0, RETRIEVE_ALL_DATA));
        EXPECT_EQ((0 == column) ? "spark" : "<NULL>", TextOf(*data)) << column;
    }
    // The list has a single entry after five columns were read, so the four NULL columns were
    // answered without a call to the source.
    EXPECT_EQ(std::vector<DSIOutputMetadataColumnTag>{DSI_CATALOG_NAME_COLUMN_TAG}, rows->m_askedTags);

    AutoPtr<SqlData> data = DataFor(*result, 0);
    // DSI_DERIVED_NONE marks a column without a derived value, so asking for one is a caller's
    // error and ends in an assertion, not in a NULL.
    ExpectAssertion([&] { result->GetDerivedMetadata(DSI_DERIVED_NONE, data.Get(), 0, RETRIEVE_ALL_DATA); },
                    "Invalid enum value 200");
}

TEST_F(FilteredMetadataResultTest, ValuesAreReadInChunks)
{
    MakeColumns(DSI_MT_TABLES);
    std::unique_ptr<FilteredMetadataResult> result =
        MakeResult(AutoPtr<DSIMetadataSource>(new MemoryMetadataSource(FiveTables())), true);
    // Two moves bring the cursor to the second row, "order_items".
    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    AutoPtr<SqlData> data = DataFor(*result, TABLE_NAME_COLUMN);
    // "order_items" in UTF-16: 22 bytes.
    EXPECT_TRUE(result->RetrieveData(TABLE_NAME_COLUMN, data.Get(), 0, 10));
    // The size limit counts bytes: 10 bytes hold five UTF-16 characters, and the true returned
    // above says that more follows.
    EXPECT_EQ("order", TextOf(*data));
    // The offset is in bytes as well. Skipping 10 of the 22 leaves 12, the six characters of
    // "_items", and false marks the end of the value.
    EXPECT_FALSE(result->RetrieveData(TABLE_NAME_COLUMN, data.Get(), 10, RETRIEVE_ALL_DATA));
    EXPECT_EQ("_items", TextOf(*data));
}

/// Adds one custom INTEGER column whose value is 100 plus the id it is asked for.
class OneCustomColumnSource : public MemoryMetadataSource
{
public:
    using MemoryMetadataSource::MemoryMetadataSource;

    void GetCustomColumns(std::vector<DSICustomMetadataColumn*>& out_customColumns) override
    {
        ColumnMaker maker;
        out_customColumns.push_back(new DSICustomMetadataColumn(maker.Type(SQL_INTEGER), maker.Named("EXTRA")));
        // Thrown after the column was added, so the caller already holds a custom column that it
        // has to free while the exception passes.
        if (m_failAfterCustomColumns)
        {
            throw std::runtime_error("custom columns failed");
        }
    }

    bool GetCustomMetadata(talvo_uint16 in_columnID, SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize) override
    {
        // Putting the id into the value lets a test see which id the result passed in.
        return WriteCell(Num(100 + in_columnID), io_data, in_offset, in_maxSize);
    }

    bool m_failAfterCustomColumns = false;
};

TEST_F(FilteredMetadataResultTest, CustomColumnsFollowTheStandardOnesAndThenTheIndexRunsOut)
{
    MakeColumns(DSI_MT_TABLES);
    std::unique_ptr<FilteredMetadataResult> result =
        MakeResult(AutoPtr<DSIMetadataSource>(new OneCustomColumnSource(FiveTables())), true);
    IColumns* columns = result->GetSelectColumns();
    ASSERT_EQ(6, columns->GetColumnCount());
    talvo_wstring name;
    columns->GetColumn(5)->GetName(name);
    EXPECT_EQ("EXTRA", Narrow(name));

    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    AutoPtr<SqlData> data = DataFor(*result, 5);
    // Custom ids start again at zero after the standard columns: result column 5 minus the 5
    // standard ones is id 0, so the value is 100 + 0.
    EXPECT_FALSE(result->RetrieveData(5, data.Get(), 0, RETRIEVE_ALL_DATA));
    talvo_int32 value = 0;
    std::memcpy(&value, data->GetBuffer(), sizeof(value));
    EXPECT_EQ(100, value);

    // With the custom column the valid indexes are 0 to 5, so 6 is the first one refused, and the
    // error carries the index as its parameter.
    ExpectKeyedError<BadColumnException>(
        [&] { result->RetrieveData(6, data.Get(), 0, RETRIEVE_ALL_DATA); }, DSI_ERROR, "InvalidColumnNum", {"6"});
}

TEST_F(FilteredMetadataResultTest, WithoutCustomColumnsTheIndexAfterTheLastIsRefused)
{
    MakeColumns(DSI_MT_TABLES);
    std::unique_ptr<FilteredMetadataResult> result =
        MakeResult(AutoPtr<DSIMetadataSource>(new MemoryMetadataSource(FiveTables())), true);
    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    AutoPtr<SqlData> data = DataFor(*result, 0);
    // Here index 5, which the custom column had in the test before, is already out of range.
    ExpectKeyedError<BadColumnException>(
        [&] { result->RetrieveData(5, data.Get(), 0, RETRIEVE_ALL_DATA); }, DSI_ERROR, "InvalidColumnNum", {"5"});
    // The base source has no custom values to give.
    ExpectKeyedError<DSIException>(
        [&] { MemoryMetadataSource(FiveTables()).GetCustomMetadata(0, data.Get(), 0, RETRIEVE_ALL_DATA); },
        DSI_ERROR, "FuncNotSupported", {});
}

TEST_F(FilteredMetadataResultTest, RefusedAndIgnoredOperations)
{
    MakeColumns(DSI_MT_TABLES);
    std::unique_ptr<FilteredMetadataResult> result =
        MakeResult(AutoPtr<DSIMetadataSource>(new MemoryMetadataSource(FiveTables())), true);

    ExpectKeyedError<DSIException>([&] { result->BulkFetch(1, {}); }, DSI_ERROR, "FuncNotSupported", {});
    ExpectKeyedError<DSIException>([&] { result->MarkCell(0); }, DSI_ERROR, "CellmarkingNotSupported", {});
    result->SetCursorType(DSI_FORWARD_ONLY);
    ExpectKeyedError<DSIException>(
        [&] { result->SetCursorType(static_cast<DSICursorType>(1)); }, DSI_ERROR, "CursorTypeNotSupported", {"1"});

    std::set<talvo_uint16> bulkColumns = {0, 3};
    // The answer is no for the whole request, and the caller's set must come back unchanged.
    EXPECT_FALSE(result->IsBulkFetchSupported(bulkColumns));
    EXPECT_EQ((std::set<talvo_uint16>{0, 3}), bulkColumns);
    EXPECT_EQ(DSI_RESULT_SET, result->GetResultType());
    // Accepted without effect; the test only needs it not to throw.
    result->SetFetchRowsetSize(50);

    result->SetDataNeeded(3, true);
    result->SetDataNeeded(1, false);
    // Column 1 was set to false, 0, 2 and 4 were never set, and 100 does not exist. All of them
    // answer false, and the unknown index does not throw.
    for (talvo_uint16 column : {0, 1, 2, 4, 100})
    {
        EXPECT_FALSE(result->GetDataNeeded(column)) << column;
    }
    EXPECT_TRUE(result->GetDataNeeded(3));
}

TEST_F(FilteredMetadataResultTest, CloseCursorStartsTheRowsAgain)
{
    MakeColumns(DSI_MT_TABLES);
    MakeTableFilters(nullptr, nullptr, "order%", nullptr);
    AutoPtr<MemoryMetadataSource> source(new MemoryMetadataSource(FiveTables()));
    MemoryMetadataSource* rows = source.Get();
    std::unique_ptr<FilteredMetadataResult> result = MakeResult(std::move(source), true);
    const std::vector<std::string> first = Walk(*result, TABLE_NAME_COLUMN);
    // The first walk left the cursor at the end. Closing is passed on to the source, and the
    // filters stay in force, so the second walk gives the same names.
    result->CloseCursor();
    EXPECT_EQ(1, rows->m_closeCount);
    EXPECT_EQ(first, Walk(*result, TABLE_NAME_COLUMN));
}

TEST_F(FilteredMetadataResultTest, ANullSourceIsRefusedAndTheCallerKeepsItsVectors)
{
    MakeColumns(DSI_MT_TABLES);
    MakeTableFilters(nullptr, nullptr, "order%", nullptr);
    ExpectKeyedError<DSIException>(
        [&] { MakeResult(AutoPtr<DSIMetadataSource>(), true); }, DSI_ERROR, "MetadataSourceNotFound", {});
    // All five columns and four filters are still the caller's, and TearDown frees them.
    EXPECT_EQ(5u, m_columns.size());
    EXPECT_EQ(4u, m_filters.size());
}

TEST_F(FilteredMetadataResultTest, AFailureAfterTheVectorsWereTakenDestroysEverythingTaken)
{
    // Under the leak checker this shows that the source, the custom column, the output columns
    // and the filters are all freed.
    MakeColumns(DSI_MT_TABLES);
    MakeTableFilters(nullptr, nullptr, "order%", nullptr);
    bool destroyed = false;
    // Kept as the concrete type so that its flags can be set before it is handed over as a plain
    // metadata source.
    AutoPtr<OneCustomColumnSource> source(new OneCustomColumnSource(FiveTables()));
    source->m_failAfterCustomColumns = true;
    source->m_destroyed = &destroyed;
    EXPECT_THROW(MakeResult(std::move(source), true), std::runtime_error);
    EXPECT_TRUE(destroyed);
    // Empty vectors matter here: pointers left behind would be deleted again in TearDown after the
    // failed result had already freed them.
    EXPECT_TRUE(m_columns.empty());
    EXPECT_TRUE(m_filters.empty());
}

TEST_F(FilteredMetadataResultTest, AnEmptySourceHasAllTheColumnsAndNoRows)
{
    MakeColumns(DSI_MT_COLUMNS);
    const std::map<DSIOutputMetadataColumnTag, talvo_wstring> restrictions;
    std::unique_ptr<FilteredMetadataResult> result =
        MakeResult(AutoPtr<DSIMetadataSource>(new DSIEmptyMetadataSource(restrictions)), false);
    // The columns come from the list passed to the result and not from the source, so a source
    // without rows still describes all of them.
    EXPECT_EQ(19, result->GetSelectColumns()->GetColumnCount());
    EXPECT_FALSE(result->Move(DSI_DIR_NEXT, 0));

    DSIEmptyMetadataSource empty(restrictions);
    AutoPtr<SqlData> data = DataFor(*result, 0);
    // Cleared first, so that the NULL found afterwards must have been set by GetMetadata.
    data->SetNull(false);
    EXPECT_FALSE(empty.GetMetadata(DSI_TABLE_NAME_COLUMN_TAG, data.Get(), 0, RETRIEVE_ALL_DATA));
    EXPECT_TRUE(data->IsNull());
    EXPECT_FALSE(empty.Move(DSI_DIR_FIRST, 0));
}

TEST_F(FilteredMetadataResultTest, TheTableTypeSourceListsThreeTypesAgainAfterClosing)
{
    MakeColumns(DSI_MT_TABLE_TYPES_ONLY);
    const std::map<DSIOutputMetadataColumnTag, talvo_wstring> restrictions;
    std::unique_ptr<FilteredMetadataResult> result =
        MakeResult(AutoPtr<DSIMetadataSource>(new DSITableTypeOnlyMetadataSource(restrictions)), true);
    // The order counts as well, since Walk returns the values in the order the source gives them.
    const std::vector<std::string> types = {"TABLE", "SYSTEM TABLE", "VIEW"};
    EXPECT_EQ(types, Walk(*result, 3));
    result->CloseCursor();
    EXPECT_EQ(types, Walk(*result, 3));
    // The other four columns are NULL in every row.
    result->CloseCursor();
    ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    AutoPtr<SqlData> data = DataFor(*result, 0);
    result->RetrieveData(0, data.Get(), 0, RETRIEVE_ALL_DATA);
    EXPECT_TRUE(data->IsNull());

    DSITableTypeOnlyMetadataSource source(restrictions);
    ASSERT_TRUE(source.Move(DSI_DIR_NEXT, 0));
    // Asked directly, the source throws for a tag it has no value for, where the result above gave
    // a NULL for its catalog column.
    ExpectKeyedError<BadColumnException>(
        [&] { source.GetMetadata(DSI_TABLE_NAME_COLUMN_TAG, data.Get(), 0, RETRIEVE_ALL_DATA); }, DSI_ERROR,
        "InvalidColumnNum", {"2"});
    // Moving backwards is refused with an exception that carries the direction's number, not
    // answered with false as at the end of the rows.
    ExpectKeyedError<DSIException>(
        [&] { source.Move(DSI_DIR_PRIOR, 0); }, DSI_ERROR, "ResultSetTraverseDirNotSupported", {"3"});
}
}
}  // namespace FilteredMetadataResultTestScope
