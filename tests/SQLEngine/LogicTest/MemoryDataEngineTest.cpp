// The in-memory data engine: tables made from a specification, opened and dropped by name
// without regard to case, and their result sets' moves, bookmarks, chunked reads and DML hooks.

#include "SQLEngine/LogicTest/MemoryDataEngine.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/DSIExt/TableConstraint.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace MemoryDataEngineTestScope
{
using namespace LogicTest;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;
using Talvo::Support::talvo_wstring;
namespace DSI = Talvo::DSI;
namespace SQLEngine = Talvo::SQLEngine;

namespace
{
    // Drives the in-memory engine through the calls a running statement would make, and checks
    // what comes back as text or recorded call names. Each test gets its own store, connection,
    // statement and engine, so no table carries over between tests. A test builds a two-column
    // specification, has the engine create the table, and opens a result set that works directly
    // on the stored rows. Changes follow a fixed order: start a batch, append a row or move to
    // one, write its values, finish the row, finish the batch. Value buffers are made from the
    // open table's own column types, so reads and writes match the specification.
    class MemoryDataEngineTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Runs ahead of each test body, and so before Specification asks the type metadata
            // factory for a type.
            TalvoTest::InstallEngineTypes();
            m_engine.reset(new MemoryDataEngine(&m_statement, m_store));
        }

        // A table T (K INTEGER, S VARCHAR(10)) in catalog main.
        SharedPtr<SQLEngine::TableSpecification> Specification(const char* in_name)
        {
            AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
            const std::pair<const char*, talvo_int16> shapes[] = {{"K", SQL_INTEGER}, {"S", SQL_VARCHAR}};
            for (const auto& shape : shapes)
            {
                AutoPtr<DSI::DSIColumnMetadata> description(new DSI::DSIColumnMetadata());
                description->m_name = talvo_wstring(shape.first);
                AutoPtr<Talvo::Support::SqlTypeMetadata> type =
                    Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(shape.second);
                // Only S has a declared length. The tests of values that are too long count
                // against this 10, so changing it changes their expected results.
                if (SQL_VARCHAR == shape.second)
                {
                    type->SetLength(10);
                }
                // The column takes over both the type and the description, so neither may be used
                // after this line.
                columns->AddColumn(
                    AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(std::move(type), std::move(description))));
            }
            Talvo::Support::AutoVector<SQLEngine::TableConstraint> constraints;
            // Detach gives up the concrete column list so that an AutoPtr to the interface can own
            // it. The list then has one owner at a time and is not freed twice.
            return SharedPtr<SQLEngine::TableSpecification>(new SQLEngine::TableSpecification(
                talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(in_name), constraints,
                AutoPtr<DSI::IColumns>(columns.Detach())));
        }

        // Uses the catalog and schema that Specification gives its tables, so the name alone picks
        // the table. The result is a null pointer when the store has no such table.
        SharedPtr<SQLEngine::DSIExtResultSet> Open(const char* in_name)
        {
            return m_engine->OpenTable(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(in_name),
                                       SQLEngine::TABLE_OPEN_READ_WRITE);
        }

        // Makes an empty buffer of the column's type, which the caller owns. It needs no current
        // row, because the type comes from the column description; columns count from 0.
        AutoPtr<Talvo::Support::SqlData> Value(SQLEngine::DSIExtResultSet& in_table, talvo_uint16 in_column)
        {
            return m_connection.GetSqlDataFactory().CreateNewSqlData(
                *in_table.GetSelectColumns()->GetColumn(in_column)->GetMetadata());
        }

        // Writes K of the row in progress, so AppendRow or OnStartRowUpdate must come first;
        // without one, WriteData throws.
        void WriteInteger(SQLEngine::DSIExtResultSet& io_table, talvo_int32 in_value)
        {
            AutoPtr<Talvo::Support::SqlData> value = Value(io_table, 0);
            std::memcpy(value->GetBuffer(), &in_value, sizeof(in_value));
            value->SetNull(false);
            io_table.WriteData(0, value.Get(), 0, false);
        }

        /// True when the table refuses the value as too long for its column.
        bool WriteText(SQLEngine::DSIExtResultSet& io_table, const std::string& in_text, talvo_int64 in_offset)
        {
            AutoPtr<Talvo::Support::SqlData> value = Value(io_table, 1);
            // The length is in bytes, not characters, and is set before GetBuffer is called, so
            // the copy goes into the buffer as it stands at that length.
            value->SetLength(static_cast<talvo_uint32>(in_text.size()));
            std::memcpy(value->GetBuffer(), in_text.data(), in_text.size());
            value->SetNull(false);
            // The offset also counts bytes from the start of the whole value, which lets a later
            // piece continue an earlier one.
            return io_table.WriteData(1, value.Get(), in_offset, false);
        }

        // The current row as "K|S", with NULL for a null.
        std::string Row(SQLEngine::DSIExtResultSet& in_table)
        {
            // Needs the cursor on a row, since RetrieveData throws elsewhere. With recording on, a
            // call here also adds two RetrieveData lines to the store's list.
            AutoPtr<Talvo::Support::SqlData> key = Value(in_table, 0);
            AutoPtr<Talvo::Support::SqlData> text = Value(in_table, 1);
            in_table.RetrieveData(0, key.Get(), 0, DSI::RETRIEVE_ALL_DATA);
            in_table.RetrieveData(1, text.Get(), 0, DSI::RETRIEVE_ALL_DATA);
            talvo_int32 number = 0;
            std::memcpy(&number, key->GetBuffer(), sizeof(number));
            return (key->IsNull() ? std::string("NULL") : std::to_string(number)) + "|" +
                   (text->IsNull() ? std::string("NULL")
                                   : std::string(static_cast<const char*>(text->GetBuffer()), text->GetLength()));
        }

        // Inserts (1, "abcd") in two pieces and (2, default).
        void InsertTwoRows(SQLEngine::DSIExtResultSet& io_table)
        {
            // Leaves the cursor where it was: on a newly opened table, the next forward move after
            // this reaches row 1.
            io_table.OnStartDMLBatch(SQLEngine::DML_INSERT, 2);
            io_table.AppendRow();
            WriteInteger(io_table, 1);
            WriteText(io_table, "ab", 0);
            // Offset 2 is the byte length of "ab", so the two pieces join to "abcd".
            WriteText(io_table, "cd", 2);
            io_table.OnFinishRowUpdate();
            io_table.AppendRow();
            WriteInteger(io_table, 2);
            // A default is written with no data object at all. S has no default in the
            // specification, so the value reads back as NULL.
            io_table.WriteData(1, nullptr, 0, true);
            io_table.OnFinishRowUpdate();
            io_table.OnFinishDMLBatch();
        }

        MemoryStore m_store;
        MemoryConnection m_connection;
        // Holds a reference to m_connection, which must therefore be declared above it.
        MemoryStatement m_statement{m_connection};
        // Declared last so that it is destroyed first, while the statement and store it was given
        // still exist.
        std::unique_ptr<MemoryDataEngine> m_engine;
    };

    TEST_F(MemoryDataEngineTest, CreateOpenAndDropByNameInAnyCase)
    {
        // Opening a missing table yields null, whereas creating a duplicate or dropping a missing
        // table throws.
        EXPECT_TRUE(Open("T").IsNull());
        m_engine->CreateTable(Specification("Mixed"));
        SharedPtr<SQLEngine::DSIExtResultSet> table = Open("MIXED");
        ASSERT_FALSE(table.IsNull());
        talvo_wstring name;
        table->GetTableName(name);
        // Case is ignored only for finding the table; the name keeps the spelling it was created
        // with.
        EXPECT_EQ(talvo_wstring(L"Mixed"), name);
        EXPECT_EQ(2, table->GetSelectColumns()->GetColumnCount());
        EXPECT_THROW(m_engine->CreateTable(Specification("mixed")), std::logic_error);
        // The result set opened above is still held here. It shares ownership of the table's data,
        // so the drop removes the store's entry without freeing rows under it.
        m_engine->DropTable(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(L"mixed"), SQLEngine::TABLE_DROP_DEFAULT);
        EXPECT_TRUE(Open("Mixed").IsNull());
        EXPECT_THROW(m_engine->DropTable(talvo_wstring(L"main"), talvo_wstring(), talvo_wstring(L"Mixed"),
                                         SQLEngine::TABLE_DROP_DEFAULT),
                     std::logic_error);
    }

    TEST_F(MemoryDataEngineTest, InsertedRowsReadBackInEveryDirection)
    {
        m_engine->CreateTable(Specification("T"));
        SharedPtr<SQLEngine::DSIExtResultSet> table = Open("T");
        InsertTwoRows(*table);
        // A clone and a second opening see the same rows.
        SharedPtr<SQLEngine::DSIExtResultSet> clone = table->Clone();
        SharedPtr<SQLEngine::DSIExtResultSet> again = Open("t");
        EXPECT_EQ(2u, again->GetRowCount());

        struct Step
        {
            DSI::DSIDirection direction;
            talvo_int64 offset;
            const char* row;  // null: no row
        };
        // The steps form one walk, each starting where the last one ended. With two rows the
        // positions run 0, 1, 2, 2, 1, 0, -1, 1, 0, 1, 2, 0 and then past the end. A second NEXT
        // past the end stays at 2, which is why PRIOR then finds the last row. ABSOLUTE counts
        // from 1, and -1 means the last row; RELATIVE -2 from position 2 gives 0.
        const Step steps[] = {
            {DSI::DSI_DIR_NEXT, 0, "1|abcd"},     {DSI::DSI_DIR_NEXT, 0, "2|NULL"},  {DSI::DSI_DIR_NEXT, 0, nullptr},
            {DSI::DSI_DIR_NEXT, 0, nullptr},      {DSI::DSI_DIR_PRIOR, 0, "2|NULL"}, {DSI::DSI_DIR_FIRST, 0, "1|abcd"},
            {DSI::DSI_DIR_PRIOR, 0, nullptr},     {DSI::DSI_DIR_LAST, 0, "2|NULL"},  {DSI::DSI_DIR_ABSOLUTE, 1, "1|abcd"},
            {DSI::DSI_DIR_ABSOLUTE, -1, "2|NULL"}, {DSI::DSI_DIR_ABSOLUTE, 3, nullptr}, {DSI::DSI_DIR_RELATIVE, -2, "1|abcd"},
            {DSI::DSI_DIR_RELATIVE, 5, nullptr},
        };
        // Both readers take the whole walk, which works only because each has its own position:
        // the second still starts before the first row after the first has finished.
        for (SQLEngine::DSIExtResultSet* reader : {clone.Get(), again.Get()})
        {
            for (const Step& step : steps)
            {
                SCOPED_TRACE(std::to_string(step.direction) + " " + std::to_string(step.offset));
                const bool onRow = reader->Move(step.direction, step.offset);
                EXPECT_EQ(nullptr != step.row, onRow);
                // Row may be called only on a row; elsewhere its reads would throw and hide the
                // failed expectation above.
                if (onRow)
                {
                    EXPECT_EQ(step.row, Row(*reader));
                }
            }
        }
    }

    TEST_F(MemoryDataEngineTest, ReadsInChunksAndReturnsToBookmarks)
    {
        m_engine->CreateTable(Specification("T"));
        SharedPtr<SQLEngine::DSIExtResultSet> table = Open("T");
        InsertTwoRows(*table);
        ASSERT_TRUE(table->Move(DSI::DSI_DIR_FIRST, 0));
        AutoPtr<Talvo::Support::SqlData> text = Value(*table, 1);
        // Two bytes from offset 1 of "abcd" are "bc", and true reports that more of the value is
        // left.
        EXPECT_TRUE(table->RetrieveData(1, text.Get(), 1, 2));
        EXPECT_EQ("bc", std::string(static_cast<const char*>(text->GetBuffer()), text->GetLength()));
        // Only one byte is left at offset 3, so the chunk is shorter than the limit and the result
        // is false.
        EXPECT_FALSE(table->RetrieveData(1, text.Get(), 3, 2));
        EXPECT_EQ("d", std::string(static_cast<const char*>(text->GetBuffer()), text->GetLength()));

        ASSERT_EQ(sizeof(talvo_int64), table->GetBookmarkSize());
        talvo_uint8 bookmark[sizeof(talvo_int64)];
        // The bookmark is the row's position, so it leads back to the same row only while no
        // earlier row is deleted.
        table->GetBookmark(bookmark);
        ASSERT_TRUE(table->Move(DSI::DSI_DIR_LAST, 0));
        EXPECT_TRUE(table->GotoBookmark(bookmark));
        EXPECT_EQ("1|abcd", Row(*table));
    }

    TEST_F(MemoryDataEngineTest, UpdatesAndDeletesTheCurrentRow)
    {
        m_engine->CreateTable(Specification("T"));
        SharedPtr<SQLEngine::DSIExtResultSet> table = Open("T");
        InsertTwoRows(*table);
        // Turned on after the inserts, so the list compared below starts with the update batch.
        m_store.m_recording = true;
        table->OnStartDMLBatch(SQLEngine::DML_UPDATE, -1, {1});
        ASSERT_TRUE(table->Move(DSI::DSI_DIR_NEXT, 0));
        table->OnStartRowUpdate();
        WriteText(*table, "z", 0);
        table->OnFinishRowUpdate();
        table->OnFinishDMLBatch();
        // Finishing the batch leaves the cursor on the updated row. This read is also what adds
        // the two RetrieveData lines expected next.
        EXPECT_EQ("1|z", Row(*table));
        // Enum values are recorded as numbers: DML_UPDATE as 1, DSI_DIR_NEXT as 2. The -1 in the
        // reads is RETRIEVE_ALL_DATA.
        EXPECT_EQ((std::vector<std::string>{"OnStartDMLBatch 1 -1 1", "Move 2 0", "OnStartRowUpdate", "WriteData 1 0",
                                            "OnFinishRowUpdate", "OnFinishDMLBatch", "RetrieveData 0 0 -1",
                                            "RetrieveData 1 0 -1"}),
                  m_store.m_calls);

        // Puts the cursor back before the first row; without it the next move would go to row 2
        // and row 1 would not be deleted.
        table->Reset();
        table->OnStartDMLBatch(SQLEngine::DML_DELETE, -1);
        ASSERT_TRUE(table->Move(DSI::DSI_DIR_NEXT, 0));
        table->DeleteRow();
        // The next row moves up into the deleted one's place.
        ASSERT_TRUE(table->Move(DSI::DSI_DIR_NEXT, 0));
        EXPECT_EQ("2|NULL", Row(*table));
        table->DeleteRow();
        // The table is now empty and the cursor stands at -1, so the move goes to 0, which is
        // already past the end.
        EXPECT_FALSE(table->Move(DSI::DSI_DIR_NEXT, 0));
        table->OnFinishDMLBatch();
        EXPECT_EQ(0u, table->GetRowCount());
    }

    TEST_F(MemoryDataEngineTest, ABatchWithColumnsHandsOutTheRowsItChanged)
    {
        m_engine->CreateTable(Specification("T"));
        SharedPtr<SQLEngine::DSIExtResultSet> table = Open("T");
        InsertTwoRows(*table);

        // The rows a batch changed, column 0 of the requested ones as "K" or "S" text.
        auto read = [this](DSI::IResult& in_result) {
            std::vector<std::string> rows;
            // The modified rows come back as a result set of the engine's own kind, which the
            // downcast relies on.
            auto& result = static_cast<SQLEngine::DSIExtResultSet&>(in_result);
            while (result.Move(DSI::DSI_DIR_NEXT, 0))
            {
                // The type comes from the result's own first column, which is S in both batches
                // below. The bytes are read as text, so a batch that requested K first could not
                // use this helper.
                AutoPtr<Talvo::Support::SqlData> value = m_connection.GetSqlDataFactory().CreateNewSqlData(
                    *result.GetSelectColumns()->GetColumn(0)->GetMetadata());
                result.RetrieveData(0, value.Get(), 0, DSI::RETRIEVE_ALL_DATA);
                rows.push_back(value->IsNull() ? std::string("NULL")
                                               : std::string(static_cast<const char*>(value->GetBuffer()), value->GetLength()));
            }
            return rows;
        };

        table->OnStartDMLBatch(SQLEngine::DML_UPDATE, -1, {1});
        ASSERT_TRUE(table->Move(DSI::DSI_DIR_LAST, 0));
        table->OnStartRowUpdate();
        WriteText(*table, "new", 0);
        table->OnFinishRowUpdate();
        AutoPtr<DSI::IResult> modified;
        table->OnFinishDMLBatch(modified);
        ASSERT_FALSE(modified.IsNull());
        EXPECT_EQ(1, modified->GetSelectColumns()->GetColumnCount());
        EXPECT_EQ(std::vector<std::string>{"new"}, read(*modified));

        table->Reset();
        // The requested order is kept, not the table's: S comes first in the result, and so read
        // returns text again.
        table->OnStartDMLBatch(SQLEngine::DML_DELETE, -1, {1, 0});
        // Each deletion steps the cursor back by one, so NEXT finds the row that moved up and the
        // loop skips none.
        while (table->Move(DSI::DSI_DIR_NEXT, 0))
        {
            table->DeleteRow();
        }
        table->OnFinishDMLBatch(modified);
        ASSERT_FALSE(modified.IsNull());
        // The deleted values are still readable because the batch copied them before the rows left
        // the table.
        EXPECT_EQ((std::vector<std::string>{"abcd", "new"}), read(*modified));
        EXPECT_EQ(0u, table->GetRowCount());

        // Without columns, no result.
        table->OnStartDMLBatch(SQLEngine::DML_INSERT, 1);
        table->AppendRow();
        WriteInteger(*table, 5);
        table->OnFinishRowUpdate();
        // The variable still holds the result of the delete batch, so this also shows that a batch
        // without columns clears it.
        table->OnFinishDMLBatch(modified);
        EXPECT_TRUE(modified.IsNull());
        EXPECT_EQ(1u, table->GetRowCount());
    }

    TEST_F(MemoryDataEngineTest, KeepsOnlyFinishedRowsWhoseValuesFitTheirColumns)
    {
        m_engine->CreateTable(Specification("T"));
        SharedPtr<SQLEngine::DSIExtResultSet> table = Open("T");
        InsertTwoRows(*table);

        table->OnStartDMLBatch(SQLEngine::DML_INSERT, 4);
        // Ten two-byte characters fit VARCHAR(10).
        table->AppendRow();
        WriteInteger(*table, 3);
        EXPECT_FALSE(WriteText(*table, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 0));
        // Each piece is 5 characters in 10 bytes. The offset of 10 is in bytes while the limit is
        // in characters, so the full 20 bytes still fit.
        EXPECT_FALSE(WriteText(*table, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 10));
        table->OnFinishRowUpdate();
        // Eleven characters over two pieces: the second is refused, and the row with it.
        table->AppendRow();
        WriteInteger(*table, 4);
        EXPECT_FALSE(WriteText(*table, "abcde", 0));
        EXPECT_TRUE(WriteText(*table, "fghijk", 5));
        // Finishing does not save a row after a refused write: 5 + 6 = 11 characters exceed 10,
        // and the whole row is dropped, its integer included.
        table->OnFinishRowUpdate();
        // Rows never finished are dropped by the next row and by the batch's end.
        table->AppendRow();
        WriteInteger(*table, 5);
        table->AppendRow();
        WriteInteger(*table, 6);
        table->OnFinishDMLBatch();
        // The two rows from the helper plus the row with key 3; those with keys 4, 5 and 6 are
        // gone.
        EXPECT_EQ(3u, table->GetRowCount());

        // A refused update leaves its row as it was.
        table->OnStartDMLBatch(SQLEngine::DML_UPDATE, -1);
        ASSERT_TRUE(table->Move(DSI::DSI_DIR_FIRST, 0));
        table->OnStartRowUpdate();
        EXPECT_FALSE(WriteText(*table, "01234", 0));
        EXPECT_TRUE(WriteText(*table, "567890", 5));
        table->OnFinishRowUpdate();
        table->OnFinishDMLBatch();
        // The pieces went to a pending copy of the row, so even the accepted "01234" never reached
        // the table.
        EXPECT_EQ("1|abcd", Row(*table));
    }

    TEST_F(MemoryDataEngineTest, RefusesCallsOutOfPlace)
    {
        m_engine->CreateTable(Specification("T"));
        SharedPtr<SQLEngine::DSIExtResultSet> table = Open("T");
        AutoPtr<Talvo::Support::SqlData> key = Value(*table, 0);
        // A newly opened result set stands before the first row, so there is nothing to read or
        // delete.
        EXPECT_THROW(table->RetrieveData(0, key.Get(), 0, DSI::RETRIEVE_ALL_DATA), std::logic_error);
        EXPECT_THROW(table->DeleteRow(), std::logic_error);
        // Writing needs a row begun by AppendRow or OnStartRowUpdate; an open table alone is not
        // enough.
        EXPECT_THROW(table->WriteData(0, key.Get(), 0, false), std::logic_error);
        // Columns count from 0 and T has two, so 2 is the first number out of range. The refusal
        // comes at the batch's start, before a row is touched.
        EXPECT_THROW(table->OnStartDMLBatch(SQLEngine::DML_INSERT, 1, {2}), std::logic_error);
    }

    TEST_F(MemoryDataEngineTest, TypeInformationNamesTheTypesCreateTableUses)
    {
        // A named map is needed because the parameter is a non-const reference.
        std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring> restrictions;
        AutoPtr<DSI::DSIMetadataSource> source =
            m_engine->MakeNewMetadataTable(DSI::DSI_MT_TYPE_INFO, restrictions, {}, talvo_wstring(), talvo_wstring(), false);
        ASSERT_FALSE(source.IsNull());
        size_t rows = 0;
        while (source->Move(DSI::DSI_DIR_NEXT, 0))
        {
            ++rows;
        }
        // Compares against the shared list instead of a fixed number, so adding a type name there
        // needs no change here. Only the count is checked, not the names.
        EXPECT_EQ(MemoryTypeNames().size(), rows);
    }
}
}
