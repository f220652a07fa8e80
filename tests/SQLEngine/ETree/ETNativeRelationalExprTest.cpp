// The native relation over a native result set of the test's own: one execution per Open with
// the PASSING values, row operations forwarded to the executed rows, the checks of the executed
// result, the closed state, and the column types the data engine asks to convert.

#include "ETreeTestNodes.h"
#include "TextRowsResultSet.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/Relational/AENativeRelationalExpr.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/DSIExt/DSIExtNativeResultSet.h"
#include "SQLEngine/DSIExt/DSIExtParameterValues.h"
#include "SQLEngine/ETree/Relational/ETNativeRelationalExpr.h"
#include "SQLEngine/Materializer/ETNativeNodeQuery.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace NativeRelationTestScope
{
using namespace ETreeTest;
using Support::AutoPtr;

namespace
{
    // Executed rows that record the cursor type, the marked cells and the offset answer.
    class NativeRows : public TextRowsResultSet
    {
    public:
        NativeRows(const TalvoTest::TableDescription& in_description, std::vector<TextRow> in_rows)
            : TextRowsResultSet(in_description, std::move(in_rows))
        {
        }

        // The call is recorded and not passed on to the base, so a test sees both which cursor
        // type Open handed down and how often. MarkCell below works the same way.
        void SetCursorType(DSI::DSICursorType in_type) override { m_cursorTypes.push_back(in_type); }
        void MarkCell(talvo_uint16 in_column) override { m_marked.push_back(in_column); }
        bool IsOffsetSupported() override { return true; }
        DSI::IColumns* GetSelectColumns() override
        {
            // A null column list plays the executed result without select columns, which Open is
            // expected to refuse with a logic error.
            return m_hidesColumns ? nullptr : TextRowsResultSet::GetSelectColumns();
        }

        bool m_hidesColumns = false;
        std::vector<DSI::DSICursorType> m_cursorTypes;
        std::vector<talvo_uint16> m_marked;
    };

    // Hands out a new NativeRows of m_columnCount text columns over m_rows per execution, or
    // what the script says instead, and records every execution's parameters.
    class ScriptedNativeResultSet : public DSIExtNativeResultSet
    {
    public:
        // Chooses how Execute ends: ROWS and NO_COLUMNS both hand out rows, NO_RESULT gives a null
        // pointer and REFUSAL throws. A new answer without its own case in the switch would fall
        // into the default branch and give rows.
        enum Answer
        {
            ROWS,
            NO_RESULT,
            REFUSAL,
            NO_COLUMNS
        };

        AutoPtr<DSI::DSIResultSetColumns> DescribeResultColumns(AEValueList*) override
        {
            // MakeNode passes the column list to the node, so a call here means the node asked for
            // a description it already had. RaisedKind has no handler for std::logic_error, so the
            // exception would leave it and fail the test.
            throw std::logic_error("the node is given its columns");
        }

        void SetParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>&, bool) override {}

        SharedPtr<DSIExtResultSet> Execute(std::vector<DSIExtNamedInputParameterValue>& in_parameters) override
        {
            std::vector<std::string> names;
            for (const DSIExtNamedInputParameterValue& parameter : in_parameters)
            {
                names.push_back(parameter.GetName().GetAsAnsiString(Support::ENC_UTF8));
            }
            // Recorded before the answer is chosen, so an execution that gives no result or throws
            // still counts. An entry holds the parameter names of one execution in the order
            // given; the values are not read.
            m_executions.push_back(names);
            switch (m_answer)
            {
                case NO_RESULT: return SharedPtr<DSIExtResultSet>();
                case REFUSAL: throw std::runtime_error("native refusal");
                default: break;
            }
            TalvoTest::TableDescription description;
            description.table = "N";
            description.hasRowCount = true;
            description.rowCount = m_rows.size();
            for (size_t i = 0; i < m_columnCount; ++i)
            {
                // The columns are all VARCHAR and named c0, c1 and so on, while the node declares
                // x as INTEGER and y as VARCHAR. The tests open and read such results, so Open is
                // expected to look at the number of columns and not to refuse over their names or
                // types.
                description.columns.push_back({"c" + std::to_string(i), SQL_VARCHAR});
            }
            SharedPtr<NativeRows> rows(new NativeRows(description, m_rows));
            // Kept apart from m_bookmarkSize, which GetBookmarkSize announces. Open succeeds only
            // when the two agree; both are 0 by default.
            rows->m_bookmarkSize = m_resultBookmarkSize;
            rows->m_hidesColumns = (NO_COLUMNS == m_answer);
            // This second shared reference lets a test read a result's counters after the operator
            // has closed it or executed anew.
            m_results.push_back(rows);
            return rows;
        }

        // Notes the column types it is asked about, then proposes SQL_WVARCHAR for column 0 and
        // leaves the other slots as they are. The proposal is written whatever m_convert says, so
        // only the return value differs between the two answers. At least one slot must exist.
        bool UpdateColumnMetadata(const Support::SqlTypeMetadata* const* in_types, size_t in_count,
                                  Support::AutoVector<Support::SqlTypeMetadata>& io_expected) override
        {
            for (size_t i = 0; i < in_count; ++i)
            {
                m_typesSeen.push_back(in_types[i]->GetSqlType());
            }
            // The old entry is taken out of the owning vector and deleted before its slot gets the
            // new pointer, as a plain assignment would leak it. On a new operator the slot is
            // null, and deleting null does nothing.
            delete io_expected.Detach(0);
            *io_expected.begin() = Types().CreateNewSqlTypeMetadata(SQL_WVARCHAR).Detach();
            return m_convert;
        }

        talvo_uint16 GetBookmarkSize() override { return m_bookmarkSize; }

        static Support::SqlTypeMetadataFactory& Types()
        {
            return *Support::SqlTypeMetadataFactorySingleton::GetInstance();
        }

        Answer m_answer = ROWS;
        size_t m_columnCount = 2;
        std::vector<TextRow> m_rows = {{TextCell("a0"), TextCell("b0")}, {TextCell("a1"), TextCell("b1")}};
        talvo_uint16 m_bookmarkSize = 0;
        talvo_uint32 m_resultBookmarkSize = 0;
        bool m_convert = false;
        std::vector<std::vector<std::string>> m_executions;
        std::vector<SharedPtr<NativeRows>> m_results;
        std::vector<talvo_int16> m_typesSeen;
    };

    // Turns the outcome of a call into text that the test tables can compare: a fixed word for the
    // three engine exceptions, the message for another std::runtime_error such as the scripted
    // refusal, and an empty string when nothing is thrown. Other exceptions pass through to the
    // test. The engine kinds come first so that their handlers win over the general one.
    std::string RaisedKind(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const SELogicErrorException&)
        {
            return "LogicError";
        }
        catch (const SEInvalidOperationException&)
        {
            return "InvalidOperation";
        }
        catch (const SEInvalidArgumentException&)
        {
            return "InvalidArgument";
        }
        catch (const std::runtime_error& e)
        {
            return e.what();
        }
        return "";
    }
}

