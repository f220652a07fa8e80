/*
 * Runs the create, drop and index statements, and CREATE TABLE AS SELECT, against in-memory
 * doubles that log each call they receive as a string. A test executes one statement per case,
 * then compares the error key and the whole call list, so the order of calls is checked as well as
 * their content. The table engine and the template it hands out write to one shared list, which
 * shows how their calls interleave. The set of table names in the engine decides what the
 * existence check answers; some tests let it carry over between cases, others clear it.
 */
#include "ETreeTestNodes.h"

#include "DmlStatementFixture.h"
#include "TextRowsRelation.h"
#include "../DSIExt/TableResultSetDouble.h"

#include "DSI/Core/ITableTemplate.h"
#include "SQLEngine/DSIExt/DSIExtIndexMetadataList.h"
#include "SQLEngine/DSIExt/IIndexMetadata.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "SQLEngine/ETree/Statement/ETCreateIndexStatement.h"
#include "SQLEngine/ETree/Statement/ETCreateTableAsSelectStatement.h"
#include "SQLEngine/ETree/Statement/ETCreateTableStatement.h"
#include "SQLEngine/ETree/Statement/ETDropIndexStatement.h"
#include "SQLEngine/ETree/Statement/ETDropTableStatement.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <gtest/gtest.h>

#include <set>

using namespace ETreeTest;

namespace
{
    // The template of a table being filled: it records its calls into the engine's list,
    // reports a value longer than m_width as truncated, and may fail to finalize.
    class RecordingTemplate : public DSI::ITableTemplate
    {
    public:
        // Keeps a reference to the caller's list, so the engine that owns the list must outlive
        // the template.
        RecordingTemplate(std::vector<std::string>& io_calls, size_t in_width, bool in_finalizeFails)
            : m_calls(io_calls), m_width(in_width), m_finalizeFails(in_finalizeFails)
        {
        }
        // Logging the destruction lets the expected lists prove when the statement lets go of the
        // template, in particular that this comes before any DropTable.
        ~RecordingTemplate() override { m_calls.push_back("template gone"); }

        void Finalize() override
        {
            // Logged before the throw, so a failed Finalize still shows in the call list.
            m_calls.push_back("Finalize");
            if (m_finalizeFails)
            {
                SE_THROW_INVALID_OPR("Finalize");
            }
        }
        void AppendRow() override { m_calls.push_back("AppendRow"); }
        // Returns true when the value was cut. The offset counts from the start of the cell, so
        // the end of the piece is what is measured: with width 2, "abc" at offset 0 ends at 3 and
        // is truncated, while "ab" ends at 2 and fits.
        bool WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_int64 in_offset, bool in_isDefault) override
        {
            // The default flag is tested first, so in_data is not touched for a defaulted column.
            // Neither a default nor a NULL can be truncated.
            if (in_isDefault || in_data->IsNull())
            {
                m_calls.push_back("Write " + std::to_string(in_column) + (in_isDefault ? " DEFAULT" : " NULL"));
                return false;
            }
            // Built from pointer and length. An empty cell gives an empty piece, logged with a
            // trailing space as "Write 1 @0 ".
            const std::string piece(static_cast<const char*>(in_data->GetBuffer()), in_data->GetLength());
            m_calls.push_back("Write " + std::to_string(in_column) + " @" + std::to_string(in_offset) + " " + piece);
            return m_width < in_offset + piece.size();
        }

