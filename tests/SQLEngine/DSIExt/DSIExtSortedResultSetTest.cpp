// Catalog results of the SQL data engine: sorted as ODBC prescribes through the sorted result
// set, the default sources by request, and the sorted result set's own operations.

#include "SQLEngine/Pipeline/DSIExtSortedResultSet.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Memory/MemoryManager.h"
#include "DSI/Memory/TestMemoryContext.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Talvo::SQLEngine;
using namespace Talvo::DSI;
using Talvo::Support::AttributeData;
using Talvo::Support::AutoPtr;
using Talvo::Support::SqlData;
using Talvo::Support::talvo_wstring;
using Talvo::Support::Variant;
using TalvoTest::Cell;
using TalvoTest::Null;
using TalvoTest::Row;
using TalvoTest::Str;

// The catalog is passed as a Cell so that a test can make it null; the other columns are plain
// text. Remarks are column 4 of the result, and the tests use them to tell rows apart.
Row TableRow(Cell in_catalog, const char* in_schema, const char* in_table, const char* in_type, const char* in_remarks)
{
    return Row{{DSI_CATALOG_NAME_COLUMN_TAG, in_catalog},     {DSI_SCHEMA_NAME_COLUMN_TAG, Str(in_schema)},
               {DSI_TABLE_NAME_COLUMN_TAG, Str(in_table)},    {DSI_TABLE_TYPE_COLUMN_TAG, Str(in_type)},
               {DSI_REMARKS_COLUMN_TAG, Str(in_remarks)}};
}

class DSIExtSortedResultSetTest : public ::testing::Test
{
protected:
    void SetUp() override { Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER); }
    void TearDown() override { Talvo::Support::Platform::UninitializePlatform(); }

    AutoPtr<IResult> Tables(TalvoTest::MemoryEngine& io_engine)
    {
        return io_engine.MakeNewMetadataResult(DSI_MT_TABLES, {Variant(), Variant(), Variant(), Variant()}, talvo_wstring(L"\\"),
                                               talvo_wstring(L"\""), false);
    }

    // The text of one column in every row from the current position on.
    std::vector<std::string> Walk(IResult& io_result, talvo_uint16 in_column)
    {
        std::vector<std::string> values;
        // One SqlData is reused for each row, so its text is copied out before the next Move
        // overwrites it.
        AutoPtr<SqlData> data = m_statement.m_engineConnection.GetSqlDataFactory().CreateNewSqlData(
            *io_result.GetSelectColumns()->GetColumn(in_column)->GetMetadata());
        // The loop moves before it reads. A row the result already stands on is therefore skipped,
        // which the test with DSI_DIR_LAST relies on.
        while (io_result.Move(DSI_DIR_NEXT, 0))
        {
            io_result.RetrieveData(in_column, data.Get(), 0, RETRIEVE_ALL_DATA);
            values.push_back(TalvoTest::TextOf(*data));
        }
        return values;
    }

    TalvoTest::EngineTestStatement m_statement;
};