class NativeRelationFixture : public ::testing::Test
{
protected:
    NativeRelationFixture() { InstallValueTypes(); }

    /// A node of the columns x (INTEGER) and y (VARCHAR) over the given PASSING names.
    void MakeNode(std::vector<std::string> in_names)
    {
        AutoPtr<AEValueList> parameters;
        std::vector<Support::talvo_wstring> names;
        Support::AutoVector<Support::SqlTypeMetadata> types;
        // Without names the parameter list stays a null pointer, not an empty list. With names,
        // the value, name and type lists grow together, so entry i of each belongs to the same
        // parameter.
        if (!in_names.empty())
        {
            parameters.Attach(new AEValueList());
            for (const std::string& name : in_names)
            {
                parameters->AddNode(SharedPtr<AEValueExpr>(new AENull()));
                names.push_back(Support::talvo_wstring(name));
                types.push_back(ScriptedNativeResultSet::Types().CreateNewSqlTypeMetadata(SQL_INTEGER).Detach());
            }
        }
        AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
        for (const std::pair<const char*, talvo_int16>& column :
             {std::make_pair("x", talvo_int16(SQL_INTEGER)), std::make_pair("y", talvo_int16(SQL_VARCHAR))})
        {
            AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
            metadata->m_name = Support::talvo_wstring(column.first);
            columns->AddColumn(new DSI::DSIResultSetColumn(
                ScriptedNativeResultSet::Types().CreateNewSqlTypeMetadata(column.second), std::move(metadata)));
        }
        m_node.Attach(new AENativeRelationalExpr(m_native, std::move(parameters), types, names, std::move(columns)));
    }

