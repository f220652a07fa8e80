/*
 * Tests that the schema adapters present a wrapped catalog result as an OLE DB rowset, with some
 * columns redeclared, some values converted and the rest passed through. Adapt takes the column
 * count and types from the Kinds table, builds a TableResult, hands it to a new adapter and keeps
 * m_wrapped as a plain view of it. A test then moves and reads through the adapter and compares
 * the values as text, or looks at m_wrapped to see which calls arrived there. Column positions
 * count from 0.
 */
#include "DSI/Client/OLEDB/ColumnPrivilegesResultAdapter.h"
#include "DSI/Client/OLEDB/ColumnsSchemaResultAdapter.h"
#include "DSI/Client/OLEDB/ForeignKeysResultAdapter.h"
#include "DSI/Client/OLEDB/PrimaryKeysResultAdapter.h"
#include "DSI/Client/OLEDB/ProcedureColumnsResultAdapter.h"
#include "DSI/Client/OLEDB/ProceduresResultAdapter.h"
#include "DSI/Client/OLEDB/TablePrivilegesResultAdapter.h"

#include "DSI/Client/OLEDB/SchemaAdapterTestSupport.h"
#include "Support/Exceptions/InvalidOperationException.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    constexpr talvo_int16 WVARCHAR = -9;
    constexpr talvo_int16 BIT = -7;
    constexpr talvo_int16 SMALLINT = 5;
    constexpr talvo_int16 INTEGER = 4;

    /// An adapter with the wrapped column set of its OLE DB rowset.
    struct AdapterKind
    {
        const char* m_name;
        // Returns a new object that the caller owns; Adapt puts it into an AutoPtr at once.
        std::function<SchemaResultAdapter*()> m_make;
        size_t m_columnCount;
        // Types of the wrapped result, not of what the adapter declares: ForeignKeys 13 is a
        // SMALLINT here, while the adapter offers it as WVARCHAR. Positions left out get whatever
        // type Layout uses by default.
        std::map<talvo_uint16, talvo_int16> m_types;
    };

    const std::vector<AdapterKind>& Kinds()
    {
        // Built once, on first use, so the references returned by Kind stay valid for the whole
        // run.
        static const std::vector<AdapterKind> kinds = {
            {"TablePrivileges", [] { return new TablePrivilegesResultAdapter(); }, 7, {}},
            {"ColumnPrivileges", [] { return new ColumnPrivilegesResultAdapter(); }, 10, {}},
            {"PrimaryKeys", [] { return new PrimaryKeysResultAdapter(); }, 8, {{5, INTEGER}, {6, SMALLINT}}},
            {"ForeignKeys", [] { return new ForeignKeysResultAdapter(); }, 18,
             {{11, INTEGER}, {12, SMALLINT}, {13, SMALLINT}, {14, SMALLINT}, {17, SMALLINT}}},
            {"Procedures", [] { return new ProceduresResultAdapter(); }, 8, {{3, SMALLINT}}},
            {"Columns", [] { return new ColumnsSchemaResultAdapter(); }, 29,
             {{6, INTEGER}, {11, SMALLINT}, {14, INTEGER}, {15, SMALLINT}, {28, SMALLINT}}},
            {"ProcedureColumns", [] { return new ProcedureColumnsResultAdapter(); }, 17,
             {{7, INTEGER}, {9, SMALLINT}, {12, INTEGER}, {13, SMALLINT}, {16, SMALLINT}}},
        };
        return kinds;
    }

    const AdapterKind& Kind(const std::string& in_name)
    {
        for (const AdapterKind& kind : Kinds())
        {
            if (in_name == kind.m_name)
            {
                return kind;
            }
        }
        // A misspelt name stops the test here instead of letting it run on a wrong adapter.
        throw std::logic_error("no kind " + in_name);
    }

    class CatalogResultAdaptersTest : public SchemaAdapterTest
    {
    protected:
        /// A new adapter of in_kind over a result with in_rows (column types of the kind, with
        /// in_types on top); the wrapped result stays reachable through m_wrapped.
        AutoPtr<SchemaResultAdapter> Adapt(
            const AdapterKind& in_kind,
            const std::vector<std::map<talvo_uint16, Value> >& in_rows = {},
            const std::map<talvo_uint16, talvo_int16>& in_types = {})
        {
            std::map<talvo_uint16, talvo_int16> types = in_kind.m_types;
            for (const auto& entry : in_types)
            {
                // Assignment lets in_types win over the type of the kind; an insert would keep the
                // old entry.
                types[entry.first] = entry.second;
            }
            AutoPtr<TableResult> wrapped(new TableResult(Factory(), Layout(in_kind.m_columnCount, types)));
            for (const auto& row : in_rows)
            {
                wrapped->AddRow(Row(in_kind.m_columnCount, row));
            }
            // Taken before Detach, since the result belongs to the adapter from then on. The
            // pointer is good only until that adapter is destroyed or takes another result.
            m_wrapped = wrapped.Get();
            AutoPtr<SchemaResultAdapter> adapter(in_kind.m_make());
            adapter->TakeResult(AutoPtr<IResult>(wrapped.Detach()));
            return adapter;
        }

        /// The adapted value of in_column in each row, in order.
        std::vector<std::string> Column(SchemaResultAdapter& io_adapter, talvo_uint16 in_column)
        {
            std::vector<std::string> values;
            // Uses up the rows: the cursor ends after the last one, so a second call on the same
            // adapter finds nothing unless the cursor is reset.
            while (io_adapter.Move(DSI_DIR_NEXT, 1))
            {
                values.push_back(Show(Read(io_adapter, in_column)));
            }
            return values;
        }

        TableResult* m_wrapped = nullptr;
    };
}

