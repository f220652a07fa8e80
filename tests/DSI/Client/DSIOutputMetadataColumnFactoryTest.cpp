/*
 * Checks which columns a catalog result has for each kind of catalog function, and their names,
 * types, sizes and nullability. The factory appends raw column pointers to a vector; the fixture
 * moves them into an owning vector and renders them as short texts that are compared with expected
 * lists. Names depend on the ODBC version, the client API and OLE DB mode, while sizes come from
 * connection limits through a helper the caller may replace. Since each column must have exactly
 * one owner, the tests hand a filled vector over once. The last test swaps type and column
 * metadata after the columns are built.
 */
#include "DSI/Client/DSIOutputMetadataColumnFactory.h"

#include "DSI/Client/CatalogColumnTestSupport.h"
#include "DSI/Client/CatalogFunctionHelper.h"
#include "DSI/Client/ColumnTestSupport.h"
#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSIOutputMetadataColumn.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/PlatformAbstraction/AutoVector.h"

#include <gtest/gtest.h>

// The file's own names, apart from the other test files of its unity batch.
namespace DSIOutputMetadataColumnFactoryTestScope
{

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;
using TalvoTest::Narrow;

namespace
{
    /// "NAME T[u][?] [length] [*]": T the type (W wide varchar, C wide char, I integer, S
    /// smallint, T timestamp, B bit, G guid), u an unsigned integer type, ? nullable, the length of character
    /// columns, * a column that is NULL in every row.
    std::string Describe(const DSIOutputMetadataColumn& in_column)
    {
        // The parts are appended in a fixed order, so the expected texts must follow it: name,
        // type letter, "u", "?", length, "*". "TABLE_SCHEM W? 65 *" is a nullable wide varchar of
        // length 65 that is NULL in each row.
        talvo_wstring name;
        in_column.GetName(name);
        const SqlTypeMetadata& type = *in_column.GetMetadata();
        std::string text = Narrow(name) + " ";
        // A type without a letter is written as its number, so an unexpected type stays visible in
        // the failure text.
        switch (type.GetSqlType())
        {
            case -9: text += "W"; break;
            case -8: text += "C"; break;
            case 4: text += "I"; break;
            case 5: text += "S"; break;
            case 93: text += "T"; break;
            case -7: text += "B"; break;
            case -11: text += "G"; break;
            default: text += std::to_string(type.GetSqlType());
        }
        // Only the integer types carry a sign of their own.
        if (((4 == type.GetSqlType()) || (5 == type.GetSqlType())) && type.IsUnsigned())
        {
            text += "u";
        }
        // Only DSI_NULLABLE earns the mark; any other nullability value reads like a column that
        // is not nullable.
        if (DSI_NULLABLE == in_column.IsNullable())
        {
            text += "?";
        }
        // The length is shown for the two wide character types alone, so sizes of other columns
        // are not compared by these texts.
        if ((-9 == type.GetSqlType()) || (-8 == type.GetSqlType()))
        {
            text += " " + std::to_string(type.GetColumnSize());
        }
        if (DSI_DERIVED_NULL == in_column.m_derivedColumnID)
        {
            text += " *";
        }
        return text;
    }

    // Shared ground for the column tests: a statement whose connection has known limits, and an
    // owner for the columns built from it.
    class CatalogColumnsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Each limit differs, so a column sized by the wrong one shows.
            ColumnsTestConnection& connection = m_statement.m_connection;
            connection.SetLimit(DSI_CONN_MAX_CATALOG_NAME_LEN, 64);
            connection.SetLimit(DSI_CONN_MAX_SCHEMA_NAME_LEN, 65);
            connection.SetLimit(DSI_CONN_MAX_TABLE_NAME_LEN, 66);
            // Also sizes FUNCTION_NAME and SPECIFIC_NAME, not just the procedure names.
            connection.SetLimit(DSI_CONN_MAX_PROCEDURE_NAME_LEN, 67);
            // Reaches beyond column names: PK_NAME, FK_NAME, INDEX_NAME, FILTER_CONDITION and
            // ATTR_NAME are expected with 68 as well.
            connection.SetLimit(DSI_CONN_MAX_COLUMN_NAME_LEN, 68);
            // Shows in GRANTOR and GRANTEE, and in the SCHEMA_OWNER column of the OLE DB schema
            // list.
            connection.SetLimit(DSI_CONN_MAX_USER_NAME_LEN, 69);
            // Shows in INDEX_QUALIFIER of the statistics list, expected as "W? 70".
            connection.SetLimit(DSI_CONN_MAX_IDENTIFIER_LEN, 70);
        }