    /// The operator over the node, with one counting value per PASSING name.
    AutoPtr<ETNativeRelationalExpr> Make(std::vector<std::string> in_names = {"p", "q"})
    {
        // The node must exist first because the query is built from it. Using one name list for
        // both keeps the number of values equal to the number of parameters.
        MakeNode(in_names);
        AutoPtr<ETValueList> values(new ETValueList());
        m_values.clear();
        for (size_t i = 0; i < in_names.size(); ++i)
        {
            // The list given to the operator owns the value. The plain pointer in m_values is for
            // looking at its state and is usable while that operator lives.
            m_values.push_back(new CountingValue());
            values->AppendNode(SharedPtr<ETValueExpr>(m_values.back()));
        }
        return AutoPtr<ETNativeRelationalExpr>(new ETNativeRelationalExpr(
            AutoPtr<INativeQuery>(new ETNativeNodeQuery(*m_node)), std::move(values)));
    }

    std::string Cell(ETRelationalExpr& io_relation, talvo_uint16 in_column)
    {
        // Any cell is requested with the type of column 1, the VARCHAR one. The executed rows hold
        // text in both columns, while the node declares column 0 as INTEGER, so its own metadata
        // would not ask for the text compared here.
        Support::DataRequest request(*io_relation.GetColumn(1)->GetMetadata(), false);
        request.SetMaxSize(-1);
        io_relation.RetrieveData(in_column, request);
        Support::SqlData& data = *request.GetSqlData();
        return std::string(static_cast<const char*>(data.GetBuffer()), data.GetLength());
    }

    // True when there is at least one value and none is closed. The empty list gives false, so a
    // test without PASSING names cannot pass by having nothing to check.
    bool ValuesOpen() const
    {
        for (CountingValue* value : m_values)
        {
            if (!value->m_isOpen)
            {
                return false;
            }
        }
        return !m_values.empty();
    }

    // The cast holds because the fixture and its tests put nothing but a ScriptedNativeResultSet
    // into m_native.
    ScriptedNativeResultSet& Native() { return *static_cast<ScriptedNativeResultSet*>(m_native.Get()); }

    SharedPtr<DSIExtNativeResultSet> m_native{new ScriptedNativeResultSet()};
    AutoPtr<AENativeRelationalExpr> m_node;
    std::vector<CountingValue*> m_values;
};

