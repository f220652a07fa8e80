/*
 * Checks that a relation built from a child relation and a list of value expressions presents the
 * child's columns first and the computed values after them, while passing opening, moving,
 * resetting, closing and bookmarks on. Child is a three-row source whose cells encode their own
 * position, so a wrong row or column shows in the number read. AddColFixture joins a child,
 * scripted values and extra column descriptions into one relation and keeps pointers to the parts.
 * The tests drive the relation, then compare its answers with the state left in those parts.
 */
#include "JoinRows.h"

#include "../../ScriptedOperands.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/ETAddColRelation.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ScriptedOperands;

namespace
{
    // A count of zero gives an empty list, which the fixture without values relies on.
    Support::AutoPtr<DSI::DSIResultSetColumns> IntegerColumns(size_t in_count)
    {
        InstallValueTypes();
        Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
        for (size_t i = 0; i < in_count; ++i)
        {
            columns->AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
                Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_INTEGER),
                Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata()))));
        }
        return columns;
    }

    // Two integer columns of three rows, with a bookmark of one byte: the row number.
    class Child : public InertRelation
    {
    public:
        Child() : m_columns(IntegerColumns(2)) {}

        ETNodeType GetNodeType() const override { return ET_NT_SELECT; }
        void Open(const Context&) override { m_isOpen = true; }
        void Close() override { m_isOpen = false; }
        bool IsOpen() override { return m_isOpen; }
        void Reset() override
        {
            ++m_resets;
            // DoMove increments before it tests, so the position before the first row is -1, not
            // 0.
            m_row = -1;
        }
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_columns->GetColumn(in_column); }
        DSI::IColumns* GetColumns() override { return m_columns.Get(); }
        talvo_uint16 GetColumnCount() override { return 2; }
        // The two columns answer differently, which tells a forwarded answer from a constant one.
        bool GetDataNeeded(talvo_uint16 in_column) override { return 1 == in_column; }
        bool GetRowCount(talvo_uint64& out_count) override
        {
            out_count = 3;
            return true;
        }
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            // The tens carry the row and the units the column: row 1, column 0 gives 10 and row 1,
            // column 1 gives 11.
            WriteScripted(*io_request.GetSqlData(), static_cast<talvo_int32>(10 * m_row + in_column));
            return false;
        }
        bool MarkCell(talvo_uint16) override { return true; }
        talvo_uint16 GetBookmarkSize() override { return 1; }
        void GetBookmark(talvo_uint8* out_bookmark) override { *out_bookmark = static_cast<talvo_uint8>(m_row); }
        bool GotoBookmark(const talvo_uint8* in_bookmark) override
        {
            m_row = *in_bookmark;
            return true;
        }

        Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
        int m_row = -1;
        int m_resets = 0;
        bool m_isOpen = false;

    protected:
        // The request is ignored and each call steps one row forward: -1 becomes 0 on the first
        // move, and the fourth move reaches 3 and returns false.
        bool DoMove(const ETMoveRequest&) override { return ++m_row < 3; }
    };

    // The relation works on m_child and m_values themselves, not on copies, as its GetChild
    // answers show. Keep m_relation as the last member, so that it is destroyed before the parts
    // it refers to.
    struct AddColFixture
    {
        explicit AddColFixture(size_t in_values)
        {
            for (size_t i = 0; i < in_values; ++i)
            {
                ScriptedValue<talvo_int32>* value = new ScriptedValue<talvo_int32>(static_cast<talvo_int32>(100 + i));
                // The SharedPtr appended to m_values owns this object; the raw pointer in
                // m_scripted is for inspection and must not be deleted. Values count up from 100,
                // out of the range of the child's cells.
                m_scripted.push_back(value);
                m_values.AppendNode(SharedPtr<ETValueExpr>(value));
            }
            Support::AutoPtr<DSI::DSIResultSetColumns> extra = IntegerColumns(in_values);
            // Taken before Detach hands the list over to the relation; from then on the pointer is
            // borrowed.
            m_extra = extra.Get();
            m_relation.reset(
                new ETAddColRelation(m_child, m_values, Support::AutoPtr<DSI::IColumns>(extra.Detach()), m_warnings));
        }

        // Reads through the relation with a fresh request each time, so a number left by an
        // earlier read cannot pass for a new one.
        talvo_int32 Read(talvo_uint16 in_column)
        {
            Support::DataRequest request(SQL_INTEGER, false);
            m_relation->RetrieveData(in_column, request);
            return *static_cast<talvo_int32*>(request.GetSqlData()->GetBuffer());
        }

        Child m_child;
        ETValueList m_values;
        std::vector<ScriptedValue<talvo_int32>*> m_scripted;
        DSI::IColumns* m_extra = nullptr;
        ConvTest::RecordingWarningListener m_warnings;
        std::unique_ptr<ETAddColRelation> m_relation;
    };
}

