#include "DSI/Client/OLEDB/ProviderTypesResultAdapter.h"

#include "DSI/Client/OLEDB/SchemaAdapterTestSupport.h"
#include "Support/Exceptions/InvalidOperationException.h"

#include <gtest/gtest.h>

#include <algorithm>

// The file's own names, apart from the other test files of its unity batch.
namespace ProviderTypesResultAdapterTestScope
{

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    constexpr talvo_int16 WVARCHAR = -9;
    constexpr talvo_int16 BIT = -7;
    constexpr talvo_int16 SMALLINT = 5;
    constexpr talvo_int16 INTEGER = 4;

    constexpr size_t COLUMN_COUNT = 21;
    constexpr talvo_uint16 TYPE_NAME = 0;
    constexpr talvo_uint16 DATA_TYPE = 1;
    constexpr talvo_uint16 LITERAL_PREFIX = 3;
    constexpr talvo_uint16 NULLABLE = 6;
    constexpr talvo_uint16 CASE_SENSITIVE = 7;
    constexpr talvo_uint16 SEARCHABLE = 8;
    constexpr talvo_uint16 UNSIGNED_ATTRIBUTE = 9;
    constexpr talvo_uint16 FIXED_PREC_SCALE = 10;
    constexpr talvo_uint16 AUTO_UNIQUE_VALUE = 11;
    constexpr talvo_uint16 BEST_MATCH = 19;

    /// The OLE DB column set of the type-information result.
    const std::map<talvo_uint16, talvo_int16> g_typeInfoTypes = {
        {DATA_TYPE, SMALLINT}, {2, INTEGER}, {NULLABLE, SMALLINT}, {CASE_SENSITIVE, SMALLINT},
        {SEARCHABLE, SMALLINT}, {UNSIGNED_ATTRIBUTE, SMALLINT}, {FIXED_PREC_SCALE, SMALLINT},
        {AUTO_UNIQUE_VALUE, SMALLINT}, {13, SMALLINT}, {14, SMALLINT}, {18, BIT}, {BEST_MATCH, BIT}, {20, BIT},
    };

    /// One type row: name, ODBC type, unsigned flag and best-match claim, plus other cells.
    std::map<talvo_uint16, Value> TypeRow(
        const std::string& in_name,
        talvo_int16 in_sqlType,
        Value in_unsigned = Null(),
        Value in_bestMatch = Int(1),
        const std::map<talvo_uint16, Value>& in_more = {})
    {
        std::map<talvo_uint16, Value> row = {
            {TYPE_NAME, Text(in_name)}, {DATA_TYPE, Int(in_sqlType)}, {UNSIGNED_ATTRIBUTE, in_unsigned},
            {BEST_MATCH, in_bestMatch}};
        for (const auto& entry : in_more)
        {
            row[entry.first] = entry.second;
        }
        return row;
    }

    struct Restriction
    {
        bool m_hasDataType;
        talvo_uint16 m_dataType;
        bool m_hasBestMatch;
        bool m_bestMatch;
    };

    constexpr Restriction NONE = {false, 0, false, false};

    class ProviderTypesResultAdapterTest : public SchemaAdapterTest
    {
    protected:
        AutoPtr<ProviderTypesResultAdapter> Adapt(
            const std::vector<std::map<talvo_uint16, Value> >& in_rows,
            Restriction in_restriction = NONE)
        {
            AutoPtr<TableResult> wrapped(new TableResult(Factory(), Layout(COLUMN_COUNT, g_typeInfoTypes)));
            for (const auto& row : in_rows)
            {
                wrapped->AddRow(Row(COLUMN_COUNT, row));
            }
            m_wrapped = wrapped.Get();
            AutoPtr<ProviderTypesResultAdapter> adapter(new ProviderTypesResultAdapter(
                in_restriction.m_hasDataType, in_restriction.m_dataType, in_restriction.m_hasBestMatch,
                in_restriction.m_bestMatch));
            adapter->TakeResult(AutoPtr<IResult>(wrapped.Detach()));
            return adapter;
        }