TEST_F(NativeRelationFixture, ExecutesOncePerOpenAndForwardsRowOperationsToThatResult)
{
    AutoPtr<ETNativeRelationalExpr> native = Make();
    EXPECT_EQ(2u, native->GetChildCount());
    EXPECT_EQ(m_values[1], native->GetChild(1));
    EXPECT_TRUE(Native().m_executions.empty());

    native->Open(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY));
    ASSERT_EQ(1u, Native().m_executions.size());
    EXPECT_EQ((std::vector<std::string>{"p", "q"}), Native().m_executions[0]);
    EXPECT_TRUE(native->IsOpen());
    EXPECT_TRUE(ValuesOpen());
    NativeRows& first = *Native().m_results[0];
    EXPECT_EQ(std::vector<DSI::DSICursorType>{DSI::DSI_FORWARD_ONLY}, first.m_cursorTypes);

    // Two moves reach row 1, whose second cell is b1. The absolute move to 0 then lands on a0, so
    // absolute positions count from zero.
    ASSERT_TRUE(native->Move(ETMoveRequest()));
    ASSERT_TRUE(native->Move(ETMoveRequest()));
    EXPECT_EQ("b1", Cell(*native, 1));
    EXPECT_TRUE(native->Move(ETMoveRequest(DSI::DSI_DIR_ABSOLUTE, 0)));
    EXPECT_EQ("a0", Cell(*native, 0));
    EXPECT_TRUE(native->MarkCell(1));
    EXPECT_EQ(std::vector<talvo_uint16>{1}, first.m_marked);
    talvo_uint64 rows = 0;
    EXPECT_TRUE(native->GetRowCount(rows));
    EXPECT_EQ(2u, rows);
    EXPECT_TRUE(native->IsOffsetSupported());

    // Reset reads the same result again; it does not execute anew.
    native->Reset();
    EXPECT_EQ(1, first.m_resets);
    ASSERT_TRUE(native->Move(ETMoveRequest()));
    EXPECT_EQ("a0", Cell(*native, 0));
    EXPECT_EQ(1u, Native().m_executions.size());

    native->Close();
    EXPECT_FALSE(native->IsOpen());
    EXPECT_EQ(1, first.m_closes);
    EXPECT_EQ(1, m_values[0]->m_closes);
    EXPECT_FALSE(m_values[0]->m_isOpen);
    // A second Close is allowed and must not reach the rows again, so their count stays at 1.
    native->Close();
    EXPECT_EQ(1, first.m_closes);

    // Opening again executes anew and reads the new result.
    native->Open(ETRelationalExpr::Context());
    ASSERT_EQ(2u, Native().m_executions.size());
    ASSERT_TRUE(native->Move(ETMoveRequest()));
    // The old result has seen four moves: two to the next row, one absolute and one after Reset.
    // Had the move after the second Open gone to it, the counts would be 0 and 5.
    EXPECT_EQ(1, Native().m_results[1]->m_moves);
    EXPECT_EQ(4, first.m_moves);
}

TEST_F(NativeRelationFixture, WithoutPassingValuesTheQueryRunsWithNoParameters)
{
    AutoPtr<ETNativeRelationalExpr> native = Make({});
    EXPECT_EQ(0u, native->GetChildCount());
    native->Open(ETRelationalExpr::Context());
    // One execution with an empty name list, which differs from no execution at all: the outer
    // vector has one element.
    EXPECT_EQ(std::vector<std::vector<std::string>>{{}}, Native().m_executions);
    EXPECT_TRUE(native->Move(ETMoveRequest()));
}

TEST_F(NativeRelationFixture, OpeningAnOpenOperatorKeepsTheFirstExecution)
{
    AutoPtr<ETNativeRelationalExpr> native = Make();
    native->Open(ETRelationalExpr::Context());
    ASSERT_TRUE(native->Move(ETMoveRequest()));
    // The refusal must come before anything is executed or closed. The cursor stays on row 0, so
    // the next move reads a1; a replaced result would start over at a0.
    EXPECT_EQ("LogicError", RaisedKind([&] { native->Open(ETRelationalExpr::Context()); }));
    EXPECT_EQ(1u, Native().m_executions.size());
    EXPECT_TRUE(native->IsOpen());
    EXPECT_TRUE(ValuesOpen());
    ASSERT_TRUE(native->Move(ETMoveRequest()));
    EXPECT_EQ("a1", Cell(*native, 0));
}

