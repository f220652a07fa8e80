// The test store's query side, read through the DSI interfaces the ODBC layer uses: the fixed
// queries with their typed values and NULLs, generated rows, row counts, and errors and warnings
// raised on request.

#include "TestStore/TestStoreQueries.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Client/IDataEngine.h"
#include "DSI/Client/DSIMetadataTableID.h"
#include "DSI/Client/IResults.h"
#include "DSI/Core/IStatement.h"
#include "ODBC/ODBCConnectionTestSupport.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/TypedDataWrapper/TDWDate.h"

#include <sqlext.h>

#include <string>

using namespace Talvo::DSI;
using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    // Goes from the connection to a DSI statement and its data engine without an ODBC statement in
    // between, so the tests see the store's answers directly.
    class TestStoreQueriesTest : public ODBCConnectionTest
    {
    protected:
        void SetUp() override
        {
            ODBCConnectionTest::SetUp();
            m_connection = AllocateConnection();
            MarkConnected(*m_connection);
            m_dsiStatement.Attach(m_connection->GetDSIConnection()->CreateStatement());
            m_engine.Attach(m_dsiStatement->CreateDataEngine());
        }

        void TearDown() override
        {
            // Released in the reverse order of creation: the engine came from the DSI statement,
            // and that from the connection, which the base fixture set up.
            m_engine.Attach(nullptr);
            m_dsiStatement.Attach(nullptr);
            ODBCConnectionTest::TearDown();
        }

        /// Prepares and executes in_text; its first result.
        IResult* Run(const char* in_text)
        {
            // The result returned below belongs to the executor, and the next Run replaces
            // m_executor, so finish with one result before running another query. Errors from
            // Prepare or Execute pass through to the test.
            m_executor = m_engine->Prepare(talvo_wstring(in_text), false);
            // Warnings go to the connection's diagnostics, where the warning test looks for them.
            m_executor->Execute(m_connection->GetDiagManager(), nullptr, nullptr, nullptr);
            return m_executor->GetResults()->GetCurrentResult();
        }

        /// A value of the result's column at the current row.
        AutoPtr<SqlData> Value(IResult& in_result, talvo_uint16 in_column, talvo_int64 in_offset = 0,
                               talvo_int64 in_maxSize = RETRIEVE_ALL_DATA, bool* out_more = nullptr)
        {
            // Made from the column's own metadata, so the buffer has that column's type and a
            // caller must cast to the matching C++ type. A fresh object per call keeps an earlier
            // value or NULL out of the next read.
            AutoPtr<SqlData> data = m_connection->GetDSIConnection()->GetSqlDataFactory().CreateNewSqlData(
                *in_result.GetSelectColumns()->GetColumn(in_column)->GetMetadata());
            const bool more = in_result.RetrieveData(in_column, data.Get(), in_offset, in_maxSize);
            if (nullptr != out_more)
            {
                *out_more = more;
            }
            return data;
        }

        static std::string Text(SqlData& in_data)
        {
            // Takes the length explicitly, so zero bytes are kept and no terminator is needed. The
            // copy also outlives the temporary that Value returns.
            return std::string(static_cast<const char*>(in_data.GetBuffer()), in_data.GetLength());
        }

        Connection* m_connection = nullptr;
        AutoPtr<IStatement> m_dsiStatement;
        AutoPtr<IDataEngine> m_engine;
        AutoPtr<IQueryExecutor> m_executor;
    };
}