TEST_F(CatalogResultAdaptersTest, ReplacementColumnsAreDeclaredForOleDb)
{
    struct Case
    {
        const char* m_kind;
        talvo_uint16 m_position;
        const char* m_name;
        talvo_int16 m_sqlType;
        bool m_isUnsigned;
        DSINullable m_nullable;
    };
    // Equal names do not mean equal declarations: NUMERIC_PRECISION is a nullable SMALLINT in
    // Columns but an INTEGER without nulls in ProcedureColumns, so the two rowsets need separate
    // entries.
    const Case cases[] = {
        {"TablePrivileges", 6, "IS_GRANTABLE", BIT, false, DSI_NO_NULLS},
        {"ColumnPrivileges", 9, "IS_GRANTABLE", BIT, false, DSI_NO_NULLS},
        {"PrimaryKeys", 6, "ORDINAL", INTEGER, true, DSI_NO_NULLS},
        {"ForeignKeys", 12, "ORDINAL", INTEGER, true, DSI_NO_NULLS},
        {"ForeignKeys", 13, "UPDATE_RULE", WVARCHAR, false, DSI_NULLABLE},
        {"ForeignKeys", 14, "DELETE_RULE", WVARCHAR, false, DSI_NULLABLE},
        {"Columns", 6, "ORDINAL_POSITION", INTEGER, true, DSI_NULLABLE},
        {"Columns", 10, "IS_NULLABLE", BIT, false, DSI_NO_NULLS},
        {"Columns", 11, "DATA_TYPE", SMALLINT, true, DSI_NO_NULLS},
        {"Columns", 14, "CHARACTER_OCTET_LENGTH", INTEGER, true, DSI_NULLABLE},
        {"Columns", 15, "NUMERIC_PRECISION", SMALLINT, true, DSI_NULLABLE},
        {"ProcedureColumns", 7, "ORDINAL_POSITION", INTEGER, true, DSI_NULLABLE},
        {"ProcedureColumns", 8, "IS_NULLABLE", BIT, false, DSI_NO_NULLS},
        {"ProcedureColumns", 9, "DATA_TYPE", SMALLINT, true, DSI_NO_NULLS},
        {"ProcedureColumns", 12, "CHARACTER_OCTET_LENGTH", INTEGER, true, DSI_NO_NULLS},
        {"ProcedureColumns", 13, "NUMERIC_PRECISION", INTEGER, true, DSI_NO_NULLS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_kind) + " " + std::to_string(c.m_position));
        AutoPtr<SchemaResultAdapter> adapter = Adapt(Kind(c.m_kind));
        IColumn* column = adapter->GetSelectColumns()->GetColumn(c.m_position);
        // Compares addresses: a different one shows that the adapter put its own column in this
        // position instead of handing on the wrapped one.
        EXPECT_NE(m_wrapped->m_columns.GetColumn(c.m_position), column);
        talvo_wstring name;
        column->GetName(name);
        talvo_wstring label;
        column->GetLabel(label);
        EXPECT_EQ(c.m_name, Narrow(name));
        EXPECT_EQ(c.m_name, Narrow(label));
        EXPECT_EQ(c.m_sqlType, column->GetMetadata()->GetSqlType());
        if (column->GetMetadata()->IsIntegerType())
        {
            // The type factory reports every non-numeric type as unsigned on its own.
            EXPECT_EQ(c.m_isUnsigned, column->GetMetadata()->IsUnsigned());
        }
        EXPECT_EQ(c.m_nullable, column->IsNullable());
        EXPECT_EQ(0, column->GetSearchable());
        EXPECT_EQ(0, column->GetUpdatable());
        EXPECT_FALSE(column->IsCaseSensitive());
        EXPECT_FALSE(column->IsAutoUnique());
        EXPECT_FALSE(column->IsUnnamed());
        if (WVARCHAR == c.m_sqlType)
        {
            // Room for "SET DEFAULT".
            EXPECT_EQ(11u, column->GetMetadata()->GetColumnSize());
        }
    }
}