TEST_F(NativeRelationFixture, AnExecutedResultThatDoesNotFitLeavesTheOperatorClosed)
{
    struct Case
    {
        const char* name;
        std::function<void(ScriptedNativeResultSet&)> script;
        const char* raised;
    };
    const Case cases[] = {
        {"no result", [](ScriptedNativeResultSet& s) { s.m_answer = ScriptedNativeResultSet::NO_RESULT; }, "LogicError"},
        {"the data engine's own refusal passes through",
         [](ScriptedNativeResultSet& s) { s.m_answer = ScriptedNativeResultSet::REFUSAL; }, "native refusal"},
        {"another bookmark size than announced", [](ScriptedNativeResultSet& s) { s.m_resultBookmarkSize = 8; },
         "LogicError"},
        {"no select columns", [](ScriptedNativeResultSet& s) { s.m_answer = ScriptedNativeResultSet::NO_COLUMNS; },
         "LogicError"},
        {"fewer columns than the node",
         [](ScriptedNativeResultSet& s)
         {
             // The row shrinks together with the column count, so it has as many cells as the
             // description has columns.
             s.m_columnCount = 1;
             s.m_rows = {{TextCell("a0")}};
         },
         "LogicError"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new script per case keeps the answer and widths of the case before from carrying over.
        // It has to be in place before Make, which builds the node over the current m_native.
        m_native.Reset(new ScriptedNativeResultSet());
        c.script(Native());
        AutoPtr<ETNativeRelationalExpr> native = Make();
        EXPECT_EQ(c.raised, RaisedKind([&] { native->Open(ETRelationalExpr::Context()); }));
        EXPECT_FALSE(native->IsOpen());
        // A refused Open must not leave values open behind an operator that reports itself closed,
        // even if they were opened before the failure showed.
        EXPECT_FALSE(m_values[0]->m_isOpen);
        EXPECT_FALSE(m_values[1]->m_isOpen);
        EXPECT_EQ("InvalidOperation", RaisedKind([&] { native->Move(ETMoveRequest()); }));

        // Once the data engine answers properly the same operator opens.
        m_native.Reset(new ScriptedNativeResultSet());
        native = Make();
        native->Open(ETRelationalExpr::Context());
        EXPECT_TRUE(native->Move(ETMoveRequest()));
    }
}

TEST_F(NativeRelationFixture, OnlyTheNodesDataNeededFlagsAreSent)
{
    Native().m_columnCount = 3;
    Native().m_rows = {{TextCell("a0"), TextCell("b0"), TextCell("c0")}};
    AutoPtr<ETNativeRelationalExpr> native = Make();
    // Set after the operator is built and before Open, so the operator has to read the node's
    // flags while opening. Column 2 answers true without being set here, which shows that the
    // false in column 0 was sent by Open.
    m_node->SetDataNeeded(1, true);
    native->Open(ETRelationalExpr::Context());
    NativeRows& result = *Native().m_results[0];
    EXPECT_FALSE(result.GetDataNeeded(0));
    EXPECT_TRUE(result.GetDataNeeded(1));
    // The result's extra column is left as the result had it.
    EXPECT_TRUE(result.GetDataNeeded(2));
    EXPECT_EQ(2, native->GetColumnCount());
    ASSERT_TRUE(native->Move(ETMoveRequest()));
    EXPECT_EQ("b0", Cell(*native, 1));
}

TEST_F(NativeRelationFixture, AClosedOperatorRefusesRowOperations)
{
    struct Case
    {
        const char* name;
        std::function<void(ETNativeRelationalExpr&)> call;
        const char* raised;
        // The name the refusal must carry, compared through RefusedOperation. An empty string
        // skips that comparison, as for the calls that raise a logic error.
        const char* operation;
    };
    talvo_uint8 bookmark[8] = {};
    Support::DataRequest request(*ScriptedNativeResultSet::Types().CreateNewSqlTypeMetadata(SQL_VARCHAR), false);
    const Case cases[] = {
        {"DoMove", [](ETNativeRelationalExpr& n) { n.Move(ETMoveRequest()); }, "InvalidOperation", "DoMove"},
        {"RetrieveData", [&](ETNativeRelationalExpr& n) { n.RetrieveData(0, request); }, "InvalidOperation",
         "RetrieveData"},
        {"MarkCell", [](ETNativeRelationalExpr& n) { n.MarkCell(0); }, "InvalidOperation", "MarkCell"},
        {"IsOffsetSupported", [](ETNativeRelationalExpr& n) { n.IsOffsetSupported(); }, "LogicError", ""},
        {"GetBookmark", [&](ETNativeRelationalExpr& n) { n.GetBookmark(bookmark); }, "LogicError", ""},
        {"GotoBookmark", [&](ETNativeRelationalExpr& n) { n.GotoBookmark(bookmark); }, "LogicError", ""},
        {"Reset", [](ETNativeRelationalExpr& n) { n.Reset(); }, "LogicError", ""},
    };
    AutoPtr<ETNativeRelationalExpr> native = Make();
    // The first round meets an operator that was never opened, the second one that was opened and
    // closed at the end of the first. Both states must refuse alike.
    for (int round = 0; round < 2; ++round)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (round ? " after Close" : " before Open"));
            EXPECT_EQ(c.raised, RaisedKind([&] { c.call(*native); }));
            if (*c.operation)
            {
                EXPECT_EQ(c.operation, RefusedOperation([&] { c.call(*native); }));
            }
        }
        talvo_uint64 rows = 7;
        // Asking a closed operator for its row count is no error: it answers false and does not
        // throw.
        EXPECT_FALSE(native->GetRowCount(rows));
        native->Open(ETRelationalExpr::Context());
        native->Close();
    }
}

