// The engine's type-info source: the record of each type, the subclass's answers, and the
// cells that only some type classes carry.

#include "SQLEngine/Metadata/DSIExtTypeInfoMetadataSource.h"

#include "SQLEngine/Metadata/CatalogSourceTestSupport.h"
#include "SQLEngine/Metadata/TypeInfoTestSupport.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

namespace
{
using namespace TalvoTest;
using namespace Talvo::DSI;
using Talvo::SQLEngine::SqlTypeInfo;

/// Answers through m_prepare.
class ScriptedTypeInfoSource : public Talvo::SQLEngine::DSIExtTypeInfoMetadataSource
{
public:
    ScriptedTypeInfoSource(bool in_odbc3, std::function<talvo_int32(SqlTypeInfo&)> in_prepare) :
        DSIExtTypeInfoMetadataSource({}, in_odbc3),
        m_prepare(std::move(in_prepare))
    {
    }

    // The answer steers the walk: 0 leaves the type out, 1 gives one row from the record, and 2
    // gives a row and has the same type prepared again for a further one.
    talvo_int32 PrepareType(SqlTypeInfo& io_info) override { return m_prepare(io_info); }

    using DSIExtTypeInfoMetadataSource::m_userDataTypes;

private:
    // The scripts below capture locals of their test by reference, so a source must not be moved
    // after those locals are gone.
    std::function<talvo_int32(SqlTypeInfo&)> m_prepare;
};

// TEST_F takes the suite name from this word, so the alias gives these tests a suite of their own
// while the fixture stays as it is.
typedef CatalogSourceTest DSIExtTypeInfoMetadataSourceTest;

TEST_F(DSIExtTypeInfoMetadataSourceTest, RecordsOfEveryTypeAndTheirClassCells)
{
    // Answering 1 without touching the record shows the cells just as the base class fills them.
    ScriptedTypeInfoSource source(true, [](SqlTypeInfo&) { return 1; });
    TypeInfoReader reader(m_statement.m_engineConnection);
    // TYPE_NAME|DATA_TYPE|COLUMN_SIZE|LITERAL_PREFIX|LITERAL_SUFFIX|CREATE_PARAMS|SEARCHABLE|
    // CASE_SENSITIVE|UNSIGNED_ATTRIBUTE|AUTO_UNIQUE_VALUE|MINIMUM_SCALE|MAXIMUM_SCALE|
    // INTERVAL_PRECISION|NUM_PREC_RADIX|SQL_DATA_TYPE|SQL_DATETIME_SUB|BEST_MATCH
    const std::vector<std::string> rows = reader.Rows(
        source, {{DSI_LITERAL_PREFIX_COLUMN_TAG, SQL_WVARCHAR}, {DSI_LITERAL_SUFFIX_COLUMN_TAG, SQL_WVARCHAR},
                 {DSI_CREATE_PARAMS_COLUMN_TAG, SQL_WVARCHAR}, {DSI_SEARCHABLE_COLUMN_TAG, SQL_SMALLINT},
                 {DSI_CASE_SENSITIVE_COLUMN_TAG, SQL_SMALLINT}, {DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG, SQL_SMALLINT},
                 {DSI_AUTO_UNIQUE_VALUE_COLUMN_TAG, SQL_SMALLINT}, {DSI_MINIMUM_SCALE_COLUMN_TAG, SQL_SMALLINT},
                 {DSI_MAXIMUM_SCALE_COLUMN_TAG, SQL_SMALLINT}, {DSI_INTERVAL_PRECISION_COLUMN_TAG, SQL_SMALLINT},
                 {DSI_NUM_PREC_RADIX_COLUMN_TAG, SQL_INTEGER}, {DSI_SQL_DATA_TYPE_COLUMN_TAG, SQL_SMALLINT},
                 {DSI_SQL_DATETIME_SUB_COLUMN_TAG, SQL_SMALLINT}, {DSI_BEST_MATCH_COLUMN_TAG, SQL_BIT}});
    // One row for each type, as the script answers 1 every time. The assertion stops the test here
    // on a shorter list, before rows[12] is read below.
    ASSERT_EQ(36u, rows.size());
    // Only types that differ in their class cells are listed; rows of other types are just
    // counted. BIGINT has size 19 in radix 10 and scales 0 and 0, while DOUBLE has size 53 in
    // radix 2 and NULL scales. TYPE_DATE shows 91 as DATA_TYPE, but 9 with subcode 1 in the two
    // SQL_DATA_TYPE cells.
    const std::map<std::string, std::string> expected = {
        {"CHAR", "CHAR|1|255|'|'|LENGTH|3|1|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|1|<NULL>|1"},
        {"BIGINT", "BIGINT|-5|19|<NULL>|<NULL>|<NULL>|2|0|0|<NULL>|0|0|<NULL>|10|-5|<NULL>|1"},
        {"BINARY", "BINARY|-2|512|0x|<NULL>|LENGTH|0|0|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|-2|<NULL>|1"},
        {"BIT", "BIT|-7|1|<NULL>|<NULL>|<NULL>|2|0|<NULL>|<NULL>|0|0|<NULL>|<NULL>|-7|<NULL>|1"},
        {"DECIMAL", "DECIMAL|3|38|<NULL>|<NULL>|precision,scale|2|0|0|<NULL>|0|38|<NULL>|10|3|<NULL>|1"},
        {"DOUBLE", "DOUBLE|8|53|<NULL>|<NULL>|<NULL>|2|0|0|<NULL>|<NULL>|<NULL>|<NULL>|2|8|<NULL>|1"},
        {"INTERVAL_DAY_TO_SECOND", "INTERVAL_DAY_TO_SECOND|110|"},
        {"LONGVARBINARY", "LONGVARBINARY|-4|2147483647|0x|<NULL>|LENGTH|0|0|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|-4|<NULL>|1"},
        {"TYPE_DATE", "TYPE_DATE|91|10|'|'|<NULL>|3|0|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|9|1|1"},
        {"TYPE_TIMESTAMP", "TYPE_TIMESTAMP|93|29|'|'|<NULL>|3|0|<NULL>|<NULL>|0|0|<NULL>|<NULL>|9|3|1"},
        {"VARBINARY", "VARBINARY|-3|32767|0x|<NULL>|max length|0|0|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|-3|<NULL>|1"},
        {"WVARCHAR", "WVARCHAR|-9|510|'|'|max length|3|1|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|-9|<NULL>|1"},
    };
    for (const std::string& row : rows)
    {
        // The key is the text before the first bar, which is the type name.
        const auto found = expected.find(row.substr(0, row.find('|')));
        if (expected.end() != found)
        {
            // The interval row is checked up to its size, which the metadata chooses.
            EXPECT_EQ(found->second, row.substr(0, found->second.size())) << row;
        }
    }
    // The 26 characters are the 22 of the name, the bar and the code 110. This also pins the
    // interval type to the thirteenth place in the walk.
    EXPECT_EQ("INTERVAL_DAY_TO_SECOND|110", rows[12].substr(0, 26));
}

TEST_F(DSIExtTypeInfoMetadataSourceTest, DateTimeCodesFollowTheODBCVersion)
{
    for (bool odbc3 : {false, true})
    {
        // Collects the type codes in the order in which the source prepares them, one entry for
        // each call.
        std::vector<talvo_int16> seen;
        ScriptedTypeInfoSource source(odbc3, [&](SqlTypeInfo& io_info) {
            seen.push_back(io_info.m_dataType);
            return 1;
        });
        TypeInfoReader reader(m_statement.m_engineConnection);
        // The rows themselves are not compared; reading to the end is what makes the source
        // prepare every type.
        reader.Rows(source);
        // Entries 28, 29 and 30 are the date, time and timestamp types. The positions count the
        // types walked before them, so a type added earlier in the list shifts them, and the list
        // must hold at least 31 entries.
        const std::vector<talvo_int16> dateTimes(seen.begin() + 28, seen.begin() + 31);
        EXPECT_EQ(odbc3 ? (std::vector<talvo_int16>{91, 92, 93}) : (std::vector<talvo_int16>{9, 10, 11}), dateTimes);
    }
}

TEST_F(DSIExtTypeInfoMetadataSourceTest, AnswersOfTheSubclass)
{
    TypeInfoReader reader(m_statement.m_engineConnection);
    {
        // Two rows for INTEGER, the second with the record as the first call left it.
        int calls = 0;
        // Types other than INTEGER get 0, so only the two INTEGER rows reach the reader.
        ScriptedTypeInfoSource source(true, [&](SqlTypeInfo& io_info) {
            if (SQL_INTEGER != io_info.m_dataType)
            {
                return 0;
            }
            // The counter goes up here, before the return below tests it. The first call writes
            // INT1, raises the size from 10 to 11 and answers 2; the second writes INT2, raises 11
            // to 12 and answers 1, which ends the type.
            io_info.m_typeName = Talvo::Support::talvo_wstring(std::string("INT") + std::to_string(++calls));
            io_info.m_columnSize += 1;
            return (1 == calls) ? 2 : 1;
        });
        EXPECT_EQ((std::vector<std::string>{"INT1|4|11", "INT2|4|12"}), reader.Rows(source));
        // Closed or at the end, it stays at the end.
        source.CloseCursor();
        EXPECT_FALSE(source.Move(DSI_DIR_NEXT, 0));
    }
    {
        // With every type left out, the first move runs through the whole list and reports the
        // end.
        ScriptedTypeInfoSource source(true, [](SqlTypeInfo&) { return 0; });
        EXPECT_TRUE(reader.Rows(source).empty());
    }
    {
        // Closing before the first move changes nothing: the walk starts at the beginning.
        ScriptedTypeInfoSource source(true, [](SqlTypeInfo& io_info) { return (SQL_CHAR == io_info.m_dataType) ? 1 : 0; });
        source.CloseCursor();
        EXPECT_EQ((std::vector<std::string>{"CHAR|1|255"}), reader.Rows(source));
    }
    {
        // User data types follow, and the base cannot fill them.
        ScriptedTypeInfoSource source(true, [](SqlTypeInfo&) { return 0; });
        // The built-in types all answer 0, so the first move gets as far as this entry and fails
        // there.
        source.m_userDataTypes.push_back(7);
        // Calling rfind with position 0 gives 0 only when the text starts with the prefix, so the
        // rest of the message is left open.
        EXPECT_EQ(0u, ErrorOf([&] { source.Move(DSI_DIR_NEXT, 0); }).rfind("HY000|", 0));
    }
    ScriptedTypeInfoSource source(true, [](SqlTypeInfo&) { return 1; });
    SqlTypeInfo info;
    EXPECT_EQ(0u, ErrorOf([&] { source.InitializeSqlType(0, info); }).rfind("HY000|4|InvalidArgument|", 0));
    // The refused direction does not spoil the source: the forward move after it still finds a
    // row.
    EXPECT_EQ("HY000|2|ResultSetTraverseDirNotSupported|0", ErrorOf([&] { source.Move(DSI_DIR_FIRST, 0); }));
    // A row has to be current before the cell is asked for, so that the error below is about the
    // column and not the position.
    ASSERT_TRUE(source.Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ("HY000|2|InvalidColumnNum|0", ErrorOf([&] { reader.Cell(source, DSI_CATALOG_NAME_COLUMN_TAG, SQL_WVARCHAR); }));
}
}