TEST_F(CatalogResultAdaptersTest, ColumnListKeepsTheWrappedCountAndColumns)
{
    for (const AdapterKind& kind : Kinds())
    {
        SCOPED_TRACE(kind.m_name);
        AutoPtr<SchemaResultAdapter> adapter = Adapt(kind);
        IColumns* columns = adapter->GetSelectColumns();
        EXPECT_EQ(kind.m_columnCount, columns->GetColumnCount());
        // Position 0 is never replaced.
        EXPECT_EQ(m_wrapped->m_columns.GetColumn(0), columns->GetColumn(0));
    }
    // The procedures rowset only converts values, so its columns are the wrapped ones.
    AutoPtr<SchemaResultAdapter> procedures = Adapt(Kind("Procedures"));
    // Here the list itself is the same object, not merely a list with equal columns.
    EXPECT_EQ(&m_wrapped->m_columns, procedures->GetSelectColumns());
}

TEST_F(CatalogResultAdaptersTest, BulkFetchAndTheOlderRowCountAreRefused)
{
    for (const AdapterKind& kind : Kinds())
    {
        SCOPED_TRACE(kind.m_name);
        // Two rows without any values; they matter only for the row count of 2 expected below.
        AutoPtr<SchemaResultAdapter> adapter = Adapt(kind, {{}, {}});
        try
        {
            adapter->BulkFetch(1, {});
            // Reached only when BulkFetch returns normally, which would otherwise let the test
            // pass unnoticed.
            ADD_FAILURE() << "BulkFetch did not throw";
        }
        catch (const InvalidOperationException& e)
        {
            EXPECT_EQ("InvalidOperation", Narrow(e.GetMessageKeyOrText()));
            // An ASSERT, because the next line reads element 0 and must not run on an empty list.
            ASSERT_EQ(3u, e.GetMessageParams().size());
            EXPECT_EQ("FuncNotSupported", Narrow(e.GetMessageParams()[0].GetText()));
        }
        std::set<talvo_uint16> columns = {0, 1};
        EXPECT_FALSE(adapter->IsBulkFetchSupported(columns));
        // The refusal must leave the caller's set as it was, with both columns still in it.
        EXPECT_EQ(2u, columns.size());
        // The overload without an argument throws, while the one with an output parameter delivers
        // the count of the wrapped result.
        EXPECT_THROW(adapter->GetRowCount(), InvalidOperationException);
        talvo_uint64 count = 0;
        EXPECT_TRUE(adapter->GetRowCount(count));
        EXPECT_EQ(2u, count);
    }
}