        /// "name:DBTYPE:BEST_MATCH" of every row Move delivers.
        std::vector<std::string> Rows(IResult& io_adapter)
        {
            std::vector<std::string> rows;
            while (io_adapter.Move(DSI_DIR_NEXT, 1))
            {
                rows.push_back(Show(Read(io_adapter, TYPE_NAME)) + ":" + Show(Read(io_adapter, DATA_TYPE)) + ":" +
                               Show(Read(io_adapter, BEST_MATCH)));
            }
            return rows;
        }

        TableResult* m_wrapped = nullptr;
    };
}

TEST_F(ProviderTypesResultAdapterTest, EmptyTypeListGivesAnEmptySelection)
{
    AutoPtr<ProviderTypesResultAdapter> adapter = Adapt({});
    EXPECT_FALSE(adapter->Move(DSI_DIR_NEXT, 1));
    talvo_uint64 count = 99;
    EXPECT_TRUE(adapter->GetRowCount(count));
    EXPECT_EQ(0u, count);
    EXPECT_TRUE(adapter->HasRowCount());
    EXPECT_EQ(DSI_RESULT_SET, adapter->GetResultType());
    // The whole wrapped result was asked for, read forward only, and closed.
    EXPECT_EQ(COLUMN_COUNT, m_wrapped->m_dataNeeded.size());
    for (talvo_uint16 i = 0; i < COLUMN_COUNT; ++i)
    {
        EXPECT_TRUE(m_wrapped->GetDataNeeded(i));
        EXPECT_FALSE(adapter->GetDataNeeded(i));
    }
    EXPECT_EQ(1, m_wrapped->m_cursorTypeCount);
    EXPECT_EQ(1, m_wrapped->m_closeCount);
    EXPECT_EQ(COLUMN_COUNT, adapter->GetSelectColumns()->GetColumnCount());
}

