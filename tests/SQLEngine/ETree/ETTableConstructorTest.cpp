#include "ETreeTestNodes.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/Relational/AEInsertionTable.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/ETree/Relational/ETTableConstructor.h"
#include "SQLEngine/ETree/Value/ETDefault.h"
#include "SQLEngine/Materializer/ETMaterializerUtils.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ETreeTest;

namespace
{
    Support::AutoPtr<DSI::IColumns> Columns(const std::vector<talvo_int16>& in_types)
    {
        Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
        for (talvo_int16 type : in_types)
        {
            columns->AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
                Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(type),
                Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata()))));
        }
        return Support::AutoPtr<DSI::IColumns>(columns.Detach());
    }

    // Integer literals become values of their own number; DEFAULT becomes ETDefault.
    class LiteralMaterializer : public ETTalvoMaterializer
    {
    public:
        using ETTalvoMaterializer::ETTalvoMaterializer;

        SharedPtr<ETValueExpr> MaterializeLiteral(AELiteral* in_node) override
        {
            return SharedPtr<ETValueExpr>(new Number(std::stoi(in_node->GetLiteralValue().GetAsAnsiString(Support::ENC_UTF8))));
        }

        SharedPtr<ETValueExpr> MaterializeDefault(AEDefault*) override { return SharedPtr<ETValueExpr>(new ETDefault()); }

    private:
        class Number : public CountingValue
        {
        public:
            explicit Number(talvo_int32 in_value) : m_value(in_value) {}
            bool RetrieveData(Support::DataRequest& io_request) override
            {
                std::memcpy(io_request.GetSqlData()->GetBuffer(), &m_value, sizeof(m_value));
                return false;
            }
            talvo_int32 m_value;
        };
    };

    SharedPtr<AEValueExpr> Literal(const char* in_number)
    {
        return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, Support::talvo_wstring(in_number), false, true));
    }

    Support::AutoPtr<AEValueList> Row(std::vector<SharedPtr<AEValueExpr>> in_values)
    {
        Support::AutoPtr<AEValueList> row(new AEValueList());
        for (const SharedPtr<AEValueExpr>& value : in_values)
        {
            row->AddNode(value);
        }
        return row;
    }

    class ETTableConstructorTest : public ::testing::Test, protected ExecutorContextFixture
    {
    protected:
        ETTableConstructorTest() : m_materializer(&m_executorContext)
        {
            m_executorContext.SetWarningListener(&m_statement.m_listener);
            m_materializer.StartMaterializerContext();
        }

        // Two rows of three INTEGER columns: 1 2 3, 4 5 6.
        Support::AutoPtr<ETTableConstructor> TwoByThree()
        {
            Support::AutoPtr<ETTableConstructor> rows(new ETTableConstructor(Columns({SQL_INTEGER, SQL_INTEGER, SQL_INTEGER})));
            for (const auto& values : {std::vector<const char*>{"1", "2", "3"}, std::vector<const char*>{"4", "5", "6"}})
            {
                Support::AutoPtr<AEValueList> row = Row({Literal(values[0]), Literal(values[1]), Literal(values[2])});
                rows->AddRow(ETMaterializerUtils::MaterializeTableConstructorRow(m_materializer, *row, *rows->GetColumns()));
                m_rows.push_back(std::move(row));
            }
            return rows;
        }

        talvo_int32 Read(ETRelationalExpr& io_rows, talvo_uint16 in_column)
        {
            Support::DataRequest request(SQL_INTEGER, false);
            io_rows.RetrieveData(in_column, request);
            talvo_int32 value = 0;
            std::memcpy(&value, request.GetSqlData()->GetBuffer(), sizeof(value));
            return value;
        }

        LiteralMaterializer m_materializer;
        std::vector<Support::AutoPtr<AEValueList>> m_rows;
    };
}