    private:
        std::vector<std::string>& m_calls;
        size_t m_width;
        bool m_finalizeFails;
    };

    // Tables by name, and the calls that reach the engine.
    class TableEngine : public TalvoTest::MemoryEngine
    {
    public:
        using MemoryEngine::MemoryEngine;

        /// Without m_givesTemplate, none. A store that m_makesTableAtBegin has the table from the
        /// start; otherwise it has it only once the template is finalized.
        Support::AutoPtr<DSI::ITableTemplate> BeginCreateTable(SharedPtr<TableSpecification> in_specification) override
        {
            const std::string name = Name(in_specification->GetCatalog(), in_specification->GetSchema(), in_specification->GetName());
            m_calls.push_back("BeginCreateTable " + name);
            // The request is already logged here, so a refusal still leaves BeginCreateTable in
            // the list.
            if (!m_givesTemplate)
            {
                return Support::AutoPtr<DSI::ITableTemplate>();
            }
            // Decides what the existence check made after a failed insert will answer: with the
            // name entered the statement has something to drop, without it there is nothing to
            // drop.
            if (m_makesTableAtBegin)
            {
                m_tables.insert(name);
            }
            // The width and the finalize flag are copied now, so a test must set them before it
            // executes the statement.
            return Support::AutoPtr<DSI::ITableTemplate>(new RecordingTemplate(m_calls, m_templateWidth, m_finalizeFails));
        }

        bool DoesTableExist(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                            const Support::talvo_wstring& in_table) override
        {
            m_calls.push_back("DoesTableExist " + Name(in_catalog, in_schema, in_table));
            return 0 != m_tables.count(Name(in_catalog, in_schema, in_table));
        }

        void CreateTable(SharedPtr<TableSpecification> in_specification) override
        {
            const std::string name = Name(in_specification->GetCatalog(), in_specification->GetSchema(), in_specification->GetName());
            m_calls.push_back("CreateTable " + name);
            m_tables.insert(name);
        }

        void DropTable(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                       const Support::talvo_wstring& in_table, DSIExtTableDropOption in_option) override
        {
            // The option is logged as its number, hence the trailing 2 in the expected "DropTable
            // c.s.t 2".
            m_calls.push_back("DropTable " + Name(in_catalog, in_schema, in_table) + " " + std::to_string(in_option));
            // Throws before the erase, so after a failed drop the name is still in m_tables.
            if (m_dropFails)
            {
                TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_TABLE_OR_VIEW_NOT_FOUND), {in_table}));
            }
            m_tables.erase(Name(in_catalog, in_schema, in_table));
        }

        // Makes both the log text and the key into m_tables, so tests that insert a table by hand
        // must build its name here. Empty parts keep their dots: an empty catalog and schema with
        // "t" give "..t".
        static std::string Name(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                                const Support::talvo_wstring& in_table)
        {
            return in_catalog.GetAsAnsiString(Support::ENC_UTF8) + "." + in_schema.GetAsAnsiString(Support::ENC_UTF8) + "." +
                   in_table.GetAsAnsiString(Support::ENC_UTF8);
        }

        // Names as built by Name(). Clearing m_calls does not touch them, so tables survive from
        // one case to the next unless a test clears this set too.
        std::set<std::string> m_tables;
        std::vector<std::string> m_calls;
        bool m_givesTemplate = true;
        bool m_makesTableAtBegin = true;
        bool m_dropFails = false;
        bool m_finalizeFails = false;
        // Wider than any value the tests write, so nothing is truncated until a case lowers it.
        size_t m_templateWidth = 100;
    };

    // The message key of the engine error in_call raises; "" for none.
    std::string ErrorKey(const std::function<void()>& in_call)
    {
        try
        {
            // Only engine errors are turned into a key. An exception of another type passes
            // through and fails the test instead of being compared.
            in_call();
        }
        catch (const SESqlErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
        }
        return "";
    }

    // Builds c.s.<in_name> with no constraints and a null column list, which is enough for
    // statements whose engine double reads just the three name parts.
    SharedPtr<TableSpecification> Specification(const char* in_name)
    {
        Support::AutoVector<TableConstraint> constraints;
        return SharedPtr<TableSpecification>(new TableSpecification(Support::talvo_wstring("c"), Support::talvo_wstring("s"),
                                                                    Support::talvo_wstring(in_name), constraints,
                                                                    Support::AutoPtr<DSI::IColumns>()));
    }
}