TEST_F(CatalogResultAdaptersTest, CursorOperationsReachTheWrappedResult)
{
    for (const AdapterKind& kind : Kinds())
    {
        SCOPED_TRACE(kind.m_name);
        // Column 0 is used because no adapter replaces it, so the same two texts are expected for
        // the whole table of kinds.
        AutoPtr<SchemaResultAdapter> adapter = Adapt(kind, {{{0, Text("a")}}, {{0, Text("b")}}});
        adapter->SetCursorType(DSI_FORWARD_ONLY);
        adapter->SetFetchRowsetSize(50);
        EXPECT_EQ(1, m_wrapped->m_cursorTypeCount);
        EXPECT_EQ(50u, m_wrapped->m_rowsetSize);
        EXPECT_EQ(DSI_RESULT_SET, adapter->GetResultType());
        EXPECT_TRUE(adapter->HasRowCount());
        EXPECT_EQ((std::vector<std::string>{"a", "b"}), Column(*adapter, 0));
        adapter->MarkCell(2);
        EXPECT_EQ(2, m_wrapped->m_markedCell);
        adapter->SetDataNeeded(1, true);
        EXPECT_TRUE(adapter->GetDataNeeded(1));
        // Asking for column 1 must not mark its neighbour as needed.
        EXPECT_FALSE(adapter->GetDataNeeded(2));
        adapter->CloseCursor();
        EXPECT_EQ(1, m_wrapped->m_closeCount);
    }
}

TEST_F(CatalogResultAdaptersTest, GrantableTextBecomesABit)
{
    // Only the exact text "YES" gives 1. Lower case, a trailing blank and an empty text give 0,
    // while NULL stays NULL instead of turning into 0.
    const std::vector<std::pair<Value, std::string> > cases = {
        {Text("YES"), "1"}, {Text("NO"), "0"}, {Text("yes"), "0"}, {Text(""), "0"}, {Text("YES "), "0"},
        {Null(), "NULL"},
    };
    for (const auto& kindAndColumn : std::vector<std::pair<std::string, talvo_uint16> >{
             {"TablePrivileges", 6}, {"ColumnPrivileges", 9}})
    {
        SCOPED_TRACE(kindAndColumn.first);
        std::vector<std::map<talvo_uint16, Value> > rows;
        std::vector<std::string> expected;
        for (const auto& c : cases)
        {
            // One row per case, so the expected list lines up with the rows in order.
            rows.push_back({{kindAndColumn.second, c.first}, {5, Text("SELECT")}});
            expected.push_back(c.second);
        }
        AutoPtr<SchemaResultAdapter> adapter = Adapt(Kind(kindAndColumn.first), rows);
        EXPECT_EQ(expected, Column(*adapter, kindAndColumn.second));
        // The cursor type may still be set after the rows have been read to the end; the call just
        // has to go through.
        adapter->SetCursorType(DSI_FORWARD_ONLY);
    }
}