TEST_F(DSIExtSortedResultSetTest, TablesComeInTypeCatalogSchemaNameOrderWithTiesInInputOrder)
{
    struct Case
    {
        talvo_uint16 nullCollation;
        std::vector<std::string> remarks;
    };
    // Type is compared before catalog, so "view" stays last under both collations, and only the
    // null catalog's place among the TABLE rows changes. "first b" and "second b" have equal sort
    // columns and must keep the order in which they were supplied.
    const Case cases[] = {
        {SQL_NC_LOW, {"null catalog", "first b", "second b", "s2", "view"}},
        {SQL_NC_HIGH, {"first b", "second b", "s2", "null catalog", "view"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nullCollation);
        // The collation is set on the connection before the engine and its result are made, and
        // each case makes new ones, so no case sees the other's setting.
        m_statement.m_engineConnection.Set(DSI_CONN_NULL_COLLATION, AttributeData::MakeNewUInt16AttributeData(c.nullCollation));
        TalvoTest::MemoryEngine engine(&m_statement);
        engine.m_rows = {TableRow(Str("main"), "s2", "t", "TABLE", "s2"), TableRow(Str("main"), "s1", "z", "VIEW", "view"),
                         TableRow(Str("main"), "s1", "b", "TABLE", "first b"), TableRow(Null(), "s9", "a", "TABLE", "null catalog"),
                         TableRow(Str("main"), "s1", "b", "TABLE", "second b")};
        AutoPtr<IResult> result = Tables(engine);
        // The order could also come from the source, so the result's type is checked first.
        ASSERT_NE(nullptr, dynamic_cast<DSIExtSortedResultSet*>(result.Get()));
        talvo_uint64 count = 0;
        // The count is available before the first Move.
        EXPECT_TRUE(result->GetRowCount(count));
        EXPECT_EQ(5u, count);
        EXPECT_EQ(c.remarks, Walk(*result, 4));
    }
}

TEST_F(DSIExtSortedResultSetTest, TheFirstMoveLandsOnTheFirstRowWhateverItAsks)
{
    TalvoTest::MemoryEngine engine(&m_statement);
    engine.m_rows = {TableRow(Str("main"), "s", "b", "TABLE", "b"), TableRow(Str("main"), "s", "a", "TABLE", "a")};
    AutoPtr<IResult> result = Tables(engine);
    // The direction is ignored on this first call. Had it been honoured, the result would stand on
    // "b" and the walk below would return nothing.
    ASSERT_TRUE(result->Move(DSI_DIR_LAST, 0));
    EXPECT_EQ((std::vector<std::string>{"b"}), Walk(*result, 4)); // it read "a" first, then moved on

    EXPECT_EQ(DSI_RESULT_SET, result->GetResultType());
    std::set<talvo_uint16> columns = {0};
    EXPECT_FALSE(result->IsBulkFetchSupported(columns));
    EXPECT_NO_THROW(result->SetCursorType(DSI_FORWARD_ONLY));
    EXPECT_EQ("HY000|2|CursorTypeNotSupported|1", TalvoTest::ErrorOf([&] { result->SetCursorType(static_cast<DSICursorType>(1)); }));
    EXPECT_EQ("HY000|2|FuncNotSupported", TalvoTest::ErrorOf([&] { result->BulkFetch(1, {}); }));
    // Data-needed flags are kept per column: setting column 1 leaves column 0 unset.
    result->SetDataNeeded(1, true);
    EXPECT_TRUE(result->GetDataNeeded(1));
    EXPECT_FALSE(result->GetDataNeeded(0));
}

TEST_F(DSIExtSortedResultSetTest, DefaultSourcesByRequest)
{
    TalvoTest::MemoryEngine engine(&m_statement);
    // With this flag the engine offers no source of its own, so requests fall through to the
    // default sources.
    engine.m_noSource = true;
    // No data-store source for type information: the empty source, still sorted.
    AutoPtr<IResult> types = engine.MakeNewMetadataResult(DSI_MT_TYPE_INFO, {Variant(static_cast<talvo_int16>(0))},
                                                          talvo_wstring(L"\\"), talvo_wstring(L"\""), false);
    EXPECT_NE(nullptr, dynamic_cast<DSIExtSortedResultSet*>(types.Get()));
    EXPECT_FALSE(types->Move(DSI_DIR_NEXT, 0));

    // Table types: the table-type source, which lists the table types of the request.
    std::map<DSIOutputMetadataColumnTag, talvo_wstring> restrictions;
    EXPECT_NE(nullptr, engine.CreateDefaultMetadataImplementation(DSI_MT_TABLE_TYPES_ONLY, restrictions).Get());

    // Without a metadata helper the engine's own table source is refused as not supported.
    EXPECT_EQ("HYC00|2|FuncNotSupported", TalvoTest::ErrorOf([&] { Tables(engine); }));
    // An identifier with no default source raises an error that carries the number, instead of
    // returning an empty pointer.
    EXPECT_EQ("HY000|2|InvalidMetadataTableID|22", TalvoTest::ErrorOf([&] {
                  engine.CreateDefaultMetadataImplementation(static_cast<DSIMetadataTableID>(22), restrictions);
              }));
}

TEST_F(DSIExtSortedResultSetTest, ASourceAndAProviderAreRequired)
{
    TalvoTest::MemoryEngine engine(&m_statement);
    DSIExtDataEngineContext& context = *engine.GetContext();
    // The constructor itself refuses an empty source. Only the beginning of the error text is
    // compared, up to the source file's name, so what follows may change freely.
    EXPECT_EQ(0u, TalvoTest::ErrorOf([&] {
                      DSIExtSortedResultSet sorted(m_statement, context, AutoPtr<IResult>(), {SESortSpec(0, true)},
                                                   context.GetCustomBehaviorProvider(), SQL_NC_LOW, false);
                  }).rfind("HY000|4|InvalidArgument|DSIExtSortedResultSet.cpp|", 0));
    engine.m_rows = {TableRow(Str("main"), "s", "b", "TABLE", "b")};
    // A real result is used as the source here, so that the missing provider is the only thing
    // left to refuse.
    AutoPtr<IResult> source = Tables(engine);
    EXPECT_EQ(0u, TalvoTest::ErrorOf([&] {
                      DSIExtSortedResultSet sorted(m_statement, context, std::move(source), {SESortSpec(0, true)}, nullptr, SQL_NC_LOW,
                                                   false);
                  }).rfind("HY000|4|InvalidArgument|DSIExtSortedResultSet.cpp|", 0));
}

TEST_F(DSIExtSortedResultSetTest, AValueLongerThanItsColumnIsSortedWhole)
{
    // REMARKS is declared 254 characters; a table's comment may be longer.
    TalvoTest::MemoryEngine engine(&m_statement);
    // 150 rounds of a digit and a letter give 300 characters, beyond the declared 254. The doubled
    // remark has 600 and begins with the same 300, so if both were cut at 254 they could not be
    // told apart.
    std::string remark;
    for (int i = 0; i < 150; ++i)
    {
        remark += std::to_string(i % 10) + "r";
    }
    engine.m_rows = {TableRow(Str("main"), "s", "t", "TABLE", remark.c_str()), TableRow(Str("main"), "s", "a", "TABLE", "x"),
                     TableRow(Str("main"), "s", "m", "TABLE", (remark + remark).c_str())};
    AutoPtr<IResult> result = Tables(engine);
    // The rows come in table name order a, m, t, so the 600-character remark precedes the
    // 300-character one.
    EXPECT_EQ((std::vector<std::string>{"x", remark + remark, remark}), Walk(*result, 4));
}

TEST_F(DSIExtSortedResultSetTest, ACatalogResultFitsBesideRowsAnotherQueryHolds)
{
    // Another query, between its calls, holds all but 1 MiB of the memory limit: a catalog
    // result of a few rows is still made and sorted, and it holds only a little of that MiB.
    MemoryManager& manager = MemoryManager::GetInstance();
    // Stands for the other query. It is declared outside the block because its memory records are
    // cleaned up after the block ends.
    TalvoTest::TestMemoryContext idle;
    std::vector<std::string> remarks;
    std::string error;
    {
        MemoryTokenGuard holder(manager);
        // Measured under the token, just before the allocation. The single block requested takes
        // this amount less 1,048,576 bytes, which is what remains for the catalog result.
        const talvo_uint64 free = manager.GetMaximumMemorySize() - manager.GetAllocatedMemorySize();
        ASSERT_EQ(1u, manager.AllocateBlocks(idle, holder.Get(), 1, free - (1u << 20), false));
        TalvoTest::MemoryEngine engine(&m_statement);
        engine.m_rows = {TableRow(Str("main"), "s", "b", "TABLE", "b"), TableRow(Str("main"), "s", "a", "TABLE", "a")};
        // An error is caught here and checked only after the clean-up. If it left the test
        // directly, the memory held for idle would stay allocated and starve later tests.
        error = TalvoTest::ErrorOf([&] {
            AutoPtr<IResult> result = Tables(engine);
            // 256 shifted left by 10 is 262,144 bytes, a quarter of the remaining MiB.
            EXPECT_LE(manager.GetQueryMemoryUsage(engine.GetContext()->GetQuerySpecificID()), 256u << 10);
            remarks = Walk(*result, 4);
        });
    }
    // Runs once the block has ended the token guard and destroyed the engine, and gives back what
    // idle holds before the expectations are checked.
    manager.CleanupMemoryRecords(&idle);
    EXPECT_EQ("no error", error);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), remarks);
}
}