        /// Builds the kind's columns into m_columns (which owns them) and describes them.
        std::vector<std::string> Build(DSIMetadataTableID in_kind, bool in_isOLEDB = false, bool in_isODBC3 = true)
        {
            // Deletes the columns of the previous call, so pointers taken from m_columns earlier
            // are no longer valid after this.
            m_columns.clear();
            std::vector<DSIOutputMetadataColumn*> columns;
            try
            {
                DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
                    &m_statement, in_kind, in_isOLEDB, in_isODBC3, columns);
            }
            catch (...)
            {
                // The factory may throw with some columns already appended. They are given an
                // owner first, then the error goes on to the test.
                Own(columns);
                throw;
            }
            Own(columns);
            std::vector<std::string> described;
            for (const DSIOutputMetadataColumn* column : m_columns)
            {
                described.push_back(Describe(*column));
            }
            return described;
        }

        // Runs Build for its effect on m_columns and drops the descriptions, for tests that
        // compare names alone. The columns stay available in m_columns afterwards.
        std::vector<std::string> Names(DSIMetadataTableID in_kind, bool in_isOLEDB, bool in_isODBC3)
        {
            Build(in_kind, in_isOLEDB, in_isODBC3);
            std::vector<std::string> names;
            for (const DSIOutputMetadataColumn* column : m_columns)
            {
                talvo_wstring name;
                column->GetName(name);
                names.push_back(Narrow(name));
            }
            return names;
        }

        // Makes m_columns the owner but leaves the pointers in io_columns, where they can still be
        // read. Calling it twice with the same pointers would delete the columns twice.
        void Own(std::vector<DSIOutputMetadataColumn*>& io_columns)
        {
            for (DSIOutputMetadataColumn* column : io_columns)
            {
                m_columns.push_back(column);
            }
        }

        // Declared before m_columns, so it is destroyed after it and the columns go while their
        // statement and connection still exist.
        ColumnsTestStatement m_statement;
        AutoVector<DSIOutputMetadataColumn> m_columns;
    };

    // The expected columns of one kind, in result order and in the form Describe writes.
    struct GoldenList
    {
        DSIMetadataTableID kind;
        std::vector<std::string> columns;
    };

    // The 32 of TABLE_TYPE and the 254 of REMARKS match none of the limits set in SetUp; they do
    // not follow the connection.
    const std::vector<std::string> TABLES_COLUMNS = {
        "TABLE_CAT W? 64", "TABLE_SCHEM W? 65", "TABLE_NAME W? 66", "TABLE_TYPE W? 32", "REMARKS W? 254"};

    // The catalogs-only, schemas-only, table-types-only and catalog-schema kinds keep the five
    // columns of the tables result and mark the unused ones with "*". Nullability belongs to the
    // kind, not to the column name: TABLE_NAME is "W? 66" for tables but "W 66" for primary keys.
    const GoldenList ODBC3_LISTS[] = {
        {DSI_MT_TABLES, TABLES_COLUMNS},
        {DSI_MT_CATALOGS_ONLY, {"TABLE_CAT W? 64", "TABLE_SCHEM W? 65 *", "TABLE_NAME W? 66 *", "TABLE_TYPE W? 32 *", "REMARKS W? 254 *"}},
        {DSI_MT_SCHEMAS_ONLY, {"TABLE_CAT W? 64 *", "TABLE_SCHEM W? 65", "TABLE_NAME W? 66 *", "TABLE_TYPE W? 32 *", "REMARKS W? 254 *"}},
        {DSI_MT_TABLE_TYPES_ONLY, {"TABLE_CAT W? 64 *", "TABLE_SCHEM W? 65 *", "TABLE_NAME W? 66 *", "TABLE_TYPE W? 32", "REMARKS W? 254 *"}},
        {DSI_MT_TABLE_PRIVILEGES,
         {"TABLE_CAT W? 64", "TABLE_SCHEM W? 65", "TABLE_NAME W? 66", "GRANTOR W? 69", "GRANTEE W 69", "PRIVILEGE W 32",
          "IS_GRANTABLE W? 3"}},
        {DSI_MT_COLUMNS,
         {"TABLE_CAT W? 64", "TABLE_SCHEM W? 65", "TABLE_NAME W? 66", "COLUMN_NAME W 68", "DATA_TYPE S", "TYPE_NAME W 128",
          "COLUMN_SIZE I?", "BUFFER_LENGTH I?", "DECIMAL_DIGITS S?", "NUM_PREC_RADIX I?", "NULLABLE S", "REMARKS W? 254",
          "COLUMN_DEF W? 4000", "SQL_DATA_TYPE S", "SQL_DATETIME_SUB S?", "CHAR_OCTET_LENGTH I?", "ORDINAL_POSITION I",
          "IS_NULLABLE W? 254", "USER_DATA_TYPE Su"}},
        {DSI_MT_COLUMN_PRIVILEGES,
         {"TABLE_CAT W? 64", "TABLE_SCHEM W? 65", "TABLE_NAME W? 66", "COLUMN_NAME W 68", "GRANTOR W? 69", "GRANTEE W 69",
          "PRIVILEGE W 32", "IS_GRANTABLE W? 3"}},
        {DSI_MT_FOREIGN_KEYS,
         {"PKTABLE_CAT W? 64", "PKTABLE_SCHEM W? 65", "PKTABLE_NAME W 66", "PKCOLUMN_NAME W 68", "FKTABLE_CAT W? 64",
          "FKTABLE_SCHEM W? 65", "FKTABLE_NAME W 66", "FKCOLUMN_NAME W 68", "KEY_SEQ S", "UPDATE_RULE S?", "DELETE_RULE S?",
          "FK_NAME W? 68", "PK_NAME W? 68", "DEFERRABILITY S?"}},
        {DSI_MT_PRIMARY_KEYS,
         {"TABLE_CAT W? 64", "TABLE_SCHEM W? 65", "TABLE_NAME W 66", "COLUMN_NAME W 68", "KEY_SEQ S", "PK_NAME W? 68"}},
        {DSI_MT_SPECIAL_COLUMNS,
         {"SCOPE S?", "COLUMN_NAME W 68", "DATA_TYPE S", "TYPE_NAME W 128", "COLUMN_SIZE I?", "BUFFER_LENGTH I?",
          "DECIMAL_DIGITS S?", "PSEUDO_COLUMN S?"}},
        {DSI_MT_STATISTICS,
         {"TABLE_CAT W? 64", "TABLE_SCHEM W? 65", "TABLE_NAME W? 66", "NON_UNIQUE S?", "INDEX_QUALIFIER W? 70",
          "INDEX_NAME W? 68", "TYPE S", "ORDINAL_POSITION I", "COLUMN_NAME W 68", "ASC_OR_DESC C? 1", "CARDINALITY I?",
          "PAGES I?", "FILTER_CONDITION W? 68"}},
        {DSI_MT_PROCEDURES,
         {"PROCEDURE_CAT W? 64", "PROCEDURE_SCHEM W? 65", "PROCEDURE_NAME W 67", "NUM_INPUT_PARAMS I?",
          "NUM_OUTPUT_PARAMS I?", "NUM_RESULT_SETS I?", "REMARKS W? 254", "PROCEDURE_TYPE S?"}},
        {DSI_MT_PROCEDURE_COLUMNS,
         {"PROCEDURE_CAT W? 64", "PROCEDURE_SCHEM W? 65", "PROCEDURE_NAME W 67", "COLUMN_NAME W 68", "COLUMN_TYPE S",
          "DATA_TYPE S", "TYPE_NAME W 128", "COLUMN_SIZE I?", "BUFFER_LENGTH I?", "DECIMAL_DIGITS S?", "NUM_PREC_RADIX I?",
          "NULLABLE S", "REMARKS W? 254", "COLUMN_DEF W? 4000", "SQL_DATA_TYPE S", "SQL_DATETIME_SUB S?",
          "CHAR_OCTET_LENGTH I?", "ORDINAL_POSITION I", "IS_NULLABLE W? 254", "IS RESULT SET COLUMN Su",
          "USER_DATA_TYPE Su"}},
        {DSI_MT_TYPE_INFO,
         {"TYPE_NAME W 128", "DATA_TYPE S", "COLUMN_SIZE I?", "LITERAL_PREFIX W? 32", "LITERAL_SUFFIX W? 32",
          "CREATE_PARAMS W? 32", "NULLABLE S", "CASE_SENSITIVE S", "SEARCHABLE S", "UNSIGNED_ATTRIBUTE S?",
          "FIXED_PREC_SCALE S", "AUTO_UNIQUE_VALUE S?", "LOCAL_TYPE_NAME W? 128", "MINIMUM_SCALE S?", "MAXIMUM_SCALE S?",
          "SQL_DATA_TYPE S", "SQL_DATETIME_SUB S?", "NUM_PREC_RADIX I?", "INTERVAL_PRECISION S?", "USER_DATA_TYPE Su"}},
        {DSI_MT_CATALOG_SCHEMA_ONLY,
         {"TABLE_CAT W? 64", "TABLE_SCHEM W? 65", "TABLE_NAME W? 66 *", "TABLE_TYPE W? 32 *", "REMARKS W? 254 *"}},
        {DSI_MT_FUNCTIONS,
         {"FUNCTION_CAT W? 64", "FUNCTION_SCHEM W? 65", "FUNCTION_NAME W 67", "REMARKS W? 254", "PROCEDURE_TYPE S?",
          "SPECIFIC_NAME W? 67"}},
        {DSI_MT_FUNCTION_COLUMNS,
         {"FUNCTION_CAT W? 64", "FUNCTION_SCHEM W? 65", "FUNCTION_NAME W 67", "COLUMN_NAME W 68", "COLUMN_TYPE S",
          "DATA_TYPE S", "PRECISION I?", "BUFFER_LENGTH I?", "SCALE S?", "RADIX I?", "NULLABLE S", "REMARKS W? 254",
          "CHAR_OCTET_LENGTH I?", "ORDINAL_POSITION I", "IS_NULLABLE W? 254", "SPECIFIC_NAME W? 67", "USER_DATA_TYPE Su"}},
        {DSI_MT_PSEUDO_COLUMNS,
         {"TABLE_CAT W? 64", "TABLE_SCHEM W? 65", "TABLE_NAME W? 66", "COLUMN_NAME W 68", "DATA_TYPE S", "COLUMN_SIZE I?",
          "DECIMAL_DIGITS S?", "NUM_PREC_RADIX I?", "COLUMN_USAGE W 254", "REMARKS W? 254", "CHAR_OCTET_LENGTH I?",
          "IS_NULLABLE W? 254"}},
        {DSI_MT_ATTRIBUTES,
         {"TYPE_CAT W? 64", "TYPE_SCHEM W? 65", "TYPE_NAME W? 128", "ATTR_NAME W? 68", "DATA_TYPE I", "ATTR_TYPE_NAME W? 128",
          "ATTR_SIZE I?", "DECIMAL_DIGITS S?", "NUM_PREC_RADIX I?", "NULLABLE S", "REMARKS W? 254", "ATTR_DEF W? 4000",
          "SQL_DATA_TYPE S", "SQL_DATETIME_SUB S?", "CHAR_OCTET_LENGTH I?", "ORDINAL_POSITION I", "IS_NULLABLE W? 254",
          "SCOPE_CATALOG W? 64", "SCOPE_SCHEMA W? 65", "SCOPE_TABLE W? 66", "SOURCE_DATA_TYPE S?"}},
        {DSI_MT_SUPERTABLES, {"TABLE_CAT W? 64", "TABLE_SCHEM W? 65", "TABLE_NAME W? 66", "SUPERTABLE_NAME W 66"}},
        {DSI_MT_SUPERTYPES,
         {"TYPE_CAT W? 64", "TYPE_SCHEM W? 65", "TYPE_NAME W? 128", "SUPERTYPE_CAT W? 64", "SUPERTYPE_SCHEM W? 65",
          "SUPERTYPE_NAME W? 128"}},
        {DSI_MT_UDTS,
         {"TYPE_CAT W? 64", "TYPE_SCHEM W? 65", "TYPE_NAME W? 128", "CLASS_NAME W? 128", "DATA_TYPE I", "REMARKS W? 254",
          "BASE_TYPE Su"}},
    };
}