TEST_F(CatalogResultAdaptersTest, ColumnDescriptionsConvertNullabilityAndDataType)
{
    // Where the three columns involved sit in a rowset, so that the same cases can run against
    // both adapters.
    struct Layout
    {
        const char* m_kind;
        talvo_uint16 m_isNullable;
        talvo_uint16 m_dataType;
        talvo_uint16 m_unsigned;
    };
    struct Case
    {
        Value m_isNullable;
        Value m_dataType;
        Value m_unsigned;
        const char* m_expectedNullable;
        const char* m_expectedType;
    };
    // The type code depends on the unsigned flag: 4 gives 19 when the flag is 1, but 3 when it is
    // 0 or NULL. An unknown code such as 999 gives 0, whereas a NULL type stays NULL. Nullability
    // follows the exact "YES" rule, so "yes" gives 0.
    const Case cases[] = {
        {Text("YES"), Int(4), Int(1), "1", "19"},
        {Text("NO"), Int(4), Int(0), "0", "3"},
        {Text("yes"), Int(4), Null(), "0", "3"},
        {Null(), Int(12), Int(0), "NULL", "129"},
        {Text("YES"), Int(-9), Null(), "1", "130"},
        {Text("NO"), Int(-5), Int(1), "0", "21"},
        {Text("NO"), Int(2), Null(), "0", "131"},
        {Text("NO"), Int(999), Null(), "0", "0"},
        {Text("NO"), Null(), Int(1), "0", "NULL"},
    };
    for (const Layout& layout : {Layout{"Columns", 10, 11, 28}, Layout{"ProcedureColumns", 8, 9, 16}})
    {
        SCOPED_TRACE(layout.m_kind);
        for (const Case& c : cases)
        {
            // Labels a failure with the source type code of the case.
            SCOPED_TRACE(Show(Cell{c.m_dataType.m_kind == Value::NUL, c.m_dataType.m_int, "", false}));
            // A new adapter and result per case, so the retrieve counts checked below start from
            // zero.
            AutoPtr<SchemaResultAdapter> adapter = Adapt(
                Kind(layout.m_kind),
                {{{layout.m_isNullable, c.m_isNullable}, {layout.m_dataType, c.m_dataType}, {layout.m_unsigned, c.m_unsigned}}});
            ASSERT_TRUE(adapter->Move(DSI_DIR_NEXT, 1));
            EXPECT_EQ(c.m_expectedNullable, Show(Read(*adapter, layout.m_isNullable)));
            EXPECT_EQ(c.m_expectedType, Show(Read(*adapter, layout.m_dataType)));
            // Without a type there is nothing to qualify, so the flag is not read.
            EXPECT_EQ((Value::NUL == c.m_dataType.m_kind) ? 0 : 1, m_wrapped->m_retrieveCount[layout.m_unsigned]);
        }
    }
}

TEST_F(CatalogResultAdaptersTest, ProcedureColumnNullabilityDeclaredAsBitIsDelivered)
{
    // The wrapped column is declared as BIT here instead of text, so 1 and 0 must come through as
    // they are and not be compared with "YES".
    AutoPtr<SchemaResultAdapter> adapter =
        Adapt(Kind("ProcedureColumns"), {{{8, Int(1)}}, {{8, Int(0)}}, {{8, Null()}}}, {{8, BIT}});
    EXPECT_EQ((std::vector<std::string>{"1", "0", "NULL"}), Column(*adapter, 8));
}