TEST_F(ETTableConstructorTest, RowsMovesAndBookmarks)
{
    Support::AutoPtr<ETTableConstructor> rows = TwoByThree();
    talvo_uint64 count = 0;
    ASSERT_TRUE(rows->GetRowCount(count));
    EXPECT_EQ(2u, count);
    rows->Open(ETRelationalExpr::Context());
    // Every direction moves one row forward.
    ASSERT_TRUE(rows->Move(ETMoveRequest(DSI::DSI_DIR_FIRST, 0)));
    EXPECT_EQ(1, Read(*rows, 0));
    ASSERT_TRUE(rows->Move(ETMoveRequest(DSI::DSI_DIR_PRIOR, 1)));
    EXPECT_EQ(6, Read(*rows, 2));
    EXPECT_FALSE(rows->Move(ETMoveRequest(DSI::DSI_DIR_ABSOLUTE, 1)));

    struct Case
    {
        talvo_uint64 m_bookmark;
        bool m_isFound;
        talvo_int32 m_firstValue;  // of the current row afterwards
    };
    const Case cases[] = {{1, true, 1}, {0, false, 1}, {3, false, 1}, {2, true, 4}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_bookmark);
        talvo_uint8 bookmark[8];
        std::memcpy(bookmark, &test.m_bookmark, sizeof(bookmark));
        EXPECT_EQ(test.m_isFound, rows->GotoBookmark(bookmark));
        EXPECT_EQ(test.m_firstValue, Read(*rows, 0));
    }
    // At the last row by bookmark, the next move finds none.
    EXPECT_FALSE(rows->Move(ETMoveRequest()));
    rows->Reset();
    ASSERT_TRUE(rows->Move(ETMoveRequest()));
    EXPECT_EQ(1, Read(*rows, 0));
    talvo_uint8 bookmark[8];
    rows->GetBookmark(bookmark);
    talvo_uint64 row = 0;
    std::memcpy(&row, bookmark, sizeof(row));
    EXPECT_EQ(1u, row);
    rows->Close();
    EXPECT_THROW(rows->Open(ETRelationalExpr::Context(static_cast<DSI::DSICursorType>(1))), SEInvalidArgumentException);
}

TEST_F(ETTableConstructorTest, NullAndDefaultStayUnconvertedAndOtherTypesAreConverted)
{
    ETTableConstructor rows(Columns({SQL_BIGINT, SQL_BIGINT, SQL_BIGINT}));
    Support::AutoPtr<AEValueList> row = Row({SharedPtr<AEValueExpr>(new AENull()), SharedPtr<AEValueExpr>(new AEDefault()), Literal("9")});
    rows.AddRow(ETMaterializerUtils::MaterializeTableConstructorRow(m_materializer, *row, *rows.GetColumns()));
    ETNode* values = rows.GetChild(0);
    EXPECT_EQ(ET_NT_NULL, values->GetChild(0)->GetNodeType());
    EXPECT_EQ(ET_NT_DEFAULT, values->GetChild(1)->GetNodeType());
    ASSERT_EQ(ET_NT_CONVERT, values->GetChild(2)->GetNodeType());

    Support::AutoPtr<AEValueList> shortRow = Row({Literal("1")});
    EXPECT_THROW(rows.AddRow(ETMaterializerUtils::MaterializeTableConstructorRow(m_materializer, *shortRow, *rows.GetColumns())),
                 std::runtime_error);
}

TEST_F(ETTableConstructorTest, TheRowsOfAnInsertBecomeOneConstructor)
{
    Support::AutoVector<AEValueList> inserted;
    for (const char* value : {"1", "2", "3"})
    {
        inserted.push_back(Row({Literal(value)}).Detach());
    }
    AEInsertionTable table(Columns({SQL_INTEGER}), inserted);
    Support::AutoPtr<ETRelationalExpr> rows(m_materializer.MaterializeRelationalExpr(&table, nullptr));
    ASSERT_EQ(ET_NT_TABLE_CONSTRUCTOR, rows->GetNodeType());
    talvo_uint64 count = 0;
    rows->GetRowCount(count);
    EXPECT_EQ(3u, count);
    rows->Open(ETRelationalExpr::Context());
    for (talvo_int32 expected : {1, 2, 3})
    {
        ASSERT_TRUE(rows->Move(ETMoveRequest()));
        EXPECT_EQ(expected, Read(*rows, 0));
    }
}
