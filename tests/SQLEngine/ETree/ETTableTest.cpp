#include "ETreeTestNodes.h"

#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/TableResultSetDouble.h"
#include "SQLEngine/ETree/Relational/ETDummyTable.h"
#include "SQLEngine/ETree/Relational/ETTable.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace ETreeTest;

namespace
{
    // A table of integer rows that records the calls a scan passes on.
    class RowsTable : public TalvoTest::TableResultSetDouble
    {
    public:
        explicit RowsTable(std::vector<talvo_int32> in_rows)
            : TableResultSetDouble(TalvoTest::TableDescription{"cat", "", "t", {{"a", SQL_INTEGER}}}), m_rows(in_rows)
        {
        }

        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override
        {
            m_calls.push_back("Move " + std::to_string(in_direction) + " " + std::to_string(in_offset));
            m_current = (DSI::DSI_DIR_FIRST == in_direction) ? 0 : m_current + 1;
            return m_current < static_cast<talvo_int64>(m_rows.size());
        }
        bool RetrieveData(talvo_uint16, Support::SqlData* io_data, talvo_int64, talvo_int64) override
        {
            std::memcpy(io_data->GetBuffer(), &m_rows.at(static_cast<size_t>(m_current)), sizeof(talvo_int32));
            return false;
        }
        void SetCursorType(DSI::DSICursorType in_type) override { m_calls.push_back("SetCursorType " + std::to_string(in_type)); }
        void CloseCursor() override { m_calls.push_back("CloseCursor"); }
        void Reset() override
        {
            m_calls.push_back("Reset");
            m_current = -1;
        }
        talvo_uint32 GetBookmarkSize() override { return 8; }
        void GetBookmark(talvo_uint8* out_buffer) override { std::memcpy(out_buffer, &m_current, 8); }
        bool GotoBookmark(const talvo_uint8* in_bookmark) override
        {
            std::memcpy(&m_current, in_bookmark, 8);
            return true;
        }
        void AppendRow() override { m_calls.push_back("AppendRow"); }
        void DeleteRow() override { m_calls.push_back("DeleteRow"); }
        void OnStartDMLBatch(DMLType in_type, talvo_int64 in_rows, const std::vector<talvo_uint16>& in_columns) override
        {
            m_calls.push_back("OnStartDMLBatch " + std::to_string(in_type) + " " + std::to_string(in_rows) + " " +
                              std::to_string(in_columns.size()));
        }
        void OnFinishDMLBatch(Support::AutoPtr<DSI::IResult>&) override { m_calls.push_back("OnFinishDMLBatch"); }
        bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_int64, bool in_isDefault) override
        {
            m_calls.push_back("WriteData " + std::to_string(in_column) + (in_isDefault ? " default" : "") +
                              (in_data ? " data" : ""));
            return false;
        }

        std::vector<talvo_int32> m_rows;
        talvo_int64 m_current = -1;
        std::vector<std::string> m_calls;
    };

    talvo_int32 Read(ETRelationalExpr& io_scan, Support::DataRequest& io_request)
    {
        io_request.GetSqlData()->SetNull(false);
        io_scan.RetrieveData(0, io_request);
        talvo_int32 value = 0;
        std::memcpy(&value, io_request.GetSqlData()->GetBuffer(), sizeof(value));
        return io_request.GetSqlData()->IsNull() ? -1 : value;
    }
}

TEST(ETTableTest, ScansTheTableAndPassesItsCallsOn)
{
    InstallValueTypes();
    RowsTable* rows = new RowsTable({7, 8});
    SharedPtr<DSIExtResultSet> table(rows);
    ETTable scan(table, false);
    EXPECT_EQ("ETTable: cat.t", scan.GetLogString().GetAsAnsiString(Support::ENC_UTF8));
    EXPECT_EQ(1, scan.GetColumnCount());
    EXPECT_EQ(&scan, scan.GetAsTable());
    EXPECT_EQ(&scan, scan.GetAsUpdatableRelationalExpr());

    scan.Open(ETRelationalExpr::Context());
    EXPECT_EQ("Open", RefusedOperation([&] { scan.Open(ETRelationalExpr::Context()); }));
    Support::DataRequest request(SQL_INTEGER, false);
    ASSERT_TRUE(scan.Move(ETMoveRequest()));
    EXPECT_EQ(7, Read(scan, request));
    talvo_uint8 bookmark[8];
    ASSERT_EQ(8, scan.GetBookmarkSize());
    scan.GetBookmark(bookmark);
    ASSERT_TRUE(scan.Move(ETMoveRequest()));
    EXPECT_EQ(8, Read(scan, request));
    EXPECT_FALSE(scan.Move(ETMoveRequest()));
    EXPECT_TRUE(scan.GotoBookmark(bookmark));
    EXPECT_EQ(7, Read(scan, request));
    scan.Reset();
    scan.Close();
    scan.Close();
    const std::vector<std::string> expected = {"SetCursorType 0", "Move 2 1", "Move 2 1", "Move 2 1", "Reset", "CloseCursor"};
    EXPECT_EQ(expected, rows->m_calls);

    EXPECT_THROW(ETTable(SharedPtr<DSIExtResultSet>(), false), SEInvalidArgumentException);
    TalvoTest::TableDescription columnless{"", "", "none", {}};
    columnless.hasNoSelectColumns = true;
    EXPECT_THROW(ETTable(TalvoTest::TableResultSetDouble::Make(columnless), false), SEInvalidArgumentException);
}