TEST_F(CatalogColumnsTest, OdbcThreeListsOfEveryKind)
{
    // Fails when a kind is added without an expected list. The array has 22 entries, so
    // DSI_MT_LAST must be 21. It compares counts only and would not notice a kind listed twice.
    ASSERT_EQ(static_cast<size_t>(DSI_MT_LAST) + 1, sizeof(ODBC3_LISTS) / sizeof(ODBC3_LISTS[0]));
    for (const GoldenList& golden : ODBC3_LISTS)
    {
        SCOPED_TRACE(golden.kind);
        // Build's defaults apply here: not OLE DB, and ODBC 3 names.
        EXPECT_EQ(golden.columns, Build(golden.kind));
    }
}

// ODBC 2 changes names, not positions: in the columns result COLUMN_SIZE, BUFFER_LENGTH,
// DECIMAL_DIGITS and NUM_PREC_RADIX become PRECISION, LENGTH, SCALE and RADIX in the same places.
TEST_F(CatalogColumnsTest, OdbcTwoNames)
{
    struct Case
    {
        DSIMetadataTableID kind;
        std::vector<std::string> names;
    };
    // A new name can depend on the kind as well as on the column. ORDINAL_POSITION keeps its name
    // in the columns result but is SEQ_IN_INDEX in statistics, and FIXED_PREC_SCALE becomes MONEY
    // in type information.
    const Case cases[] = {
        {DSI_MT_TABLES, {"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "TABLE_TYPE", "REMARKS"}},
        {DSI_MT_COLUMNS,
         {"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE", "TYPE_NAME", "PRECISION", "LENGTH",
          "SCALE", "RADIX", "NULLABLE", "REMARKS", "COLUMN_DEF", "SQL_DATA_TYPE", "SQL_DATETIME_SUB", "CHAR_OCTET_LENGTH",
          "ORDINAL_POSITION", "IS_NULLABLE", "USER_DATA_TYPE"}},
        {DSI_MT_STATISTICS,
         {"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "NON_UNIQUE", "INDEX_QUALIFIER", "INDEX_NAME", "TYPE",
          "SEQ_IN_INDEX", "COLUMN_NAME", "COLLATION", "CARDINALITY", "PAGES", "FILTER_CONDITION"}},
        {DSI_MT_TYPE_INFO,
         {"TYPE_NAME", "DATA_TYPE", "PRECISION", "LITERAL_PREFIX", "LITERAL_SUFFIX", "CREATE_PARAMS", "NULLABLE",
          "CASE_SENSITIVE", "SEARCHABLE", "UNSIGNED_ATTRIBUTE", "MONEY", "AUTO_INCREMENT", "LOCAL_TYPE_NAME",
          "MINIMUM_SCALE", "MAXIMUM_SCALE", "SQL_DATA_TYPE", "SQL_DATETIME_SUB", "RADIX", "INTERVAL_PRECISION",
          "USER_DATA_TYPE"}},
        {DSI_MT_FOREIGN_KEYS,
         {"PKTABLE_QUALIFIER", "PKTABLE_OWNER", "PKTABLE_NAME", "PKCOLUMN_NAME", "FKTABLE_QUALIFIER", "FKTABLE_OWNER",
          "FKTABLE_NAME", "FKCOLUMN_NAME", "KEY_SEQ", "UPDATE_RULE", "DELETE_RULE", "FK_NAME", "PK_NAME", "DEFERRABILITY"}},
        {DSI_MT_PRIMARY_KEYS, {"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "COLUMN_NAME", "KEY_SEQ", "PK_NAME"}},
        {DSI_MT_PROCEDURES,
         {"PROCEDURE_QUALIFIER", "PROCEDURE_OWNER", "PROCEDURE_NAME", "NUM_INPUT_PARAMS", "NUM_OUTPUT_PARAMS",
          "NUM_RESULT_SETS", "REMARKS", "PROCEDURE_TYPE"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.names, Names(c.kind, false, false));
    }
}

TEST_F(CatalogColumnsTest, JdbcClientsGetTwoTypeInfoNames)
{
    // Selects the JDBC client API. It must be set before the columns are built, because the names
    // are fixed at that time.
    m_statement.m_connection.m_environment.SetApi(1);
    const std::vector<std::string> names = Names(DSI_MT_TYPE_INFO, false, true);
    // Must be an ASSERT, since the lines below index into the list up to 17.
    ASSERT_EQ(20u, names.size());
    EXPECT_EQ("PRECISION", names[2]);
    // Stays as in ODBC 3, where ODBC 2 would say MONEY. Only positions 2 and 11 differ from the
    // ODBC 3 list.
    EXPECT_EQ("FIXED_PREC_SCALE", names[10]);
    EXPECT_EQ("AUTO_INCREMENT", names[11]);
    EXPECT_EQ("NUM_PREC_RADIX", names[17]);

    // Only the type information result renames COLUMN_SIZE for JDBC.
    EXPECT_EQ("COLUMN_SIZE", Names(DSI_MT_COLUMNS, false, true)[6]);
}

TEST_F(CatalogColumnsTest, OledbListsAndNames)
{
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. OLE DB has its own longer tables list, with GUID, property id and date columns
    // that are NULL in each row.
    EXPECT_EQ((std::vector<std::string>{"TABLE_CATALOG W? 64", "TABLE_SCHEMA W? 65", "TABLE_NAME W? 66", "TABLE_TYPE W? 32",
                                        "TABLE_GUID G *", "DESCRIPTION W? 254", "TABLE_PROPID Iu *", "DATE_CREATED T? *",
                                        "DATE_MODIFIED T? *"}),
              Build(DSI_MT_TABLES, true));
    EXPECT_EQ((std::vector<std::string>{"CATALOG_NAME W? 64", "DESCRIPTION W? 254"}), Build(DSI_MT_CATALOGS_ONLY, true));
    // TABLE_CATALOG is marked as NULL here although it is a real column in the OLE DB tables list:
    // this kind fills in the schema name only.
    EXPECT_EQ((std::vector<std::string>{"TABLE_CATALOG W? 64 *", "TABLE_SCHEMA W? 65", "SCHEMA_OWNER W 69 *",
                                        "DEFAULT_CHARACTER_SET_CATALOG C 64 *", "DEFAULT_CHARACTER_SET_SCHEMA C 65 *",
                                        "DEFAULT_CHARACTER_SET_NAME C 128 *"}),
              Build(DSI_MT_SCHEMAS_ONLY, true));
    // A kind with one list uses it for OLE DB too, with the OLE DB names.
    EXPECT_EQ((std::vector<std::string>{"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE", "DESCRIPTION"}),
              Names(DSI_MT_TABLE_TYPES_ONLY, true, true));
    // Each key column gains a GUID and a property id column, ORDINAL stands where ODBC has
    // KEY_SEQ, and PK_NAME comes before FK_NAME, the reverse of the ODBC order.
    EXPECT_EQ((std::vector<std::string>{"PK_TABLE_CATALOG", "PK_TABLE_SCHEMA", "PK_TABLE_NAME", "PK_COLUMN_NAME",
                                        "PK_COLUMN_GUID", "PK_COLUMN_PROPID", "FK_TABLE_CATALOG", "FK_TABLE_SCHEMA",
                                        "FK_TABLE_NAME", "FK_COLUMN_NAME", "FK_COLUMN_GUID", "FK_COLUMN_PROPID", "ORDINAL",
                                        "UPDATE_RULE", "DELETE_RULE", "PK_NAME", "FK_NAME", "DEFERRABILITY"}),
              Names(DSI_MT_FOREIGN_KEYS, true, true));
    // Uses the schema columns under CATALOG_NAME and SCHEMA_NAME, whereas the schemas-only kind
    // calls the same two TABLE_CATALOG and TABLE_SCHEMA.
    EXPECT_EQ((std::vector<std::string>{"CATALOG_NAME", "SCHEMA_NAME", "SCHEMA_OWNER", "DEFAULT_CHARACTER_SET_CATALOG",
                                        "DEFAULT_CHARACTER_SET_SCHEMA", "DEFAULT_CHARACTER_SET_NAME"}),
              Names(DSI_MT_CATALOG_SCHEMA_ONLY, true, true));
    // Grantor and grantee lead this list; in the ODBC one they follow the table name.
    EXPECT_EQ((std::vector<std::string>{"GRANTOR", "GRANTEE", "TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME",
                                        "PRIVILEGE_TYPE", "IS_GRANTABLE"}),
              Names(DSI_MT_TABLE_PRIVILEGES, true, true));

    const std::vector<std::string> columns = Build(DSI_MT_COLUMNS, true);
    // Guards the indexing below, whose last position is 28.
    ASSERT_EQ(29u, columns.size());
    EXPECT_EQ("COLUMN_PROPID Iu *", columns[5]);
    EXPECT_EQ("COLUMN_DEFAULT W? 4000", columns[8]);
    // The maximum length in characters is an unsigned column that is NULL in each row; the length
    // in octets next to it is the one that carries a value.
    EXPECT_EQ("CHARACTER_MAXIMUM_LENGTH Iu? *", columns[13]);
    EXPECT_EQ("CHARACTER_OCTET_LENGTH I?", columns[14]);
    EXPECT_EQ("UNSIGNED_ATTRIBUTE S?", columns[28]);

    const std::vector<std::string> procedureColumns = Build(DSI_MT_PROCEDURE_COLUMNS, true);
    ASSERT_EQ(17u, procedureColumns.size());
    // A bit column in OLE DB, against a wide varchar of 254 for the ODBC column of the same name.
    EXPECT_EQ("IS_NULLABLE B?", procedureColumns[8]);

    const std::vector<std::string> typeInfo = Build(DSI_MT_TYPE_INFO, true);
    ASSERT_EQ(21u, typeInfo.size());
    EXPECT_EQ("TYPELIB C 128 *", typeInfo[16]);
    EXPECT_EQ("IS_FIXEDLENGTH B", typeInfo[20]);
    // For these three kinds just the number of columns is checked. Primary keys have 8 here
    // against 6 in ODBC, and column privileges 10 against 8.
    EXPECT_EQ(8u, Build(DSI_MT_PROCEDURES, true).size());
    EXPECT_EQ(8u, Build(DSI_MT_PRIMARY_KEYS, true).size());
    EXPECT_EQ(10u, Build(DSI_MT_COLUMN_PRIVILEGES, true).size());
}

TEST_F(CatalogColumnsTest, ColumnsCarryTheirTagsAndCatalogMetadata)
{
    Build(DSI_MT_ATTRIBUTES);
    // DATA_TYPE and ATTR_SIZE read the values of the standard tags; SOURCE_DATA_TYPE keeps its own.
    EXPECT_EQ(DSI_TYPE_CAT_COLUMN_TAG, m_columns[0]->m_columnTag);
    // Positions follow the attributes list above: 4 is DATA_TYPE, 6 is ATTR_SIZE and 20, the last,
    // is SOURCE_DATA_TYPE. Moving a column in that list moves these indexes too.
    EXPECT_EQ(DSI_DATA_TYPE_COLUMN_TAG, m_columns[4]->m_columnTag);
    EXPECT_EQ(DSI_COLUMN_SIZE_COLUMN_TAG, m_columns[6]->m_columnTag);
    EXPECT_EQ(DSI_SOURCE_DATA_TYPE_COLUMN_TAG, m_columns[20]->m_columnTag);
    EXPECT_EQ(DSI_DERIVED_NONE, m_columns[0]->m_derivedColumnID);

    // Replaces the attribute columns, so the ones checked above are gone from here on.
    Build(DSI_MT_TABLES);
    for (const DSIOutputMetadataColumn* column : m_columns)
    {
        talvo_wstring name;
        talvo_wstring label;
        column->GetName(name);
        SCOPED_TRACE(Narrow(name));
        column->GetLabel(label);
        // No separate label is given for catalog columns; the label repeats the name.
        EXPECT_TRUE(label == name);
        EXPECT_FALSE(column->IsUnnamed());
        EXPECT_EQ(0, column->GetSearchable());
        EXPECT_EQ(0, column->GetUpdatable());
        EXPECT_FALSE(column->IsCaseSensitive());
        EXPECT_FALSE(column->IsAutoUnique());
        EXPECT_TRUE(column->IsSortable());
        EXPECT_EQ(2, column->GetCollatingCoercibility());
        // Compares addresses, so the columns must share the one default collation object and not
        // merely an equal one.
        EXPECT_EQ(DSIColumnMetadata::GetDefaultCollation().Get(), column->GetCollation().Get());
        // The base column name is null, while the table name checked next needs only to have
        // length 0.
        EXPECT_TRUE(column->GetColumnMetadata()->m_baseColumnName.IsNull());
        EXPECT_EQ(0u, column->GetColumnMetadata()->m_tableName.GetLength());
        EXPECT_EQ(1, column->GetMetadata()->GetDataTypeVersion());
    }
}

// Two calls on one vector must add up, as callers may combine kinds.
TEST_F(CatalogColumnsTest, AppendsToWhatTheVectorHolds)
{
    std::vector<DSIOutputMetadataColumn*> columns;
    DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(&m_statement, DSI_MT_PRIMARY_KEYS, false, true, columns);
    DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(&m_statement, DSI_MT_TABLE_TYPES_ONLY, false, true, columns);
    // Called once after both builds, because handing over after each would give the first six
    // columns two deletions.
    Own(columns);
    // Six primary key columns plus five table-type columns; the second group therefore starts at
    // index 6.
    ASSERT_EQ(11u, m_columns.size());
    EXPECT_EQ(DSI_PKTABLE_CAT_COLUMN_TAG, m_columns[0]->m_columnTag);
    EXPECT_EQ(DSI_CATALOG_NAME_COLUMN_TAG, m_columns[6]->m_columnTag);
}

TEST_F(CatalogColumnsTest, UnknownKindAppendsNothing)
{
    std::vector<DSIOutputMetadataColumn*> columns;
    DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(&m_statement, DSI_MT_PRIMARY_KEYS, false, true, columns);
    Own(columns);
    // 22 is the first number past the last kind and -1 lies before the first, so both ends of the
    // range are tried.
    for (talvo_int32 kind : {22, -1})
    {
        ExpectKeyedError<DSIException>(
            [&] {
                DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
                    &m_statement, static_cast<DSIMetadataTableID>(kind), false, true, columns);
            },
            DSI_ERROR, "InvalidMetadataTableID", {std::to_string(kind)});
        // The six primary key columns are still there and nothing was added. m_columns owns them;
        // this vector only refers to them.
        EXPECT_EQ(6u, columns.size());
    }
}

TEST_F(CatalogColumnsTest, UnlimitedNamesGetLength1024)
{
    // A limit of 0 means the connection sets no bound. The column still needs a length, and 1024
    // takes the place of the 64 from SetUp.
    m_statement.m_connection.SetLimit(DSI_CONN_MAX_CATALOG_NAME_LEN, 0);
    EXPECT_EQ("TABLE_CAT W? 1024", Build(DSI_MT_TABLES)[0]);
}

namespace
{
    /// A driver's helper: answers REMARKS itself, or gives no collation.
    class DriverHelper : public CatalogFunctionHelper
    {
    public:
        // in_giveNoCollation chooses the failing variant; with false, only the REMARKS size
        // differs from the base helper.
        DriverHelper(IConnection* in_connection, bool in_giveNoCollation) :
            CatalogFunctionHelper(in_connection),
            m_giveNoCollation(in_giveNoCollation)
        {
        }

        // Any tag other than REMARKS falls through to the base class, so the connection limits
        // still apply to those columns.
        talvo_uint16 GetColumnSize(DSIOutputMetadataColumnTag in_tag, DSIMetadataTableID in_kind) const override
        {
            return (DSI_REMARKS_COLUMN_TAG == in_tag) ? 512 : CatalogFunctionHelper::GetColumnSize(in_tag, in_kind);
        }

        // Fails for TABLE_NAME alone, the third column of the tables list, so that two columns are
        // already built when the error comes.
        SharedPtr<ICollation> GetStringCollation(DSIOutputMetadataColumnTag in_tag, DSIMetadataTableID in_kind) const override
        {
            if (m_giveNoCollation && (DSI_TABLE_NAME_COLUMN_TAG == in_tag))
            {
                return SharedPtr<ICollation>();
            }
            return CatalogFunctionHelper::GetStringCollation(in_tag, in_kind);
        }

    private:
        bool m_giveNoCollation;
    };
}

// The last argument replaces the helper the factory would otherwise use, which lets a driver set
// sizes and collations column by column.
TEST_F(CatalogColumnsTest, TheCallersHelperSizesAndCollatesTheColumns)
{
    std::vector<DSIOutputMetadataColumn*> columns;
    DriverHelper helper(&m_statement.m_connection, false);
    DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(&m_statement, DSI_MT_TABLES, false, true, columns, helper);
    Own(columns);
    // Index 4 is REMARKS, with the helper's 512 in place of the usual 254.
    EXPECT_EQ("REMARKS W? 512", Describe(*m_columns[4]));

    // A helper without a collation fails that column; those before it stay with the caller.
    DriverHelper broken(&m_statement.m_connection, true);
    // The old pointers already belong to m_columns. Without this, Own below would take them a
    // second time.
    columns.clear();
    try
    {
        DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(&m_statement, DSI_MT_TABLES, false, true, columns, broken);
        ADD_FAILURE() << "built a column without a collation";
    }
    catch (const InvalidArgumentException& e)
    {
        EXPECT_EQ("InvalidArgument", Narrow(e.GetMessageKeyOrText()));
    }
    // Runs after the error so that the columns built before it are still freed.
    Own(columns);
    // TABLE_CAT and TABLE_SCHEM were finished; TABLE_NAME failed and was not appended.
    EXPECT_EQ(2u, columns.size());
}

TEST(CatalogFunctionHelperTest, ColumnSizesByTag)
{
    ColumnsTestConnection connection;
    // Set to 0 to reach the 1024 fallback, which the table below expects for both the catalog name
    // and the scope catalog.
    connection.SetLimit(DSI_CONN_MAX_CATALOG_NAME_LEN, 0);
    connection.SetLimit(DSI_CONN_MAX_IDENTIFIER_LEN, 30);
    CatalogFunctionHelper helper(&connection);

    struct Case
    {
        // Kept as a plain integer so that it prints in the trace; it is cast to the tag type for
        // the call.
        talvo_int32 tag;
        talvo_uint16 size;
    };
    // Tags of numeric columns such as DATA_TYPE give 0, having no character length.
    // CHARACTER_MAXIMUM_LENGTH gives 128 even though its column is described as an integer above.
    // The schema limit is not set in this test, and 128 is expected for it.
    const Case cases[] = {
        {DSI_CATALOG_NAME_COLUMN_TAG, 1024}, {DSI_SCOPE_CATALOG_COLUMN_TAG, 1024}, {DSI_SCHEMA_NAME_COLUMN_TAG, 128},
        {DSI_INDEX_QUALIFIER_COLUMN_TAG, 30}, {DSI_ASC_OR_DESC_COLUMN_TAG, 1}, {DSI_IS_GRANTABLE_COLUMN_TAG, 3},
        {DSI_TABLE_TYPE_COLUMN_TAG, 32}, {DSI_REMARKS_COLUMN_TAG, 254}, {DSI_OLEDB_IS_NULLABLE_COLUMN_TAG, 254},
        {DSI_CHARACTER_MAXIMUM_LENGTH_COLUMN_TAG, 128}, {DSI_COLUMN_DEF_COLUMN_TAG, 4000}, {DSI_DATA_TYPE_COLUMN_TAG, 0},
        {DSI_SOURCE_DATA_TYPE_COLUMN_TAG, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(c.size, helper.GetColumnSize(static_cast<DSIOutputMetadataColumnTag>(c.tag), DSI_MT_TABLES));
    }

    // Tags that have no size are refused with an error and do not return 0, which would look like
    // a numeric column. The number of the tag must appear as the error's parameter.
    for (talvo_int32 tag : {51, 52, 67, 68, 69, 70, 74, 130, -1})
    {
        SCOPED_TRACE(tag);
        ExpectKeyedError<DSIException>(
            [&] { helper.GetColumnSize(static_cast<DSIOutputMetadataColumnTag>(tag), DSI_MT_COLUMNS); },
            DSI_ERROR, "InvalidColumnTag", {std::to_string(tag)});
    }

    EXPECT_EQ(DSIColumnMetadata::GetDefaultCollation().Get(),
              helper.GetStringCollation(DSI_TABLE_NAME_COLUMN_TAG, DSI_MT_TYPE_INFO).Get());
}

// Overrides come in two maps keyed by column tag, one for types and one for column metadata, and
// are applied to columns that already exist.
TEST_F(CatalogColumnsTest, OverridesReplaceOnlyTheMatchingColumns)
{
    std::vector<DSIOutputMetadataColumn*> columns;
    DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(&m_statement, DSI_MT_TABLES, false, true, columns);
    Own(columns);
    // Raw addresses, used only to tell whether a column still has the same objects. For the
    // overridden column the address recorded here must not be followed after the change.
    std::vector<SqlTypeMetadata*> typesBefore;
    std::vector<DSIColumnMetadata*> metadataBefore;
    for (const DSIOutputMetadataColumn* column : columns)
    {
        typesBefore.push_back(column->GetMetadata());
        metadataBefore.push_back(column->GetColumnMetadata());
    }

    // Nothing to apply: nothing changes.
    DSIOverriddenTypeMap types;
    DSIOverriddenColumnMap metadata;
    DSIOutputMetadataColumnFactory::ApplyOverriddenColumnMetadata(columns, types, metadata);
    EXPECT_EQ(typesBefore[2], columns[2]->GetMetadata());

    SqlTypeMetadataFactory& factory = m_statement.m_connection.GetSqlTypeMetadataFactory();
    // Type -10 differs from the -9 that TABLE_NAME is built with, so the replacement can be seen
    // in the type code.
    MapUtilities::InsertOrUpdate(types, DSI_TABLE_NAME_COLUMN_TAG, factory.CreateNewSqlTypeMetadata(-10));
    // A tag no column of the kind carries is discarded with the maps.
    MapUtilities::InsertOrUpdate(types, DSI_COLUMN_NAME_COLUMN_TAG, factory.CreateNewSqlTypeMetadata(4));
    AutoPtr<DSIColumnMetadata> renamed(new DSIColumnMetadata());
    renamed->m_name = talvo_wstring("TABLE_NAME_2");
    // The map takes over the metadata through the move, so renamed must not be used after this
    // line.
    MapUtilities::InsertOrUpdate(metadata, DSI_TABLE_NAME_COLUMN_TAG, std::move(renamed));

    DSIOutputMetadataColumnFactory::ApplyOverriddenColumnMetadata(columns, types, metadata);
    for (size_t i = 0; i < columns.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Index 2 is TABLE_NAME, the one column whose tag appears in the maps.
        if (2 == i)
        {
            EXPECT_EQ(-10, columns[i]->GetMetadata()->GetSqlType());
            talvo_wstring name;
            columns[i]->GetName(name);
            EXPECT_EQ("TABLE_NAME_2", Narrow(name));
        }
        else
        {
            // Checks identity, not equality: an untouched column must keep the very same objects,
            // not receive equal copies.
            EXPECT_EQ(typesBefore[i], columns[i]->GetMetadata());
            EXPECT_EQ(metadataBefore[i], columns[i]->GetColumnMetadata());
        }
    }
    // Applied entries leave their map. Of the two types one matched and went to its column, so the
    // COLUMN_NAME entry remains; the single metadata entry was used, so that map is empty.
    EXPECT_EQ(1u, types.size());
    EXPECT_TRUE(metadata.empty());
}
}  // namespace DSIOutputMetadataColumnFactoryTestScope