TEST_F(CatalogResultAdaptersTest, AskingForDataTypeAlsoAsksForTheUnsignedFlag)
{
    for (const auto& kind : std::vector<std::tuple<std::string, talvo_uint16, talvo_uint16> >{
             {"Columns", 11, 28}, {"ProcedureColumns", 9, 16}})
    {
        SCOPED_TRACE(std::get<0>(kind));
        const talvo_uint16 dataType = std::get<1>(kind);
        const talvo_uint16 unsignedFlag = std::get<2>(kind);
        AutoPtr<SchemaResultAdapter> adapter = Adapt(Kind(std::get<0>(kind)));
        // Converting the data type reads the flag column as well, so a wrapped result that fetches
        // only the needed columns has to be told about both.
        adapter->SetDataNeeded(dataType, true);
        EXPECT_TRUE(m_wrapped->GetDataNeeded(dataType));
        EXPECT_TRUE(m_wrapped->GetDataNeeded(unsignedFlag));
        adapter->SetDataNeeded(dataType, false);
        EXPECT_FALSE(m_wrapped->GetDataNeeded(dataType));
        // Withdrawing the data type does not withdraw the flag: it stays marked as needed.
        EXPECT_TRUE(m_wrapped->GetDataNeeded(unsignedFlag));
        // Other columns ask for nothing more.
        adapter->SetDataNeeded(3, true);
        // The entries are the data type, the unsigned flag and column 3. The withdrawn data type
        // still counts, as its entry remains with the value false; a fourth entry would mean that
        // column 3 pulled in another one.
        EXPECT_EQ(3u, m_wrapped->m_dataNeeded.size());
    }
}

TEST_F(CatalogResultAdaptersTest, RuleCodesBecomeOleDbTexts)
{
    // Codes 0, 2, 3 and 4 have a text. Code 1, values outside the range such as 5 and -1, and NULL
    // itself are delivered as NULL.
    const std::vector<std::pair<Value, std::string> > cases = {
        {Int(0), "CASCADE"}, {Int(1), "NULL"}, {Int(2), "SET NULL"}, {Int(3), "NO ACTION"},
        {Int(4), "SET DEFAULT"}, {Int(5), "NULL"}, {Int(-1), "NULL"}, {Null(), "NULL"},
    };
    std::vector<std::map<talvo_uint16, Value> > rows;
    std::vector<std::string> expected;
    for (const auto& c : cases)
    {
        // The same code goes into both rule columns, so the update and the delete rule are held to
        // one table.
        rows.push_back({{13, c.first}, {14, c.first}});
        expected.push_back(c.second + "|" + c.second);
    }
    AutoPtr<SchemaResultAdapter> adapter = Adapt(Kind("ForeignKeys"), rows);
    std::vector<std::string> actual;
    while (adapter->Move(DSI_DIR_NEXT, 1))
    {
        // Both columns are read while the row is current. Column would not do, because it runs
        // through the rows for a single position.
        actual.push_back(Show(Read(*adapter, 13)) + "|" + Show(Read(*adapter, 14)));
    }
    EXPECT_EQ(expected, actual);
}

TEST_F(CatalogResultAdaptersTest, RuleTextIsServedInPieces)
{
    AutoPtr<SchemaResultAdapter> adapter = Adapt(Kind("ForeignKeys"), {{{14, Int(4)}}});
    ASSERT_TRUE(adapter->Move(DSI_DIR_NEXT, 1));
    // UTF-16: "SET DEFAULT" is 22 bytes.
    const Cell first = Read(*adapter, 14, 0, 10);
    EXPECT_TRUE(first.m_more);
    EXPECT_EQ("SET D", first.m_text);
    // Continues at byte 10. The remaining 12 bytes are the six characters "EFAULT", which fit into
    // 100, so nothing more is reported.
    const Cell rest = Read(*adapter, 14, 10, 100);
    EXPECT_FALSE(rest.m_more);
    EXPECT_EQ("EFAULT", rest.m_text);
}