TEST(ETTableTest, AnOuterJoinOperandWithoutARowAnswersNull)
{
    InstallValueTypes();
    ETTable scan(SharedPtr<DSIExtResultSet>(new RowsTable({5})), true);
    scan.Open(ETRelationalExpr::Context());
    Support::DataRequest request(SQL_INTEGER, false);
    EXPECT_EQ(-1, Read(scan, request));
    EXPECT_FALSE(scan.MarkCell(0));
    EXPECT_THROW(scan.RetrieveData(1, request), SEInvalidArgumentException);
    ASSERT_TRUE(scan.Move(ETMoveRequest()));
    EXPECT_EQ(5, Read(scan, request));
    EXPECT_TRUE(scan.MarkCell(0));
    EXPECT_FALSE(scan.Move(ETMoveRequest()));
    EXPECT_EQ(-1, Read(scan, request));
}

TEST(ETTableTest, WritesGoToTheTable)
{
    RowsTable* rows = new RowsTable({});
    ETTable scan(SharedPtr<DSIExtResultSet>(rows), false);
    scan.OnStartDMLBatch(DML_INSERT, 2, {0});
    scan.AppendRow();
    EXPECT_FALSE(scan.WriteData(0, nullptr, 0, true));
    scan.DeleteRow();
    EXPECT_TRUE(scan.OnFinishDMLBatch().IsNull());
    const std::vector<std::string> expected = {"OnStartDMLBatch 0 2 1", "AppendRow", "WriteData 0 default", "DeleteRow",
                                               "OnFinishDMLBatch"};
    EXPECT_EQ(expected, rows->m_calls);
    EXPECT_THROW(scan.WriteData(0, nullptr, 0, false), std::runtime_error);
}

TEST(ETDummyTableTest, OneRowAfterOpenAndAgainAfterReset)
{
    ETDummyTable dummy;
    dummy.Open(ETRelationalExpr::Context());
    EXPECT_TRUE(dummy.Move(ETMoveRequest()));
    EXPECT_FALSE(dummy.Move(ETMoveRequest()));
    dummy.Reset();
    EXPECT_TRUE(dummy.Move(ETMoveRequest()));
    EXPECT_THROW(dummy.Move(ETMoveRequest(DSI::DSI_DIR_PRIOR, 1)), SEInvalidArgumentException);
    talvo_uint64 count = 0;
    EXPECT_TRUE(dummy.GetRowCount(count));
    EXPECT_EQ(1u, count);
    EXPECT_EQ(0, dummy.GetColumnCount());
    Support::DataRequest* none = nullptr;
    EXPECT_EQ("RetrieveData", RefusedOperation([&] { dummy.RetrieveData(0, *none); }));
    EXPECT_EQ("GotoBookmark", RefusedOperation([&] { dummy.GotoBookmark(nullptr); }));
    dummy.Close();
    EXPECT_THROW(dummy.Reset(), std::runtime_error);
}

TEST(ETTableTest, ATableBecomesAScanUnlessCachingIsOn)
{
    ExecutorContextFixture plain;
    ETTalvoMaterializer materializer(&plain.m_executorContext);
    AETable table(SharedPtr<DSIExtResultSet>(new RowsTable({1})));
    table.SetIsOuterJoinExpr(true);
    Support::AutoPtr<ETRelationalExpr> scan(materializer.MaterializeRelationalExpr(&table, nullptr));
    EXPECT_EQ(ET_NT_TABLE, scan->GetNodeType());
    EXPECT_EQ(scan.Get(), table.GetMaterializedExpr());

    // Table caching: a cached scan, which caches only a result set without bookmarks.
    TalvoTest::EngineTestStatement cachingStatement;
    TalvoTest::MemoryEngine cachingEngine(&cachingStatement);
    cachingEngine.SetProperty(DSIEXT_DATAENGINE_USE_RESULT_CACHE,
                              Support::AttributeData::MakeNewWStringAttributeData(Support::talvo_wstring(L"Y")).Detach());
    int standIn = 0;
    DSIExtExecutorContext cachingContext(cachingEngine.GetContext(), reinterpret_cast<DSIExtQueryExecutor*>(&standIn));
    ETTalvoMaterializer caching(&cachingContext);
    Support::AutoPtr<ETRelationalExpr> unused(caching.MaterializeRelationalExpr(&table, nullptr));
    EXPECT_EQ(ET_NT_TABLE, unused->GetNodeType());
    table.SetCanUseCache(true);
    Support::AutoPtr<ETRelationalExpr> cached(caching.MaterializeRelationalExpr(&table, nullptr));
    EXPECT_EQ(ET_NT_CACHED_TABLE, cached->GetNodeType());
    EXPECT_EQ(cached.Get(), table.GetMaterializedExpr());
    EXPECT_EQ("ETTable: cat.t", cached->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
}
