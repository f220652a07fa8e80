// SQLGetTypeInfo rows of the driver: the server's version level, Unicode SQL character types and
// the application's ODBC version choose the rows and their codes.

#include "Fenro/DataEngine/FenroTypeInfoMetadataSource.h"

#include "Fenro/Utils/FenroSettings.h"
#include "SQLEngine/Metadata/CatalogSourceTestSupport.h"
#include "SQLEngine/Metadata/TypeInfoTestSupport.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <algorithm>

// The file's own names, apart from the other test files of its unity batch.
namespace FenroTypeInfoMetadataSourceTestScope
{

namespace
{
using namespace TalvoTest;
using namespace Talvo::DSI;

// Runs the driver's type-info source over hand-set settings and compares the rows it yields,
// flattened to text, with literal expectations. The first test walks a table of server levels,
// flags and ODBC versions and compares whole row lists; the second looks up a few rows with their
// literal prefix and suffix. Both take the same path: the settings are filled first, the source is
// built over them, and a reader on the fixture's statement connection turns the source into
// strings. The fixture's three locks outlive the settings, which are local to the tests and
// receive the locks' addresses.
class FenroTypeInfoMetadataSourceTest : public CatalogSourceTest
{
protected:
    Talvo::Support::CriticalSection m_a;
    Talvo::Support::CriticalSection m_b;
    Talvo::Support::CriticalSection m_c;
};

TEST_F(FenroTypeInfoMetadataSourceTest, RowsByVersionLevelUnicodeTypesAndODBCVersion)
{
    struct Case
    {
        const char* m_name;
        // The rows grow with this level: 0 has no DECIMAL, TIMESTAMP or BINARY, 2 adds those
        // three, and 4 adds DATE, CHAR and VARCHAR.
        talvo_int32 m_level;
        // Brings the VOID row. Its USER_DATA_TYPE is 0 at level 0 but 1 at level 4, and its
        // CREATE_PARAMS is an empty text, not NULL.
        bool m_sparkProtocol;
        // Adds TIMESTAMP_NTZ at level 4. A level 0 case sets it too and expects no such row, so
        // the flag alone is not enough.
        bool m_timestampNtz;
        // Turns CHAR from 1 into -8 and VARCHAR and STRING from 12 into -9, and moves CHAR from
        // the head of the list to just before VARCHAR.
        bool m_unicode;
        // Picks the date and time codes: 91 and 93 for ODBC 3, 9 and 11 for ODBC 2.
        bool m_odbc3;
        std::vector<std::string> m_rows;
    };
    // TYPE_NAME|DATA_TYPE|COLUMN_SIZE|USER_DATA_TYPE|CREATE_PARAMS|CASE_SENSITIVE|NULLABLE
    const std::vector<Case> cases = {
        {"oldest server", 0, false, false, false, true,
         {"BIGINT|-5|19|0|<NULL>|0|1", "BOOLEAN|-7|1|0|<NULL>|0|1", "DOUBLE|8|53|0|<NULL>|0|1", "INT|4|10|0|<NULL>|0|1",
          "FLOAT|7|24|0|<NULL>|0|1", "SMALLINT|5|5|0|<NULL>|0|1", "TINYINT|-6|3|0|<NULL>|0|1",
          "STRING|12|300|0|<NULL>|1|1"}},
        {"oldest server speaking a Spark protocol", 0, true, true, false, true,
         {"BIGINT|-5|19|0|<NULL>|0|1", "BOOLEAN|-7|1|0|<NULL>|0|1", "DOUBLE|8|53|0|<NULL>|0|1", "INT|4|10|0|<NULL>|0|1",
          "FLOAT|7|24|0|<NULL>|0|1", "SMALLINT|5|5|0|<NULL>|0|1", "TINYINT|-6|3|0|<NULL>|0|1", "VOID|12|0|0||0|1",
          "STRING|12|300|0|<NULL>|1|1"}},
        {"level 2", 2, false, false, false, true,
         {"BIGINT|-5|19|0|<NULL>|0|1", "BOOLEAN|-7|1|0|<NULL>|0|1",
          "DECIMAL|3|38|0|precision,scale|0|1", "DOUBLE|8|53|0|<NULL>|0|1", "INT|4|10|0|<NULL>|0|1",
          "FLOAT|7|24|0|<NULL>|0|1", "SMALLINT|5|5|0|<NULL>|0|1", "TINYINT|-6|3|0|<NULL>|0|1",
          "TIMESTAMP|93|26|0|<NULL>|0|1", "BINARY|-3|5000|0|<NULL>|0|1", "STRING|12|300|0|<NULL>|1|1"}},
        {"current server, ODBC 3", 4, true, true, false, true,
         {"CHAR|1|255|0|LENGTH|1|1", "BIGINT|-5|19|0|<NULL>|0|1",
          "BOOLEAN|-7|1|0|<NULL>|0|1", "DECIMAL|3|38|0|precision,scale|0|1", "DOUBLE|8|53|0|<NULL>|0|1",
          "INT|4|10|0|<NULL>|0|1", "FLOAT|7|24|0|<NULL>|0|1", "SMALLINT|5|5|0|<NULL>|0|1", "TINYINT|-6|3|0|<NULL>|0|1",
          "DATE|91|10|0|<NULL>|0|1", "TIMESTAMP_NTZ|93|26|0|<NULL>|0|1", "TIMESTAMP|93|26|0|<NULL>|0|1",
          "BINARY|-3|5000|0|<NULL>|0|1",
          "VARCHAR|12|300|1|max length|1|1", "VOID|12|0|1||0|1", "STRING|12|300|0|<NULL>|1|1"}},
        {"current server, ODBC 2, no TIMESTAMP_NTZ", 4, true, false, false, false,
         {"CHAR|1|255|0|LENGTH|1|1", "BIGINT|-5|19|0|<NULL>|0|1",
          "BOOLEAN|-7|1|0|<NULL>|0|1", "DECIMAL|3|38|0|precision,scale|0|1", "DOUBLE|8|53|0|<NULL>|0|1",
          "INT|4|10|0|<NULL>|0|1", "FLOAT|7|24|0|<NULL>|0|1", "SMALLINT|5|5|0|<NULL>|0|1", "TINYINT|-6|3|0|<NULL>|0|1",
          "DATE|9|10|0|<NULL>|0|1", "TIMESTAMP|11|26|0|<NULL>|0|1", "BINARY|-3|5000|0|<NULL>|0|1", "VARCHAR|12|300|1|max length|1|1",
          "VOID|12|0|1||0|1", "STRING|12|300|0|<NULL>|1|1"}},
        {"current server with Unicode SQL character types", 4, false, false, true, true,
         {"BIGINT|-5|19|0|<NULL>|0|1", "BOOLEAN|-7|1|0|<NULL>|0|1",
          "DECIMAL|3|38|0|precision,scale|0|1", "DOUBLE|8|53|0|<NULL>|0|1", "INT|4|10|0|<NULL>|0|1",
          "FLOAT|7|24|0|<NULL>|0|1", "SMALLINT|5|5|0|<NULL>|0|1", "TINYINT|-6|3|0|<NULL>|0|1",
          "DATE|91|10|0|<NULL>|0|1", "TIMESTAMP|93|26|0|<NULL>|0|1", "BINARY|-3|5000|0|<NULL>|0|1", "CHAR|-8|255|0|LENGTH|1|1",
          "VARCHAR|-9|300|1|max length|1|1", "STRING|-9|300|0|<NULL>|1|1"}},
    };
    for (const Case& c : cases)
    {
        Talvo::Fenro::FenroSettings settings(&m_a, &m_b, &m_c);
        settings.m_hiveTypeLevel = c.m_level;
        settings.m_isExtendedProtocolServer = c.m_sparkProtocol;
        settings.m_isTimestampNtzSupported = c.m_timestampNtz;
        settings.m_useUnicodeSqlCharacterTypes = c.m_unicode;
        // These two lengths come back as COLUMN_SIZE: 300 for STRING and VARCHAR, 5000 for BINARY.
        // CHAR keeps 255 whatever is set here.
        settings.m_defaultStringColumnLength = 300;
        settings.m_binaryColumnLength = 5000;
        RecordingLogger log;
        Restrictions restrictions;
        Talvo::Fenro::FenroTypeInfoMetadataSource source(restrictions, log, settings, c.m_odbc3);
        TypeInfoReader reader(m_statement.m_engineConnection);
        // A row starts with name, code and size, then the requested columns in the order of this
        // list, so reordering the tags means reordering the fields of the expected strings. The
        // lists are compared whole: an extra, absent or moved row fails the case.
        EXPECT_EQ(c.m_rows, reader.Rows(source, {{DSI_USER_DATA_TYPE_COLUMN_TAG, SQL_SMALLINT},
                                                 {DSI_CREATE_PARAMS_COLUMN_TAG, SQL_WVARCHAR},
                                                 {DSI_CASE_SENSITIVE_COLUMN_TAG, SQL_SMALLINT},
                                                 {DSI_NULLABLE_COLUMN_TAG, SQL_SMALLINT}}))
            << c.m_name;
    }
}

TEST_F(FenroTypeInfoMetadataSourceTest, LiteralsInTheServersForm)
{
    // Spark reads 0x4142 as a name: its binary literal is X'4142'.
    Talvo::Fenro::FenroSettings settings(&m_a, &m_b, &m_c);
    settings.m_hiveTypeLevel = 4;
    settings.m_defaultStringColumnLength = 300;
    settings.m_binaryColumnLength = 5000;
    RecordingLogger log;
    Restrictions restrictions;
    Talvo::Fenro::FenroTypeInfoMetadataSource source(restrictions, log, settings, true);
    TypeInfoReader reader(m_statement.m_engineConnection);
    const std::vector<std::string> rows = reader.Rows(
        source, {{DSI_LITERAL_PREFIX_COLUMN_TAG, SQL_WVARCHAR}, {DSI_LITERAL_SUFFIX_COLUMN_TAG, SQL_WVARCHAR}});
    // The last two fields are prefix and suffix, so the BINARY row ends in X' and a lone quote,
    // which together wrap the digits as X'4142'.
    const std::vector<std::string> expected = {"BINARY|-3|5000|X'|'", "DATE|91|10|'|'", "STRING|12|300|'|'"};
    for (const std::string& row : expected)
    {
        // Looks for presence only, so other rows and their order do not matter here.
        EXPECT_NE(rows.end(), std::find(rows.begin(), rows.end(), row)) << row;
    }
}
}
}  // namespace FenroTypeInfoMetadataSourceTestScope
