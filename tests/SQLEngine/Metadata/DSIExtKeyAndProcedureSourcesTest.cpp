// The engine's sources for SQLPrimaryKeys, SQLStatistics, SQLProcedures and
// SQLProcedureColumns, through the catalog pipeline and directly: which rows each request gives,
// the values of their cells, and the refusals.

#include "SQLEngine/Metadata/CatalogSourceTestSupport.h"

#include "SQLEngine/DSIExt/CatalogEngineDouble.h"
#include "SQLEngine/Metadata/DSIExtPrimaryKeysMetadataSource.h"
#include "SQLEngine/Metadata/DSIExtProcedureColumnsMetadataSource.h"
#include "SQLEngine/Metadata/DSIExtProceduresMetadataSource.h"
#include "SQLEngine/Metadata/DSIExtStatisticsMetadataSource.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

namespace
{
using namespace TalvoTest;
using namespace Talvo::SQLEngine;
using namespace Talvo::DSI;
using Talvo::Support::AutoPtr;
using Talvo::Support::Variant;
using Talvo::Support::talvo_wstring;

/// Orders: a two-column primary key, a unique descending index, a non-unique index whose order
/// is not stated, and an index without columns.
TableDescription Orders()
{
    TableDescription orders{"spark", "default", "orders", {{"id", SQL_INTEGER}, {"region", SQL_VARCHAR}, {"day", SQL_TYPE_DATE}}};
    orders.indexes = {
        {"by_day", {2}, false, false, {DSIEXT_SORT_UNKNOWN}, SQL_INDEX_OTHER},
        {"pk_orders", {1, 0}, true, true, {}, SQL_INDEX_CLUSTERED},
        {"by_region", {1}, true, false, {DSIEXT_SORT_DESCENDING}, SQL_INDEX_HASHED},
        {"empty", {}, false, false, {}, SQL_INDEX_OTHER},
    };
    return orders;
}

/// f(x) returns a value; p has an input and an output parameter and two results with a row
/// count between them; nothing has neither; gone is listed but no longer opens.
std::vector<ProcedureDescription> Procedures()
{
    return {
        {"spark", "default", "f", {{"ret", SQL_RETURN_VALUE, SQL_INTEGER, DSI_NULLABLE}, {"x", SQL_PARAM_INPUT, SQL_DECIMAL, DSI_NULLABLE_UNKNOWN}}},
        {"spark", "default", "gone", {{"a", SQL_PARAM_INPUT, SQL_INTEGER, DSI_NULLABLE}}},
        {"spark", "default", "nothing", {}, {}, false},
        {"spark", "default", "p",
         {{"a", SQL_PARAM_INPUT, SQL_VARCHAR, DSI_NO_NULLS}, {"b", SQL_PARAM_OUTPUT, SQL_TYPE_TIMESTAMP, DSI_NULLABLE}},
         {{{"c1", SQL_BIGINT}}, {}, {{"d1", SQL_DOUBLE}, {"d2", SQL_WVARCHAR}}}},
    };
}

class DSIExtKeyAndProcedureSourcesTest : public CatalogSourceTest
{
protected:
    void SetUp() override
    {
        CatalogSourceTest::SetUp();
        using Talvo::Support::AttributeData;
        m_statement.m_engineConnection.Set(DSI_CONN_PROCEDURE_TERM, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"procedure")));
        m_statement.m_engineConnection.Set(DSI_CONN_PROCEDURES, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"Y")));
        m_engine.reset(new CatalogEngineDouble(&m_statement));
        m_engine->m_procedures = Procedures();
        m_engine->m_dropped = {"gone"};
    }

    void TearDown() override
    {
        m_engine.reset();
        CatalogSourceTest::TearDown();
    }

    std::vector<std::string> Run(DSIMetadataTableID in_id, const std::vector<Variant>& in_arguments,
                                 const std::vector<talvo_uint16>& in_columns)
    {
        AutoPtr<IResult> result = m_engine->MakeNewMetadataResult(in_id, in_arguments, talvo_wstring(L"\\"), talvo_wstring(L"`"), false);
        return Rows(*result, in_columns);
    }

    static Variant Small(talvo_uint16 in_value) { return Variant(in_value); }

    std::unique_ptr<CatalogEngineDouble> m_engine;
};