TEST_F(ProviderTypesResultAdapterTest, VariableLengthTypeIsTheBestMatchOfItsStringClass)
{
    struct StringClass
    {
        talvo_int16 m_variable;
        talvo_int16 m_fixed;
        talvo_int16 m_long;
        const char* m_dbType;
    };
    for (const StringClass& c : {StringClass{12, 1, -1, "129"}, StringClass{-9, -8, -10, "130"},
                                 StringClass{-3, -2, -4, "128"}})
    {
        std::vector<talvo_int16> order = {c.m_variable, c.m_fixed, c.m_long};
        std::sort(order.begin(), order.end());
        do
        {
            std::vector<std::map<talvo_uint16, Value> > rows;
            std::string trace;
            for (talvo_int16 type : order)
            {
                rows.push_back(TypeRow(std::to_string(type), type));
                trace += std::to_string(type) + " ";
            }
            SCOPED_TRACE(trace);
            AutoPtr<ProviderTypesResultAdapter> adapter = Adapt(rows);
            const std::vector<std::string> delivered = Rows(*adapter);
            ASSERT_EQ(3u, delivered.size());
            EXPECT_EQ(std::to_string(c.m_variable) + ":" + c.m_dbType + ":1", delivered[0]);
            for (size_t i = 1; i < delivered.size(); ++i)
            {
                EXPECT_EQ(std::string(":") + c.m_dbType + ":0",
                          delivered[i].substr(delivered[i].find(':')));
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

TEST_F(ProviderTypesResultAdapterTest, FirstClaimantKeepsTheBestMatchOfOtherTypes)
{
    AutoPtr<ProviderTypesResultAdapter> adapter = Adapt({
        TypeRow("uint", INTEGER, Int(1)),
        TypeRow("int", INTEGER, Int(0)),
        TypeRow("integer", INTEGER, Null()),
        TypeRow("long", INTEGER, Int(0), Int(0)),
        // An interval keeps its cell but is never filed as a best match.
        TypeRow("interval day", 103, Null(), Int(1)),
        // Stating nothing counts as claiming the best match.
        TypeRow("smallint", SMALLINT, Null(), Null()),
    });
    EXPECT_EQ((std::vector<std::string>{"smallint:2:1", "int:3:1", "integer:3:0", "long:3:0",
                                        "interval day:3:1", "uint:19:1"}),
              Rows(*adapter));
}

TEST_F(ProviderTypesResultAdapterTest, CellsCarryOleDbValues)
{
    struct Case
    {
        talvo_uint16 m_column;
        Value m_value;
        const char* m_expected;
    };
    const Case cases[] = {
        {NULLABLE, Int(0), "0"},           {NULLABLE, Int(1), "1"},
        {NULLABLE, Int(2), "NULL"},        {NULLABLE, Null(), "NULL"},
        {CASE_SENSITIVE, Int(1), "1"},     {CASE_SENSITIVE, Int(0), "0"},
        {CASE_SENSITIVE, Int(2), "0"},     {CASE_SENSITIVE, Null(), "NULL"},
        {SEARCHABLE, Int(0), "1"},         {SEARCHABLE, Int(3), "4"},
        {SEARCHABLE, Int(4), "NULL"},      {SEARCHABLE, Int(7), "NULL"},
        {SEARCHABLE, Int(-1), "NULL"},     {SEARCHABLE, Null(), "NULL"},
        {UNSIGNED_ATTRIBUTE, Int(1), "1"}, {UNSIGNED_ATTRIBUTE, Int(0), "0"},
        {UNSIGNED_ATTRIBUTE, Null(), "NULL"},
        {FIXED_PREC_SCALE, Int(1), "1"},   {FIXED_PREC_SCALE, Int(0), "0"},
        {AUTO_UNIQUE_VALUE, Int(1), "1"},  {AUTO_UNIQUE_VALUE, Int(5), "0"},
        {2, Int(255), "255"},              {2, Null(), "NULL"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_column) + " from " +
                     ((Value::NUL == c.m_value.m_kind) ? std::string("NULL") : std::to_string(c.m_value.m_int)));
        AutoPtr<ProviderTypesResultAdapter> adapter = Adapt({TypeRow("t", SMALLINT, Null(), Int(1), {{c.m_column, c.m_value}})});
        ASSERT_TRUE(adapter->Move(DSI_DIR_NEXT, 1));
        EXPECT_EQ(c.m_expected, Show(Read(*adapter, c.m_column)));
    }
}

TEST_F(ProviderTypesResultAdapterTest, ReplacementColumnsDescribeTheConvertedCells)
{
    struct Case
    {
        talvo_uint16 m_position;
        const char* m_name;
        talvo_int16 m_sqlType;
        DSINullable m_nullable;
    };
    const Case cases[] = {
        {DATA_TYPE, "DATA_TYPE", SMALLINT, DSI_NO_NULLS},
        {NULLABLE, "IS_NULLABLE", BIT, DSI_NULLABLE},
        {CASE_SENSITIVE, "CASE_SENSITIVE", BIT, DSI_NO_NULLS},
        {SEARCHABLE, "SEARCHABLE", INTEGER, DSI_NO_NULLS},
        {UNSIGNED_ATTRIBUTE, "UNSIGNED_ATTRIBUTE", BIT, DSI_NULLABLE},
        {FIXED_PREC_SCALE, "FIXED_PREC_SCALE", INTEGER, DSI_NO_NULLS},
        {AUTO_UNIQUE_VALUE, "AUTO_UNIQUE_VALUE", BIT, DSI_NO_NULLS},
    };
    AutoPtr<ProviderTypesResultAdapter> adapter = Adapt({});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        IColumn* column = adapter->GetSelectColumns()->GetColumn(c.m_position);
        talvo_wstring name;
        column->GetName(name);
        EXPECT_EQ(c.m_name, Narrow(name));
        EXPECT_EQ(c.m_sqlType, column->GetMetadata()->GetSqlType());
        EXPECT_EQ(c.m_nullable, column->IsNullable());
        if (column->GetMetadata()->IsIntegerType())
        {
            EXPECT_TRUE(column->GetMetadata()->IsUnsigned());
        }
    }
    EXPECT_EQ(m_wrapped->m_columns.GetColumn(BEST_MATCH), adapter->GetSelectColumns()->GetColumn(BEST_MATCH));
}

TEST_F(ProviderTypesResultAdapterTest, RestrictionsSelectByOleDbTypeAndBestMatch)
{
    const std::vector<std::map<talvo_uint16, Value> > rows = {
        TypeRow("char", 1), TypeRow("varchar", 12), TypeRow("int", INTEGER), TypeRow("nchar", -8)};
    struct Case
    {
        Restriction m_restriction;
        std::vector<std::string> m_names;
    };
    const Case cases[] = {
        {NONE, {"int", "varchar", "char", "nchar"}},
        {{true, 129, false, false}, {"varchar", "char"}},
        {{true, 129, true, false}, {"char"}},
        {{true, 129, true, true}, {"varchar"}},
        {{false, 0, true, true}, {"int", "varchar", "nchar"}},
        {{false, 0, true, false}, {"char"}},
        {{true, 130, true, false}, {}},
        // The restriction is an OLE DB type code, not the ODBC one.
        {{true, 12, false, false}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_restriction.m_hasDataType) + "/" + std::to_string(c.m_restriction.m_dataType) +
                     "/" + std::to_string(c.m_restriction.m_hasBestMatch) + "/" +
                     std::to_string(c.m_restriction.m_bestMatch));
        AutoPtr<ProviderTypesResultAdapter> adapter = Adapt(rows, c.m_restriction);
        talvo_uint64 count = 0;
        EXPECT_TRUE(adapter->GetRowCount(count));
        EXPECT_EQ(c.m_names.size(), count);
        std::vector<std::string> names;
        while (adapter->Move(DSI_DIR_NEXT, 1))
        {
            names.push_back(Show(Read(*adapter, TYPE_NAME)));
        }
        EXPECT_EQ(c.m_names, names);
    }
}

TEST_F(ProviderTypesResultAdapterTest, CellsAreServedWholeOrInPieces)
{
    // "abcdefghijk" is 22 bytes of UTF-16.
    AutoPtr<ProviderTypesResultAdapter> adapter =
        Adapt({TypeRow("abcdefghijk", SMALLINT, Null(), Int(1), {{LITERAL_PREFIX, Text("")}, {4, Null()}})});
    ASSERT_TRUE(adapter->Move(DSI_DIR_NEXT, 1));
    struct Case
    {
        talvo_int64 m_offset;
        talvo_int64 m_maxSize;
        const char* m_text;
        bool m_more;
    };
    const Case cases[] = {
        {0, RETRIEVE_ALL_DATA, "abcdefghijk", false},
        {7, RETRIEVE_ALL_DATA, "abcdefghijk", false},
        {0, 8, "abcd", true},
        {8, 8, "efgh", true},
        {16, 8, "ijk", false},
        {20, 8, "k", false},
        {22, 8, "", false},
        {30, 8, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_offset) + "+" + std::to_string(c.m_maxSize));
        const Cell cell = Read(*adapter, TYPE_NAME, c.m_offset, c.m_maxSize);
        EXPECT_FALSE(cell.m_isNull);
        EXPECT_EQ(c.m_text, cell.m_text);
        EXPECT_EQ(c.m_more, cell.m_more);
    }
    // An empty value stays apart from NULL.
    const Cell empty = Read(*adapter, LITERAL_PREFIX);
    EXPECT_FALSE(empty.m_isNull);
    EXPECT_EQ("", empty.m_text);
    EXPECT_TRUE(Read(*adapter, 4).m_isNull);
}