TEST_F(CatalogResultAdaptersTest, KeySequenceFillsTheDeclaredWidth)
{
    for (const auto& kindAndColumn : std::vector<std::pair<std::string, talvo_uint16> >{
             {"PrimaryKeys", 6}, {"ForeignKeys", 12}})
    {
        SCOPED_TRACE(kindAndColumn.first);
        const talvo_uint16 column = kindAndColumn.second;
        // The wrapped column is a SMALLINT while the adapter declares an INTEGER, so two source
        // bytes have to become four. 32767 is the largest value the source can hold.
        AutoPtr<SchemaResultAdapter> adapter =
            Adapt(Kind(kindAndColumn.first), {{{column, Int(5)}}, {{column, Int(32767)}}, {{column, Null()}}});
        std::vector<std::string> values;
        while (adapter->Move(DSI_DIR_NEXT, 1))
        {
            // A caller's buffer that held another value before.
            SqlData& out = OutputFor(*adapter, column);
            // Fills the buffer with ones so that bytes left unwritten show up: if only the low two
            // were stored, 5 would read as 0xFFFF0005. The same buffer must then go to ReadInto.
            std::memset(out.GetBuffer(), 0xFF, out.GetLength());
            values.push_back(Show(ReadInto(*adapter, column, out)));
        }
        EXPECT_EQ((std::vector<std::string>{"5", "32767", "NULL"}), values);
    }
}

TEST_F(CatalogResultAdaptersTest, ProcedureTypeShiftsToOleDbCodes)
{
    AutoPtr<SchemaResultAdapter> adapter = Adapt(
        Kind("Procedures"), {{{3, Int(0)}}, {{3, Int(1)}}, {{3, Int(2)}}, {{3, Null()}}});
    // The value goes up by one, so 0 becomes 1 and 2 becomes 3; NULL is not counted up.
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "NULL"}), Column(*adapter, 3));
}

TEST_F(CatalogResultAdaptersTest, OtherPositionsPassThroughUnchanged)
{
    AutoPtr<SchemaResultAdapter> adapter =
        Adapt(Kind("Columns"), {{{3, Text("price")}, {6, Int(7)}, {14, Int(40)}, {27, Text("cost")}}});
    ASSERT_TRUE(adapter->Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ("price", Show(Read(*adapter, 3)));
    // Positions 6 and 14 are redeclared by this adapter, yet their values arrive unchanged.
    EXPECT_EQ("7", Show(Read(*adapter, 6)));
    EXPECT_EQ("40", Show(Read(*adapter, 14)));
    // The row sets no value at 15, so it reads NULL.
    EXPECT_EQ("NULL", Show(Read(*adapter, 15)));
    // Offset and size reach the wrapped result unchanged: from byte 2 of "cost", 4 bytes are "os",
    // and the "t" still to come sets m_more.
    const Cell piece = Read(*adapter, 27, 2, 4);
    EXPECT_EQ("os", piece.m_text);
    EXPECT_TRUE(piece.m_more);
    EXPECT_FALSE(adapter->Move(DSI_DIR_NEXT, 1));
}

TEST_F(CatalogResultAdaptersTest, TakingAnotherResultReleasesTheFirst)
{
    for (const AdapterKind& kind : Kinds())
    {
        SCOPED_TRACE(kind.m_name);
        bool firstDestroyed = false;
        AutoPtr<SchemaResultAdapter> adapter = Adapt(kind);
        // Set on the first result while m_wrapped still points to it; after the second TakeResult
        // that pointer must not be used.
        m_wrapped->m_destroyed = &firstDestroyed;

        AutoPtr<TableResult> second(new TableResult(Factory(), Layout(kind.m_columnCount, kind.m_types)));
        // Kept before Detach so that the second result can be inspected once the adapter owns it.
        TableResult* secondResult = second.Get();
        bool secondDestroyed = false;
        secondResult->m_destroyed = &secondDestroyed;
        adapter->TakeResult(AutoPtr<IResult>(second.Detach()));
        EXPECT_TRUE(firstDestroyed);
        // The column list must follow the new result and not hold on to a column of the released
        // one.
        EXPECT_EQ(secondResult->m_columns.GetColumn(0), adapter->GetSelectColumns()->GetColumn(0));
        // Destroys the adapter, and with it the second result, while secondDestroyed still exists.
        // Left to the end of the scope, the flag would go first, as it was declared after the
        // adapter.
        adapter.Clear();
        EXPECT_TRUE(secondDestroyed);
    }
}