TEST_F(DSIExtKeyAndProcedureSourcesTest, SQLPrimaryKeysListsTheKeyColumnsInKeyOrder)
{
    TableDescription plain{"spark", "default", "plain", {{"id", SQL_INTEGER}}};
    plain.indexes = {{"by_id", {0}, true, false}};
    m_engine->m_tableDescriptions = {Orders(), plain};
    struct Case
    {
        const char* table;
        std::vector<std::string> rows;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"orders", {"spark|default|orders|region|1|pk_orders", "spark|default|orders|id|2|pk_orders"}, {"orders"}},
        // A unique index is not the primary key.
        {"plain", {}, {"plain"}},
        {"missing", {}, {"missing"}},
        // Without a table name nothing is opened.
        {nullptr, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table ? c.table : "no table");
        m_engine->m_opened.clear();
        EXPECT_EQ(c.rows, Run(DSI_MT_PRIMARY_KEYS, {Arg(nullptr), Arg(nullptr), Arg(c.table)}, {0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(c.opened, m_engine->m_opened);
    }
}

TEST_F(DSIExtKeyAndProcedureSourcesTest, SQLStatisticsGivesTheTableRowOnlyWithACountThatFits)
{
    // NON_UNIQUE, INDEX_NAME, TYPE, ORDINAL_POSITION, COLUMN_NAME, ASC_OR_DESC, CARDINALITY; in
    // ODBC order (NON_UNIQUE, TYPE, INDEX_NAME, ORDINAL_POSITION). The index without columns
    // has no row.
    const std::vector<std::string> allIndexes = {
        "0|pk_orders|1|1|region|A|<NULL>", "0|pk_orders|1|2|id|A|<NULL>", "0|by_region|2|1|region|D|<NULL>",
        "1|by_day|3|1|day|<NULL>|<NULL>"};
    const std::vector<std::string> uniqueIndexes(allIndexes.begin(), allIndexes.begin() + 3);
    struct Case
    {
        const char* name;
        bool hasRowCount;
        talvo_uint64 rowCount;
        talvo_uint16 unique;
        std::vector<std::string> tableRow;
        const std::vector<std::string>& indexRows;
    };
    const Case cases[] = {
        {"no row count", false, 0, SQL_INDEX_ALL, {}, allIndexes},
        {"a small count", true, 42, SQL_INDEX_ALL, {"<NULL>|<NULL>|0|<NULL>|<NULL>|<NULL>|42"}, allIndexes},
        {"the largest count that fits", true, 2147483647u, SQL_INDEX_UNIQUE, {"<NULL>|<NULL>|0|<NULL>|<NULL>|<NULL>|2147483647"},
         uniqueIndexes},
        {"a count past 2^31 - 1", true, 2147483648u, SQL_INDEX_ALL, {}, allIndexes},
        {"unique only", false, 0, SQL_INDEX_UNIQUE, {}, uniqueIndexes},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TableDescription orders = Orders();
        orders.hasRowCount = c.hasRowCount;
        orders.rowCount = c.rowCount;
        m_engine->m_tableDescriptions = {orders};
        std::vector<std::string> expected = c.tableRow;
        expected.insert(expected.end(), c.indexRows.begin(), c.indexRows.end());
        EXPECT_EQ(expected, Run(DSI_MT_STATISTICS, {Arg(nullptr), Arg(nullptr), Arg("orders"), Small(c.unique), Small(SQL_QUICK)},
                                {3, 5, 6, 7, 8, 9, 10}));
    }
    EXPECT_EQ(std::vector<std::string>{},
              Run(DSI_MT_STATISTICS, {Arg(nullptr), Arg(nullptr), Arg("missing"), Small(SQL_INDEX_ALL), Small(SQL_QUICK)}, {0}));
}

TEST_F(DSIExtKeyAndProcedureSourcesTest, SQLProceduresSkipsAProcedureThatNoLongerOpens)
{
    // NAME, NUM_INPUT_PARAMS, NUM_OUTPUT_PARAMS, NUM_RESULT_SETS, REMARKS, PROCEDURE_TYPE.
    EXPECT_EQ((std::vector<std::string>{"f|-1|-1|-1|<NULL>|2", "nothing|-1|-1|-1|<NULL>|1", "p|-1|-1|-1|<NULL>|1"}),
              Run(DSI_MT_PROCEDURES, {Arg(nullptr), Arg(nullptr), Arg(nullptr)}, {2, 3, 4, 5, 6, 7}));
    EXPECT_EQ((std::vector<std::string>{"spark|default|p"}), Run(DSI_MT_PROCEDURES, {Arg(nullptr), Arg(nullptr), Arg("p")}, {0, 1, 2}));
}

TEST_F(DSIExtKeyAndProcedureSourcesTest, SQLProcedureColumnsWalksParametersThenResultColumns)
{
    // Two names for INTEGER: the first one wins; DOUBLE has none and takes the utilities' name.
    m_engine->m_typeRows = {TypeRow("INT", SQL_INTEGER), TypeRow("INTEGER", SQL_INTEGER), TypeRow("STRING", SQL_VARCHAR),
                            TypeRow("BIGINT", SQL_BIGINT), TypeRow("DECIMAL", SQL_DECIMAL),
                            TypeRow("TIMESTAMP", SQL_TYPE_TIMESTAMP), TypeRow("STRING", SQL_WVARCHAR)};
    const std::string doubleName = Talvo::Support::SqlDataTypeUtilitiesSingleton::GetInstance()
                                       ->GetStringForSqlType(SQL_DOUBLE)
                                       .GetAsAnsiString(Talvo::Support::ENC_UTF8);
    // PROCEDURE_NAME, COLUMN_NAME, COLUMN_TYPE, DATA_TYPE, TYPE_NAME, DECIMAL_DIGITS, NUM_PREC_RADIX,
    // NULLABLE, ORDINAL_POSITION, IS_NULLABLE. Per procedure its parameters, then the columns of
    // each result; the row count between p's results has none. After a return value the
    // parameters keep their numbers as positions.
    const std::vector<std::string> expected = {
        "f|ret|5|4|INT|<NULL>|<NULL>|0|0|NO",
        "f|x|1|3|DECIMAL|0|10|2|1|",
        "p|a|1|12|STRING|<NULL>|<NULL>|0|1|NO",
        "p|b|4|93|TIMESTAMP|6|<NULL>|1|2|YES",
        "p|c1|3|-5|BIGINT|<NULL>|<NULL>|1|1|YES",
        "p|d1|3|8|" + doubleName + "|<NULL>|2|1|1|YES",
        "p|d2|3|-9|STRING|<NULL>|<NULL>|1|2|YES",
    };
    EXPECT_EQ(expected, Run(DSI_MT_PROCEDURE_COLUMNS, {Arg(nullptr), Arg(nullptr), Arg(nullptr), Arg(nullptr)},
                            {2, 3, 4, 5, 6, 9, 10, 11, 17, 18}));
}

TEST_F(DSIExtKeyAndProcedureSourcesTest, TheSourcesRefuseWhatTheyDoNotServe)
{
    m_engine->m_tableDescriptions = {Orders()};
    std::map<DSIOutputMetadataColumnTag, talvo_wstring> keys = {{DSI_PKTABLE_NAME_COLUMN_TAG, talvo_wstring(L"orders")}};
    std::map<DSIOutputMetadataColumnTag, talvo_wstring> statistics = {{DSI_TABLE_NAME_COLUMN_TAG, talvo_wstring(L"orders")}};
    EXPECT_EQ("HY000|4|InvalidArgument", ErrorPrefix([&] { DSIExtPrimaryKeysMetadataSource(keys, nullptr); }, 3));
    EXPECT_EQ("HY000|4|InvalidArgument", ErrorPrefix([&] { DSIExtStatisticsMetadataSource(statistics, nullptr); }, 3));
    // A Unique argument that is not a number.
    statistics[DSI_UNIQUE_RESTRICTION_TAG] = talvo_wstring(L"x");
    EXPECT_THROW(DSIExtStatisticsMetadataSource(statistics, m_engine.get()), std::exception);
    statistics.erase(DSI_UNIQUE_RESTRICTION_TAG);

    DSIExtPrimaryKeysMetadataSource keySource(keys, m_engine.get());
    DSIExtStatisticsMetadataSource statisticsSource(statistics, m_engine.get());
    DSIExtProceduresMetadataSource procedures({}, m_engine->CreateMetadataHelper(), m_engine.get());
    DSIExtProcedureColumnsMetadataSource procedureColumns({}, m_engine->CreateMetadataHelper(), m_engine.get());
    AutoPtr<Talvo::Support::SqlTypeMetadata> type =
        m_statement.m_engineConnection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_WVARCHAR);
    AutoPtr<Talvo::Support::SqlData> data = m_statement.m_engineConnection.GetSqlDataFactory().CreateNewSqlData(*type);
    for (DSIMetadataSource* source : std::vector<DSIMetadataSource*>{&keySource, &statisticsSource, &procedures, &procedureColumns})
    {
        EXPECT_EQ("HY000|2|ResultSetTraverseDirNotSupported", ErrorPrefix([&] { source->Move(DSI_DIR_PRIOR, 0); }, 3));
        ASSERT_TRUE(source->Move(DSI_DIR_NEXT, 0));
        EXPECT_EQ("HY000|2|InvalidColumnNum|57", ErrorPrefix([&] { source->GetMetadata(DSI_SEARCHABLE_COLUMN_TAG, data.Get(), 0, RETRIEVE_ALL_DATA); }, 4));
    }
    // The procedure sources do not answer under the table-name tag.
    EXPECT_EQ("HY000|2|InvalidColumnNum|2",
              ErrorPrefix([&] { procedures.GetMetadata(DSI_TABLE_NAME_COLUMN_TAG, data.Get(), 0, RETRIEVE_ALL_DATA); }, 4));

    // After CloseCursor only the procedures source goes on, with the next procedure.
    for (DSIMetadataSource* source : std::vector<DSIMetadataSource*>{&keySource, &statisticsSource, &procedures, &procedureColumns})
    {
        source->CloseCursor();
    }
    EXPECT_FALSE(keySource.Move(DSI_DIR_NEXT, 0));
    EXPECT_FALSE(statisticsSource.Move(DSI_DIR_NEXT, 0));
    EXPECT_FALSE(procedureColumns.Move(DSI_DIR_NEXT, 0));
    ASSERT_TRUE(procedures.Move(DSI_DIR_NEXT, 0));
    procedures.GetMetadata(DSI_PROCEDURE_NAME_COLUMN_TAG, data.Get(), 0, RETRIEVE_ALL_DATA);
    EXPECT_EQ("nothing", TextOf(*data));
}
}