TEST_F(ProviderTypesResultAdapterTest, CursorRewindsAndCloses)
{
    AutoPtr<ProviderTypesResultAdapter> adapter = Adapt({TypeRow("int", INTEGER), TypeRow("smallint", SMALLINT)});
    const std::vector<std::string> first = Rows(*adapter);
    EXPECT_EQ(2u, first.size());
    EXPECT_FALSE(adapter->Move(DSI_DIR_NEXT, 1));
    adapter->SetCursorType(DSI_FORWARD_ONLY);
    EXPECT_EQ(first, Rows(*adapter));

    adapter->SetCursorType(DSI_FORWARD_ONLY);
    ASSERT_TRUE(adapter->Move(DSI_DIR_NEXT, 1));
    adapter->CloseCursor();
    EXPECT_FALSE(adapter->Move(DSI_DIR_NEXT, 1));
    // The wrapped result was closed once, at the end of loading.
    EXPECT_EQ(1, m_wrapped->m_closeCount);
}

TEST_F(ProviderTypesResultAdapterTest, DataNeededFlagsAnswerTheCaller)
{
    AutoPtr<ProviderTypesResultAdapter> adapter = Adapt({TypeRow("int", INTEGER)});
    adapter->SetDataNeeded(3, true);
    adapter->SetDataNeeded(5, true);
    adapter->SetDataNeeded(5, false);
    EXPECT_TRUE(adapter->GetDataNeeded(3));
    EXPECT_FALSE(adapter->GetDataNeeded(5));
    EXPECT_FALSE(adapter->GetDataNeeded(4));
    ExpectAssertion([&] { adapter->SetDataNeeded(COLUMN_COUNT, true); }, "in_column < m_dataNeeded.size()");
}