// The four cases form one sequence on a single engine: the first creates c.s.t, the second finds
// it there, the third drops it, and the fourth finds it gone. Reordering them changes the expected
// results.
TEST(ETDDLStatementTest, ExistenceAndKindGiveTheCallsOrTheError)
{
    InstallValueTypes();
    TalvoTest::EngineTestStatement statement;
    TableEngine engine(&statement);
    DSIExtDataEngineContext* context = engine.GetContext().Get();
    SharedPtr<ETCreateTableStatement> create(new ETCreateTableStatement(context, Specification("t")));
    SharedPtr<ETDropTableStatement> drop(new ETDropTableStatement(Support::talvo_wstring("c"), Support::talvo_wstring("s"),
                                                                  Support::talvo_wstring("t"), context));
    struct Case
    {
        // Not owned: the create and drop pointers above keep the statements alive, and each
        // statement is executed twice, which also covers running it again after EndExecution.
        ETRowCountStatement* m_statement;
        std::string m_error;
        std::vector<std::string> m_calls;
    };
    const Case cases[] = {
        {create.Get(), "", {"DoesTableExist c.s.t", "CreateTable c.s.t"}},
        {create.Get(), "TableOrViewAlreadyExists", {"DoesTableExist c.s.t"}},
        {drop.Get(), "", {"DoesTableExist c.s.t", "DropTable c.s.t 2"}},
        {drop.Get(), "TableOrViewNotFound", {"DoesTableExist c.s.t"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_statement->GetLogString().GetAsAnsiString(Support::ENC_UTF8) + " " + test.m_error);
        // Clears the log but not m_tables, since the next case relies on the tables the previous
        // one left.
        engine.m_calls.clear();
        test.m_statement->BeginExecution(1);
        EXPECT_EQ(test.m_error, ErrorKey([&] { test.m_statement->ExecuteCurrentParamSet(); }));
        // Reached after a failed execution too, because ErrorKey has swallowed the error by then.
        test.m_statement->EndExecution();
        EXPECT_EQ(test.m_calls, engine.m_calls);
        talvo_uint64 count = 0;
        // False means the statement offers no row count, whether it succeeded or failed.
        EXPECT_FALSE(test.m_statement->GetRowCount(count));
    }
    EXPECT_EQ(ET_NT_CREATE_TABLE_STATEMENT, create->GetNodeType());
    EXPECT_EQ(ET_NT_DROP_TABLE_STATEMENT, drop->GetNodeType());
    EXPECT_EQ(0u, create->GetChildCount());
    // With no children even index 0 is out of range.
    EXPECT_THROW(create->GetChild(0), SEInvalidArgumentException);
    // A missing specification is refused at construction, not left to fail at execution.
    EXPECT_THROW(ETCreateTableStatement(context, SharedPtr<TableSpecification>()), SEInvalidArgumentException);
}

namespace
{
    // A table whose index list holds "ix", matched without case; it records the index calls
    // that reach it.
    class IndexedTable : public TalvoTest::TableResultSetDouble
    {
    public:
        // Two columns, a and b, and one index "ix" over the column at position 0.
        IndexedTable()
            : TableResultSetDouble({"c", "s", "t", {{"a", SQL_INTEGER}, {"b", SQL_VARCHAR}}, false, true, false, {{"ix", {0}}}})
        {
        }

        // Logs the column count, not the columns, and does not add the index to the list. "iy"
        // therefore stays unknown after it has been created, which the last case of the test below
        // needs.
        void CreateIndex(const Support::talvo_wstring& in_name, const std::vector<DSIExtIndexColumn>& in_columns,
                         const Support::talvo_wstring& in_type, bool in_isUnique) override
        {
            m_calls.push_back("CreateIndex " + in_name.GetAsAnsiString(Support::ENC_UTF8) + " " +
                              std::to_string(in_columns.size()) + " " + in_type.GetAsAnsiString(Support::ENC_UTF8) +
                              (in_isUnique ? " unique" : ""));
        }

        void DropIndex(const IIndexMetadata* in_index) override
        {
            // Logs the name held in the metadata, so a drop requested as "IX" appears as
            // "DropIndex ix" and proves that the entry found in the list was passed on.
            m_calls.push_back("DropIndex " + in_index->GetName().GetAsAnsiString(Support::ENC_UTF8));
        }

        std::vector<std::string> m_calls;
    };
}

TEST(ETDDLStatementTest, IndexStatementsLookTheNameUpInTheTablesIndexList)
{
    InstallValueTypes();
    TalvoTest::EngineTestStatement statement;
    TableEngine engine(&statement);
    DSIExtDataEngineContext* context = engine.GetContext().Get();
    // The raw pointer is kept to reach m_calls, while held owns the table and is what the
    // statements receive.
    IndexedTable* table = new IndexedTable();
    SharedPtr<DSIExtResultSet> held(table);
    // A single key column, b at position 1, which accounts for the 1 in "CreateIndex iy 1 BTREE
    // unique".
    const std::vector<DSIExtIndexColumn> columns{DSIExtIndexColumn(table->GetSelectColumns()->GetColumn(1), DSIEXT_SORT_ASCENDING)};
    auto create = [&](const char* in_name) {
        return SharedPtr<ETRowCountStatement>(new ETCreateIndexStatement(
            Support::talvo_wstring(in_name), columns, Support::talvo_wstring("BTREE"), true, held, context));
    };
    auto drop = [&](const char* in_name) {
        return SharedPtr<ETRowCountStatement>(new ETDropIndexStatement(Support::talvo_wstring(in_name), held, context));
    };
    struct Case
    {
        SharedPtr<ETRowCountStatement> m_statement;
        std::string m_error;
        std::vector<std::string> m_calls;
    };
    // Each name is tried in both directions: "IX" matches the listed "ix" despite its case, so
    // create fails and drop works; "iy" matches nothing, so create works and drop fails. Failing
    // cases must not reach the table at all, hence their empty call lists.
    const Case cases[] = {
        {create("iy"), "", {"CreateIndex iy 1 BTREE unique"}},
        {create("IX"), "IndexAlreadyExists", {}},
        {drop("IX"), "", {"DropIndex ix"}},
        {drop("iy"), "IndexNotFound", {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_statement->GetLogString().GetAsAnsiString(Support::ENC_UTF8) + " " + test.m_error);
        table->m_calls.clear();
        test.m_statement->BeginExecution(1);
        EXPECT_EQ(test.m_error, ErrorKey([&] { test.m_statement->ExecuteCurrentParamSet(); }));
        test.m_statement->EndExecution();
        EXPECT_EQ(test.m_calls, table->m_calls);
        talvo_uint64 count = 0;
        EXPECT_FALSE(test.m_statement->GetRowCount(count));
        EXPECT_EQ(0u, test.m_statement->GetChildCount());
    }
    EXPECT_EQ(ET_NT_CREATE_INDEX_STATEMENT, create("a")->GetNodeType());
    EXPECT_EQ(ET_NT_DROP_INDEX_STATEMENT, drop("a")->GetNodeType());

    // A table that does not make indexes refuses once the name is free.
    SharedPtr<DSIExtResultSet> plain(new TalvoTest::TableResultSetDouble({"c", "s", "t", {{"a", SQL_INTEGER}}}));
    // "iy" is not taken on this table either, so the name check passes and the refusal comes from
    // the table's own CreateIndex.
    ETCreateIndexStatement refused(Support::talvo_wstring("iy"), {}, Support::talvo_wstring(), false, plain, context);
    refused.BeginExecution(1);
    EXPECT_EQ("CreateIndex", RefusedOperation([&] { refused.ExecuteCurrentParamSet(); }));
}

namespace
{
    // CREATE TABLE ... AS SELECT over two character columns: the engine above records its calls
    // and the template's, the query is a relation of scripted rows.
    class ETCreateTableAsSelectTest : public ::testing::Test, protected DmlStatementFixture
    {
    protected:
        ETCreateTableAsSelectTest()
        {
            // The error for a table that cannot be created names it in one string, such as
            // "c.s.t"; the connection has to supply the dot that joins the parts.
            m_statement.m_engineConnection.Set(DSI::DSI_CONN_CATALOG_NAME_SEPARATOR,
                                               Support::AttributeData::MakeNewWStringAttributeData(Support::talvo_wstring(L".")));
        }

        /// A statement creating catalog.schema.t from in_rows; m_source points at its query.
        SharedPtr<ETCreateTableAsSelectStatement> Make(std::vector<TextRow> in_rows,
                                                       const Support::talvo_wstring& in_catalog = Support::talvo_wstring("c"),
                                                       const Support::talvo_wstring& in_schema = Support::talvo_wstring("s"))
        {
            Support::AutoVector<TableConstraint> constraints;
            SharedPtr<TableSpecification> specification(new TableSpecification(
                in_catalog, in_schema, Support::talvo_wstring("t"), constraints, Support::AutoPtr<DSI::IColumns>(MakeColumns(2).Detach())));
            // Ownership passes to the statement on the next line. m_source stays usable only while
            // that statement lives, and the next Make replaces it, so tests keep the statement in
            // a local while they inspect the query.
            m_source = new TextRowsRelation(*m_sourceColumns, std::move(in_rows));
            return SharedPtr<ETCreateTableAsSelectStatement>(new ETCreateTableAsSelectStatement(
                m_tableEngine.GetContext().Get(), specification, Support::AutoPtr<ETRelationalExpr>(m_source),
                MakeMemoryManager(), m_executorContext));
        }

        /// The key, row and column of the error of one execution, or "no error".
        std::string Execute(ETCreateTableAsSelectStatement& io_statement)
        {
            io_statement.BeginExecution(1);
            // The error becomes text here instead of leaving the function, so EndExecution also
            // runs after a failure and the tests can then check that the query was closed.
            const std::string error = ErrorWithPlace([&] { io_statement.ExecuteCurrentParamSet(); });
            io_statement.EndExecution();
            return error;
        }

        TableEngine m_tableEngine{&m_statement};
        Support::AutoPtr<DSI::DSIResultSetColumns> m_sourceColumns = MakeColumns(2);
        TextRowsRelation* m_source = nullptr; // owned by the statement
    };

    // The calls that open each run that gets a template: the existence check, then the start of
    // the table.
    const std::vector<std::string> kBegun{"DoesTableExist c.s.t", "BeginCreateTable c.s.t"};

    // Puts kBegun in front of in_calls, which is a copy and may be changed. Then({"Finalize"})
    // gives DoesTableExist, BeginCreateTable, Finalize.
    std::vector<std::string> Then(std::vector<std::string> in_calls)
    {
        in_calls.insert(in_calls.begin(), kBegun.begin(), kBegun.end());
        return in_calls;
    }
}

TEST_F(ETCreateTableAsSelectTest, EveryRowOfTheQueryIsCopiedIntoTheNewTable)
{
    struct Case
    {
        const char* m_name;
        std::vector<TextRow> m_rows;
        size_t m_pieceSize;
        std::vector<std::string> m_calls;
        talvo_uint64 m_rowCount;
    };
    // An empty query still finalizes, so the table is created with 0 rows. With pieces of 2,
    // "abcde" arrives at offsets 0, 2 and 4 within one AppendRow, and the empty cell beside it is
    // still written once. A NULL is written without an offset.
    const Case cases[] = {
        {"no rows", {}, 100, Then({"Finalize", "template gone"}), 0},
        {"two rows with a NULL",
         {{TextCell("a"), TextCell("xy")}, {TextCell(), TextCell("z")}},
         100,
         Then({"AppendRow", "Write 0 @0 a", "Write 1 @0 xy", "AppendRow", "Write 0 NULL", "Write 1 @0 z", "Finalize",
               "template gone"}),
         2},
        {"a cell in pieces",
         {{TextCell("abcde"), TextCell("")}},
         2,
         Then({"AppendRow", "Write 0 @0 ab", "Write 0 @2 cd", "Write 0 @4 e", "Write 1 @0 ", "Finalize", "template gone"}),
         1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        m_tableEngine.m_calls.clear();
        m_tableEngine.m_tables.clear();
        SharedPtr<ETCreateTableAsSelectStatement> statement = Make(test.m_rows);
        // Has to follow Make, which creates the relation this is set on.
        m_source->m_pieceSize = test.m_pieceSize;
        EXPECT_EQ("no error", Execute(*statement));
        EXPECT_EQ(test.m_calls, m_tableEngine.m_calls);
        // Starts at a value no case expects, so the "no rows" case passes only if GetRowCount
        // really stores 0.
        talvo_uint64 count = 99;
        EXPECT_TRUE(statement->GetRowCount(count));
        EXPECT_EQ(test.m_rowCount, count);
        EXPECT_FALSE(m_source->IsOpen());
    }
}

// Whatever stops the insert, the expected order is the same: the template is released, the engine
// is asked whether the table exists, and it is dropped only if so. The caller gets the error that
// stopped the insert.
TEST_F(ETCreateTableAsSelectTest, AnInsertThatFailsHalfwayLeavesNoTableBehind)
{
    // The second row opens with a three-character value, so a width of 2 lets the first row
    // through and fails on the second, with data already written.
    const std::vector<TextRow> rows{{TextCell("a"), TextCell("b")}, {TextCell("abc"), TextCell("d")}};
    const std::vector<std::string> firstRow{"AppendRow", "Write 0 @0 a", "Write 1 @0 b"};
    // Prefixes in_rest with the first row's calls and then the opening ones, so a case lists only
    // what happens from the second row on.
    auto after = [&](std::vector<std::string> in_rest) {
        std::vector<std::string> calls = firstRow;
        calls.insert(calls.end(), in_rest.begin(), in_rest.end());
        return Then(calls);
    };
    struct Case
    {
        const char* m_name;
        // Arranges one kind of failure on the engine, the query or the executor context.
        std::function<void(TableEngine&, TextRowsRelation&, DSIExtExecutorContext&)> m_setUp;
        std::string m_error;
        std::vector<std::string> m_calls;
        std::vector<std::string> m_posted;
    };
    // The error text is key, row, column, with -1 where the error gives no place. Writing "abc" to
    // column 0 is reported as column 1, so the error counts columns from one while WriteData
    // counts from zero.
    const Case cases[] = {
        {"a value the table cannot hold",
         [](TableEngine& e, TextRowsRelation&, DSIExtExecutorContext&) { e.m_templateWidth = 2; },
         "RightDataTruncation -1 1",
         after({"AppendRow", "Write 0 @0 abc", "template gone", "DoesTableExist c.s.t", "DropTable c.s.t 2"}),
         {}},
        {"the query fails on its second row",
         [](TableEngine&, TextRowsRelation& r, DSIExtExecutorContext&) {
             r.m_afterMove = [](size_t in_row) {
                 // The hook gets a zero-based row, so 1 is the second. It throws before that row's
                 // AppendRow, which is why none follows the first row's writes.
                 if (1 == in_row)
                 {
                     SE_THROW_INVALID_OPR("second row");
                 }
             };
         },
         "InvalidOperation -1 -1",
         after({"template gone", "DoesTableExist c.s.t", "DropTable c.s.t 2"}),
         {}},
        {"cancelled after the first row",
         [](TableEngine&, TextRowsRelation& r, DSIExtExecutorContext& c) {
             // Set as soon as the query reaches its first row, yet that row is still written
             // whole; the cancellation takes effect before a second AppendRow.
             r.m_afterMove = [&c](size_t) { c.SetIsCanceled(true); };
         },
         "OperationCanceled -1 -1",
         after({"template gone", "DoesTableExist c.s.t", "DropTable c.s.t 2"}),
         {}},
        {"the table cannot be finished",
         [](TableEngine& e, TextRowsRelation&, DSIExtExecutorContext&) { e.m_finalizeFails = true; },
         "InvalidOperation -1 -1",
         after({"AppendRow", "Write 0 @0 abc", "Write 1 @0 d", "Finalize", "template gone", "DoesTableExist c.s.t",
                "DropTable c.s.t 2"}),
         {}},
        {"a store that keeps nothing unfinished",
         [](TableEngine& e, TextRowsRelation&, DSIExtExecutorContext&) {
             e.m_templateWidth = 2;
             // The name is never entered in m_tables, so the cleanup's existence check answers no
             // and DropTable must not be called.
             e.m_makesTableAtBegin = false;
         },
         "RightDataTruncation -1 1",
         after({"AppendRow", "Write 0 @0 abc", "template gone", "DoesTableExist c.s.t"}),
         {}},
        {"the drop fails as well",
         [](TableEngine& e, TextRowsRelation&, DSIExtExecutorContext&) {
             e.m_templateWidth = 2;
             // Two errors arise here. The truncation stays the one thrown, and the failed drop
             // reaches the statement's listener as a posted record, so neither is lost.
             e.m_dropFails = true;
         },
         "RightDataTruncation -1 1",
         after({"AppendRow", "Write 0 @0 abc", "template gone", "DoesTableExist c.s.t", "DropTable c.s.t 2"}),
         {"TableOrViewNotFound"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        m_tableEngine.m_calls.clear();
        m_tableEngine.m_tables.clear();
        // The engine, the listener and the executor context are shared by all cases, so each
        // setting a case may change is put back first; a width left at 2 would make later cases
        // fail for the wrong reason.
        m_tableEngine.m_templateWidth = 100;
        m_tableEngine.m_makesTableAtBegin = true;
        m_tableEngine.m_dropFails = false;
        m_tableEngine.m_finalizeFails = false;
        m_statement.m_listener.m_records.clear();
        m_executorContext.SetIsCanceled(false);
        SharedPtr<ETCreateTableAsSelectStatement> statement = Make(rows);
        // Runs after Make because the hooks belong to the relation made there, and before Execute
        // because the template copies its settings when the table is begun.
        test.m_setUp(m_tableEngine, *m_source, m_executorContext);
        EXPECT_EQ(test.m_error, Execute(*statement));
        EXPECT_EQ(test.m_calls, m_tableEngine.m_calls);
        // No table may remain, except in the case that expects a posted error, where the drop
        // itself failed.
        EXPECT_TRUE(m_tableEngine.m_tables.empty() || !test.m_posted.empty());
        EXPECT_FALSE(m_source->IsOpen());
        // Must be an ASSERT: the loop below indexes the records by the size of m_posted.
        ASSERT_EQ(test.m_posted.size(), m_statement.m_listener.m_records.size());
        for (size_t i = 0; i < test.m_posted.size(); ++i)
        {
            // Looks for the key inside the record, which may hold more text around it.
            EXPECT_NE(std::string::npos, m_statement.m_listener.m_records[i].find(test.m_posted[i]));
        }
    }
    m_executorContext.SetIsCanceled(false);
}

TEST_F(ETCreateTableAsSelectTest, ExistenceAndAMissingTemplateStopItBeforeAnyRow)
{
    struct Case
    {
        const char* m_name;
        Support::talvo_wstring m_catalog;
        Support::talvo_wstring m_schema;
        bool m_exists;
        std::string m_error;
        std::string m_parameter;
    };
    // A null part is left out of the reported name, an empty one is not: null catalog and schema
    // give "t", while an empty catalog with a null schema gives "..t".
    const Case cases[] = {
        {"the table exists", Support::talvo_wstring("c"), Support::talvo_wstring("s"), true, "TableOrViewAlreadyExists", "t"},
        {"catalog and schema", Support::talvo_wstring("c"), Support::talvo_wstring("s"), false, "CannotCreateTable", "c.s.t"},
        {"neither", Support::talvo_wstring(), Support::talvo_wstring(), false, "CannotCreateTable", "t"},
        {"an empty catalog", Support::talvo_wstring(""), Support::talvo_wstring(), false, "CannotCreateTable", "..t"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        m_tableEngine.m_calls.clear();
        m_tableEngine.m_tables.clear();
        // Set for all the cases, though the first stops at the existence check and never asks for
        // a template.
        m_tableEngine.m_givesTemplate = false;
        SharedPtr<ETCreateTableAsSelectStatement> statement = Make({{TextCell("a"), TextCell("b")}}, test.m_catalog, test.m_schema);
        const std::string name = TableEngine::Name(test.m_catalog, test.m_schema, Support::talvo_wstring("t"));
        // Entered by hand under the same key the engine will look up, since no statement has
        // created the table.
        if (test.m_exists)
        {
            m_tableEngine.m_tables.insert(name);
        }
        statement->BeginExecution(1);
        // Caught here and not through ErrorKey because the message parameters are checked too, and
        // ErrorKey returns just the key.
        try
        {
            statement->ExecuteCurrentParamSet();
            ADD_FAILURE() << "no error";
        }
        catch (const SESqlErrorException& e)
        {
            EXPECT_EQ(test.m_error, e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8));
            // Stops the test if the count differs, so that element 0 is not read from an empty
            // list.
            ASSERT_EQ(1u, e.GetMessageParams().size());
            EXPECT_EQ(test.m_parameter, e.GetMessageParams()[0].GetText().GetAsAnsiString(Support::ENC_UTF8));
        }
        statement->EndExecution();
        // An existing table ends the run after the check; otherwise the engine is also asked to
        // begin the table, and nothing may follow.
        std::vector<std::string> calls{"DoesTableExist " + name};
        if (!test.m_exists)
        {
            calls.push_back("BeginCreateTable " + name);
        }
        EXPECT_EQ(calls, m_tableEngine.m_calls);
        // The query has a row to give but is never opened, so neither failure costs a run of the
        // SELECT.
        EXPECT_EQ(0, m_source->m_opens);
    }
    // Reports the same node type as a plain CREATE TABLE, so the type alone does not tell the two
    // statements apart.
    EXPECT_EQ(ET_NT_CREATE_TABLE_STATEMENT, Make({})->GetNodeType());
}