TEST(ETAddColRelationTest, TheValuesFollowTheChildsColumns)
{
    AddColFixture fixture(2);
    ETAddColRelation& relation = *fixture.m_relation;
    ASSERT_EQ(4, relation.GetColumnCount());
    relation.Open(ETRelationalExpr::Context());
    ASSERT_TRUE(relation.Move(ETMoveRequest()));
    // The second move puts the child on row 1, hence the 10 and 11 expected below.
    ASSERT_TRUE(relation.Move(ETMoveRequest()));
    EXPECT_EQ(10, fixture.Read(0));
    EXPECT_EQ(11, fixture.Read(1));
    EXPECT_EQ(100, fixture.Read(2));
    EXPECT_EQ(101, fixture.Read(3));
    // Column 3 was read once and its value retrieved once, so neither the two moves nor the reads
    // of other columns evaluated it.
    EXPECT_EQ(1, fixture.m_scripted[1]->m_retrievals);

    // Columns: the child's, then the extra descriptions, in one list made once.
    DSI::IColumns* columns = relation.GetColumns();
    ASSERT_EQ(4, columns->GetColumnCount());
    EXPECT_EQ(fixture.m_child.GetColumn(1), columns->GetColumn(1));
    EXPECT_EQ(fixture.m_extra->GetColumn(0), columns->GetColumn(2));
    EXPECT_EQ(fixture.m_extra->GetColumn(1), relation.GetColumn(3));
    EXPECT_EQ(columns, relation.GetColumns());

    // Computed keys are always needed and never marked.
    EXPECT_EQ(std::vector<bool>({false, true, true, true}),
              std::vector<bool>({relation.GetDataNeeded(0), relation.GetDataNeeded(1), relation.GetDataNeeded(2),
                                 relation.GetDataNeeded(3)}));
    EXPECT_TRUE(relation.MarkCell(0));
    // Child::MarkCell accepts any column, so this refusal comes from the relation itself.
    EXPECT_FALSE(relation.MarkCell(2));
    EXPECT_THROW(relation.GetDataNeeded(4), std::runtime_error);
    EXPECT_THROW(relation.GetColumn(4), std::runtime_error);

    // The child's row count, bookmarks and node type.
    talvo_uint64 count = 0;
    EXPECT_TRUE(relation.GetRowCount(count));
    EXPECT_EQ(3u, count);
    talvo_uint8 bookmark = 0;
    ASSERT_EQ(1, relation.GetBookmarkSize());
    relation.GetBookmark(&bookmark);
    EXPECT_EQ(1, bookmark);
    // Zero names the child's first row, where column 0 reads 10 * 0 + 0 = 0.
    bookmark = 0;
    EXPECT_TRUE(relation.GotoBookmark(&bookmark));
    EXPECT_EQ(0, fixture.Read(0));
    EXPECT_EQ(ET_NT_SELECT, relation.GetNodeType());
}

TEST(ETAddColRelationTest, WithoutValuesItIsItsChild)
{
    AddColFixture fixture(0);
    EXPECT_EQ(2, fixture.m_relation->GetColumnCount());
    EXPECT_EQ(2, fixture.m_relation->GetColumns()->GetColumnCount());
    fixture.m_relation->Open(ETRelationalExpr::Context());
    EXPECT_TRUE(fixture.m_relation->IsOpen());
    int rows = 0;
    while (fixture.m_relation->Move(ETMoveRequest()))
    {
        EXPECT_EQ(10 * rows + 1, fixture.Read(1));
        ++rows;
    }
    EXPECT_EQ(3, rows);
}

TEST(ETAddColRelationTest, OpenCloseResetAndMovesReachChildAndValues)
{
    AddColFixture fixture(1);
    ETAddColRelation& relation = *fixture.m_relation;
    JoinTest::MoveListener listener;
    // Registered on the child, not on the relation, so it reacts to the child being moved through
    // the relation.
    fixture.m_child.RegisterCacheInvalidationListener(&listener);
    relation.Open(ETRelationalExpr::Context());
    EXPECT_TRUE(fixture.m_child.IsOpen());
    EXPECT_TRUE(fixture.m_scripted[0]->IsOpen());
    ASSERT_TRUE(relation.Move(ETMoveRequest()));
    // The child's listeners hear of its moves.
    EXPECT_TRUE(listener.IsInvalidated());
    relation.Reset();
    // Exactly one: neither Open nor Move resets the child on its own.
    EXPECT_EQ(1, fixture.m_child.m_resets);
    relation.Close();
    EXPECT_FALSE(fixture.m_child.IsOpen());
    EXPECT_FALSE(fixture.m_scripted[0]->IsOpen());
    EXPECT_FALSE(relation.IsOpen());
}

// An Open that throws halfway must not leave the child open, because the caller sees a failed Open
// and has no reason to call Close.
TEST(ETAddColRelationTest, ValuesThatFailToOpenCloseTheChild)
{
    Child child;
    ETValueList values;
    values.AppendNode(SharedPtr<ETValueExpr>(new CountingValue(nullptr, true)));
    ConvTest::RecordingWarningListener warnings;
    ETAddColRelation relation(child, values, Support::AutoPtr<DSI::IColumns>(IntegerColumns(1).Detach()), warnings);
    EXPECT_THROW(relation.Open(ETRelationalExpr::Context()), std::runtime_error);
    EXPECT_FALSE(child.IsOpen());
}

TEST(ETAddColRelationTest, TreeWalksDoNotDescend)
{
    AddColFixture fixture(1);
    ETAddColRelation& relation = *fixture.m_relation;
    // The count is zero although GetChild still answers for 0, the child, and 1, the value list.
    // Code that loops up to GetChildCount therefore visits neither.
    EXPECT_EQ(0u, relation.GetChildCount());
    EXPECT_EQ(&fixture.m_child, relation.GetChild(0));
    EXPECT_EQ(&fixture.m_values, relation.GetChild(1));
    EXPECT_THROW(relation.GetChild(2), SEInvalidArgumentException);
    EXPECT_EQ("AcceptVisitor", ETreeTest::RefusedOperation([&] { relation.AcceptVisitor(nullptr); }));
}