TEST_F(ProviderTypesResultAdapterTest, UnsupportedCallsFail)
{
    AutoPtr<ProviderTypesResultAdapter> adapter = Adapt({TypeRow("int", INTEGER)});
    ExpectAssertion([&] { adapter->Move(DSI_DIR_FIRST, 0); }, "DSI_DIR_NEXT == in_direction");
    ExpectAssertion([&] { adapter->SetCursorType(static_cast<DSICursorType>(1)); },
                    "in_cursorType == DSI_FORWARD_ONLY");
    ExpectAssertion([&] { adapter->MarkCell(0); }, "Should never be called!");
    EXPECT_THROW(adapter->BulkFetch(1, {}), InvalidOperationException);
    EXPECT_THROW(adapter->GetRowCount(), InvalidOperationException);
    std::set<talvo_uint16> columns = {0};
    EXPECT_FALSE(adapter->IsBulkFetchSupported(columns));
    // Before the first Move no row is current.
    SqlData& out = OutputFor(*adapter, TYPE_NAME);
    ExpectAssertion([&] { adapter->RetrieveData(TYPE_NAME, &out, 0, RETRIEVE_ALL_DATA); },
                    "m_started && (m_currentRow != m_rangeEnd)");
}

TEST_F(ProviderTypesResultAdapterTest, FailureWhileLoadingClosesTheWrappedCursor)
{
    AutoPtr<TableResult> wrapped(new TableResult(Factory(), Layout(COLUMN_COUNT, g_typeInfoTypes)));
    wrapped->AddRow(Row(COLUMN_COUNT, TypeRow("int", INTEGER)));
    wrapped->AddRow(Row(COLUMN_COUNT, TypeRow("smallint", SMALLINT)));
    wrapped->m_failAtRow = 1;
    TableResult* source = wrapped.Get();
    ProviderTypesResultAdapter adapter(false, 0, false, false);
    EXPECT_THROW(adapter.TakeResult(AutoPtr<IResult>(wrapped.Detach())), std::runtime_error);
    EXPECT_EQ(1, source->m_closeCount);
}
}  // namespace ProviderTypesResultAdapterTestScope