TEST_F(NativeRelationFixture, BookmarksGoToTheExecutedResult)
{
    Native().m_bookmarkSize = 8;
    Native().m_resultBookmarkSize = 8;
    AutoPtr<ETNativeRelationalExpr> native = Make();
    // Asked before Open, when no rows have been executed, so the 8 must come from the announced
    // size. The result is given the same size because Open would otherwise refuse it.
    EXPECT_EQ(8, native->GetBookmarkSize());
    native->Open(ETRelationalExpr::Context());
    ASSERT_TRUE(native->Move(ETMoveRequest()));
    ASSERT_TRUE(native->Move(ETMoveRequest()));
    talvo_uint8 bookmark[8] = {};
    native->GetBookmark(bookmark);
    // Leaving row 1 makes the restore visible; without this move the cursor would already stand on
    // a1.
    ASSERT_TRUE(native->Move(ETMoveRequest(DSI::DSI_DIR_FIRST, 0)));
    EXPECT_TRUE(native->GotoBookmark(bookmark));
    EXPECT_EQ(1, Native().m_results[0]->m_gotos);
    EXPECT_EQ("a1", Cell(*native, 0));
}

TEST_F(NativeRelationFixture, ConstructionChecksTheParameterList)
{
    MakeNode({"p"});
    EXPECT_EQ("InvalidArgument", RaisedKind([&] {
        // The node has one parameter and the operator gets a null value list. Make is not used
        // because it passes a list object even when there are no names.
        ETNativeRelationalExpr(AutoPtr<INativeQuery>(new ETNativeNodeQuery(*m_node)), AutoPtr<ETValueList>());
    }));
}

TEST_F(NativeRelationFixture, ColumnTypesToConvertComeFromTheNativeResultSet)
{
    for (bool convert : {false, true})
    {
        SCOPED_TRACE(convert);
        // The script appends to this list on each call, so without clearing it the second round
        // would see four types instead of two.
        Native().m_typesSeen.clear();
        Native().m_convert = convert;
        AutoPtr<ETNativeRelationalExpr> native = Make();
        ASSERT_EQ(2u, native->GetExpectedColMetadata().size());
        EXPECT_EQ(nullptr, native->GetExpectedColMetadata()[0]);
        EXPECT_EQ(convert, native->UpdateColMetadata());
        // Nothing is opened in this test, so the types handed over are the ones the node declares
        // and not those of executed rows.
        EXPECT_EQ((std::vector<talvo_int16>{SQL_INTEGER, SQL_VARCHAR}), Native().m_typesSeen);
        ASSERT_NE(nullptr, native->GetExpectedColMetadata()[0]);
        EXPECT_EQ(SQL_WVARCHAR, native->GetExpectedColMetadata()[0]->GetSqlType());
        EXPECT_EQ(nullptr, native->GetExpectedColMetadata()[1]);
    }
}
}