TEST_F(TestStoreQueriesTest, AllTypesGiveValuesThenNulls)
{
    // The blanks around the text are deliberate input: the query must be recognised despite them.
    IResult& result = *Run("  SELECT * FROM all_types ");
    ASSERT_EQ(DSI_RESULT_SET, result.GetResultType());
    IColumns& columns = *result.GetSelectColumns();
    ASSERT_EQ(36, columns.GetColumnCount());
    EXPECT_EQ(columns.GetColumnCount(), m_executor->GetPrepareMetadata()->GetColumnCount());
    // Columns count from 0, so 35 is the last of the 36.
    EXPECT_EQ(SQL_INTERVAL_MINUTE_TO_SECOND, columns.GetColumn(35)->GetMetadata()->GetSqlType());

    // A result starts before its first row, so Move has to come before the first Value.
    ASSERT_TRUE(result.Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ("varchar value", Text(*Value(result, 1)));
    EXPECT_EQ(2147483647, *static_cast<talvo_int32*>(Value(result, 9)->GetBuffer()));
    // -3.125 is exact in binary floating point, so comparing for equality is sound.
    EXPECT_EQ(-3.125, *static_cast<double*>(Value(result, 13)->GetBuffer()));
    // Copied, because the SqlData that owns the buffer is gone at the end of this statement.
    const TDWDate date = *static_cast<TDWDate*>(Value(result, 16)->GetBuffer());
    EXPECT_EQ(2024, date.GetYear());
    EXPECT_EQ(29, date.GetDay());
    EXPECT_EQ(std::string("\xDE\xAD\xBE\xEF"), Text(*Value(result, 19)));
    for (talvo_uint16 column = 0; column < columns.GetColumnCount(); ++column)
    {
        EXPECT_FALSE(Value(result, column)->IsNull()) << column;
    }

    ASSERT_TRUE(result.Move(DSI_DIR_NEXT, 0));
    for (talvo_uint16 column = 0; column < columns.GetColumnCount(); ++column)
    {
        EXPECT_TRUE(Value(result, column)->IsNull()) << column;
    }
    EXPECT_FALSE(result.Move(DSI_DIR_NEXT, 0));
}

TEST_F(TestStoreQueriesTest, LongValuesComeInPieces)
{
    IResult& result = *Run("SELECT * FROM all_types");
    ASSERT_TRUE(result.Move(DSI_DIR_NEXT, 0));
    bool more = false;
    // "varchar value" has 13 characters. The first 4 leave more to read; offset 4, counted from
    // the start of the value, then gives the other 9 and nothing is left.
    EXPECT_EQ("varc", Text(*Value(result, 1, 0, 4, &more)));
    EXPECT_TRUE(more);
    EXPECT_EQ("har value", Text(*Value(result, 1, 4, RETRIEVE_ALL_DATA, &more)));
    EXPECT_FALSE(more);
}

TEST_F(TestStoreQueriesTest, GeneratedRowsOfMixedTypes)
{
    IResult& result = *Run("SELECT * FROM generate_rows(7)");
    ASSERT_EQ(5, result.GetSelectColumns()->GetColumnCount());
    for (talvo_int32 row = 1; row <= 7; ++row)
    {
        SCOPED_TRACE(row);
        ASSERT_TRUE(result.Move(DSI_DIR_NEXT, 0));
        EXPECT_EQ(row, *static_cast<talvo_int32*>(Value(result, 0)->GetBuffer()));
        AutoPtr<SqlData> label = Value(result, 3);
        // Row 5 is the only one of the seven whose label is NULL; row 4, for example, has "row 4".
        if (5 == row)
        {
            EXPECT_TRUE(label->IsNull());
        }
        else
        {
            EXPECT_EQ("row " + std::to_string(row), Text(*label));
        }
    }
    EXPECT_FALSE(result.Move(DSI_DIR_NEXT, 0));
    // Zero rows is a valid request with an empty result, not an error. This Run replaces the
    // executor behind result, so it has to come last.
    EXPECT_FALSE(Run("SELECT * FROM generate_rows(0)")->Move(DSI_DIR_NEXT, 0));
}

TEST_F(TestStoreQueriesTest, CountsColumnlessResultsErrorsAndWarnings)
{
    IResult* noColumns = Run("SELECT * FROM no_columns");
    EXPECT_EQ(0, noColumns->GetSelectColumns()->GetColumnCount());
    EXPECT_FALSE(noColumns->Move(DSI_DIR_NEXT, 0));

    // The count comes from the number in the statement: x = 42 reports 42 rows.
    IResult* count = Run("UPDATE rows SET x = 42");
    ASSERT_EQ(DSI_ROW_COUNT, count->GetResultType());
    talvo_uint64 rows = 0;
    ASSERT_TRUE(count->GetRowCount(rows));
    EXPECT_EQ(42u, rows);

    // Cleared so that the first diagnostic found below comes from this RAISE and not from an
    // earlier call.
    m_connection->GetDiagManager()->Clear();
    Run("RAISE WARNING 01S07 fraction cut");
    EXPECT_EQ("01S07", FirstState(*m_connection->GetDiagManager()));

    try
    {
        Run("RAISE ERROR 22012 division by zero");
        // Reached only if Run did not throw; without it a missing error would let the test pass.
        ADD_FAILURE() << "no error raised";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("22012", std::string(e.GetCustomState().c_str()));
    }
    // These must fail in Prepare, before execution: an unknown table, a row count that is no
    // number, and a RAISE whose state has four characters where an SQLSTATE has five.
    for (const char* text : {"SELECT * FROM nowhere", "SELECT * FROM generate_rows(x)", "RAISE ERROR 2201"})
    {
        SCOPED_TRACE(text);
        EXPECT_THROW(m_engine->Prepare(talvo_wstring(text), false), ErrorException);
    }
}

namespace
{
    // Null gives an empty Variant, which stands for a column without restriction.
    Variant Arg(const char* in_text)
    {
        return (nullptr == in_text) ? Variant() : Variant(talvo_wstring(in_text));
    }
}

TEST_F(TestStoreQueriesTest, CatalogFunctionsAnswerFromTheFixedSchema)
{
    const struct
    {
        const char* m_name;
        DSIMetadataTableID m_kind;
        // In the order catalog, schema, table, then table type or column name. The pattern
        // "order%" fits both order_view and orders, and the type TABLE leaves only orders.
        std::vector<Variant> m_restrictions;
        // The zero-based result column to collect: 2 is the table name in the tables result, 3 the
        // column name and 4 the data type in the columns result.
        talvo_uint16 m_column;
        // Compared in row order, so the sequence matters. The types "4" and "12" are SQL_INTEGER
        // and SQL_VARCHAR.
        std::vector<std::string> m_values;
    } cases[] = {
        {"every table", DSI_MT_TABLES, {Arg(nullptr), Arg(nullptr), Arg(nullptr), Arg(nullptr)}, 2,
         {"customers", "order_view", "orders"}},
        {"tables by pattern and type", DSI_MT_TABLES, {Arg(nullptr), Arg(nullptr), Arg("order%"), Arg("TABLE")}, 2, {"orders"}},
        {"columns of one table", DSI_MT_COLUMNS, {Arg(nullptr), Arg(nullptr), Arg("orders"), Arg(nullptr)}, 3,
         {"id", "customer_id", "amount", "placed"}},
        {"column types", DSI_MT_COLUMNS, {Arg(nullptr), Arg(nullptr), Arg("customers"), Arg(nullptr)}, 4, {"4", "12"}},
        {"a kind without rows", DSI_MT_PRIMARY_KEYS, {Arg(nullptr), Arg(nullptr), Arg("orders")}, 3, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Owned here by the AutoPtr, unlike the results of Run, which stay with the executor.
        AutoPtr<IResult> result =
            m_engine->MakeNewMetadataResult(c.m_kind, c.m_restrictions, talvo_wstring("\\"), talvo_wstring("`"), false);
        const SqlTypeMetadata& type = *result->GetSelectColumns()->GetColumn(c.m_column)->GetMetadata();
        AutoPtr<SqlData> data = m_connection->GetDSIConnection()->GetSqlDataFactory().CreateNewSqlData(type);
        std::vector<std::string> values;
        while (result->Move(DSI_DIR_NEXT, 0))
        {
            result->RetrieveData(c.m_column, data.Get(), 0, RETRIEVE_ALL_DATA);
            // The data type column is a number; turning it into text lets all cases share one list
            // of strings.
            if (SQL_SMALLINT == type.GetSqlType())
            {
                values.push_back(std::to_string(*static_cast<talvo_int16*>(data->GetBuffer())));
                continue;
            }
            // Catalog names come as wide text; the schema's names are ASCII.
            const char* bytes = static_cast<const char*>(data->GetBuffer());
            std::string text;
            // Takes the low byte of each two-byte, little-endian character: the 12 bytes of
            // "orders" give 6 characters.
            for (talvo_uint32 i = 0; i < data->GetLength(); i += 2)
            {
                text.push_back(bytes[i]);
            }
            values.push_back(text);
        }
        // For the kind without rows the loop never runs, and the empty list matches the empty
        // expectation.
        EXPECT_EQ(c.m_values, values);
    }
}
