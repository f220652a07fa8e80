/*
 * Turns a catalog result kind into the ordered columns a client sees, each carrying its type,
 * name, nullability, length and collation. Constant lists give the tags per kind, and g_kindLists
 * pairs an ODBC list with an OLE DB one and is indexed by the kind's number. The populate form
 * that takes a helper and no source does the work: it checks the kind, picks a list and builds one
 * column per entry. The other populate forms supply a helper, a source or both and end up in it.
 * Replacements from a metadata source are applied last, to finished columns, so the standard build
 * never depends on them.
 */
#include "DSI/Client/DSIOutputMetadataColumnFactory.h"

#include "DSI/Client/CatalogFunctionHelper.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIDerivedMetadataColumnID.h"
#include "DSI/Client/DSIMetadataSource.h"
#include "DSI/Client/DSIOutputMetadataColumn.h"
#include "DSI/Client/DSIOutputMetadataColumnInfo.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IEnvironment.h"
#include "DSI/Core/IStatement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <string>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    // Must stay exactly one below TYPE_WCHAR, because CreateStringColumn gets this code by
    // subtracting one from that one.
    constexpr talvo_int16 TYPE_WVARCHAR = -9;
    constexpr talvo_int16 TYPE_WCHAR = -8;
    // Compared with the environment's data-access API property; a match makes the JDBC naming
    // rules apply.
    constexpr talvo_int32 API_JDBC = 1;

    /// One column of a list: its tag and where its values come from.
    struct ColumnEntry
    {
        // Key for the size, collation, name and type lookups. The finished column may keep a
        // different tag, since it stores the m_outputTag of the info row.
        DSIOutputMetadataColumnTag m_tag;
        // Handed to the column unchanged. A metadata replacement swaps type and column metadata
        // only, so a column marked N stays marked N.
        DSIDerivedMetadataColumnID m_derived;
    };

    // No derivation: the values are read under the column's tag. The templates further down use V
    // and N as parameter names, which hide these two constants inside them.
    constexpr DSIDerivedMetadataColumnID V = DSI_DERIVED_NONE;
    // A column marked this way is still built in full, with name, type and nullability, so the
    // client sees the expected shape of the result.
    constexpr DSIDerivedMetadataColumnID N = DSI_DERIVED_NULL;

    // The lists, in output order. N marks columns that read NULL in every row.
    const ColumnEntry g_tablesODBC[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_TABLE_NAME_COLUMN_TAG, V}, {DSI_TABLE_TYPE_COLUMN_TAG, V}, {DSI_REMARKS_COLUMN_TAG, V}};
    // Nine columns against five for ODBC. The added ones are all N, and two of them stand on
    // either side of the remarks column, so positions after the table type differ between the two
    // lists.
    const ColumnEntry g_tablesOLEDB[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_TABLE_NAME_COLUMN_TAG, V}, {DSI_TABLE_TYPE_COLUMN_TAG, V}, {DSI_TABLE_GUID_COLUMN_TAG, N}, {DSI_REMARKS_COLUMN_TAG, V}, {DSI_PROPID_COLUMN_TAG, N}, {DSI_DATE_CREATED_COLUMN_TAG, N}, {DSI_DATE_MODIFIED_COLUMN_TAG, N}};
    // Keeps the five-column shape of g_tablesODBC and blanks all but the catalog name.
    const ColumnEntry g_catalogsOnlyODBC[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, N}, {DSI_TABLE_NAME_COLUMN_TAG, N}, {DSI_TABLE_TYPE_COLUMN_TAG, N}, {DSI_REMARKS_COLUMN_TAG, N}};
    // Unlike the ODBC list, this one drops the unused columns instead of marking them N.
    const ColumnEntry g_catalogsOnlyOLEDB[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_REMARKS_COLUMN_TAG, V}};
    const ColumnEntry g_schemaOnlyODBC[] = {{DSI_CATALOG_NAME_COLUMN_TAG, N}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_TABLE_NAME_COLUMN_TAG, N}, {DSI_TABLE_TYPE_COLUMN_TAG, N}, {DSI_REMARKS_COLUMN_TAG, N}};
    // Its columns after the schema name do not occur in the ODBC list, so the two forms share only
    // their first two positions.
    const ColumnEntry g_schemaOnlyOLEDB[] = {{DSI_CATALOG_NAME_COLUMN_TAG, N}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_OWNER_COLUMN_TAG, N}, {DSI_DEFAULT_CHARACTER_SET_CATALOG_COLUMN_TAG, N}, {DSI_DEFAULT_CHARACTER_SET_SCHEMA_COLUMN_TAG, N}, {DSI_DEFAULT_CHARACTER_SET_NAME_COLUMN_TAG, N}};
    // Serves OLE DB clients as well, since this kind has no OLE DB list of its own.
    const ColumnEntry g_tableTypeOnly[] = {{DSI_CATALOG_NAME_COLUMN_TAG, N}, {DSI_SCHEMA_NAME_COLUMN_TAG, N}, {DSI_TABLE_NAME_COLUMN_TAG, N}, {DSI_TABLE_TYPE_COLUMN_TAG, V}, {DSI_REMARKS_COLUMN_TAG, N}};
    const ColumnEntry g_tablePrivilegesODBC[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_TABLE_NAME_COLUMN_TAG, V}, {DSI_GRANTOR_COLUMN_TAG, V}, {DSI_GRANTEE_COLUMN_TAG, V}, {DSI_PRIVILEGE_COLUMN_TAG, V}, {DSI_IS_GRANTABLE_COLUMN_TAG, V}};
    // The same seven tags as the ODBC list, but grantor and grantee come first. Code that reads by
    // position must know which list was used.
    const ColumnEntry g_tablePrivilegesOLEDB[] = {{DSI_GRANTOR_COLUMN_TAG, V}, {DSI_GRANTEE_COLUMN_TAG, V}, {DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_TABLE_NAME_COLUMN_TAG, V}, {DSI_PRIVILEGE_COLUMN_TAG, V}, {DSI_IS_GRANTABLE_COLUMN_TAG, V}};
    const ColumnEntry g_columnsODBC[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_TABLE_NAME_COLUMN_TAG, V}, {DSI_COLUMN_NAME_COLUMN_TAG, V}, {DSI_DATA_TYPE_COLUMN_TAG, V}, {DSI_TYPE_NAME_COLUMN_TAG, V}, {DSI_COLUMN_SIZE_COLUMN_TAG, V}, {DSI_BUFFER_LENGTH_COLUMN_TAG, V}, {DSI_DECIMAL_DIGITS_COLUMN_TAG, V}, {DSI_NUM_PREC_RADIX_COLUMN_TAG, V}, {DSI_NULLABLE_COLUMN_TAG, V}, {DSI_REMARKS_COLUMN_TAG, V}, {DSI_COLUMN_DEF_COLUMN_TAG, V}, {DSI_SQL_DATA_TYPE_COLUMN_TAG, V}, {DSI_SQL_DATETIME_SUB_COLUMN_TAG, V}, {DSI_CHAR_OCTET_LENGTH_COLUMN_TAG, V}, {DSI_ORDINAL_POSITION_COLUMN_TAG, V}, {DSI_IS_NULLABLE_COLUMN_TAG, V}, {DSI_USER_DATA_TYPE_COLUMN_TAG, V}};
    // Of these 29 columns 18 are N. The ordinal position moves ahead of the data type here, so
    // this is not the ODBC list with columns added at the end.
    const ColumnEntry g_columnsOLEDB[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_TABLE_NAME_COLUMN_TAG, V}, {DSI_COLUMN_NAME_COLUMN_TAG, V}, {DSI_TABLE_GUID_COLUMN_TAG, N}, {DSI_PROPID_COLUMN_TAG, N}, {DSI_ORDINAL_POSITION_COLUMN_TAG, V}, {DSI_COLUMN_HASDEFAULT_COLUMN_TAG, N}, {DSI_COLUMN_DEF_COLUMN_TAG, V}, {DSI_COLUMN_FLAGS_COLUMN_TAG, N}, {DSI_IS_NULLABLE_COLUMN_TAG, V}, {DSI_DATA_TYPE_COLUMN_TAG, V}, {DSI_TYPE_GUID_COLUMN_TAG, N}, {DSI_CHARACTER_MAXIMUM_LENGTH_COLUMN_TAG, N}, {DSI_CHAR_OCTET_LENGTH_COLUMN_TAG, V}, {DSI_NUMERIC_PRECISION_COLUMN_TAG, N}, {DSI_NUMERIC_SCALE_COLUMN_TAG, N}, {DSI_DATETIME_PRECISION_COLUMN_TAG, N}, {DSI_CHARACTER_SET_CATALOG_COLUMN_TAG, N}, {DSI_CHARACTER_SET_SCHEMA_COLUMN_TAG, N}, {DSI_CHARACTER_SET_NAME_COLUMN_TAG, N}, {DSI_COLLATION_CATALOG_COLUMN_TAG, N}, {DSI_COLLATION_SCHEMA_COLUMN_TAG, N}, {DSI_COLLATION_NAME_COLUMN_TAG, N}, {DSI_DOMAIN_CATALOG_COLUMN_TAG, N}, {DSI_DOMAIN_SCHEMA_COLUMN_TAG, N}, {DSI_DOMAIN_NAME_COLUMN_TAG, N}, {DSI_REMARKS_COLUMN_TAG, V}, {DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG, V}};
    const ColumnEntry g_columnPrivilegesODBC[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_TABLE_NAME_COLUMN_TAG, V}, {DSI_COLUMN_NAME_COLUMN_TAG, V}, {DSI_GRANTOR_COLUMN_TAG, V}, {DSI_GRANTEE_COLUMN_TAG, V}, {DSI_PRIVILEGE_COLUMN_TAG, V}, {DSI_IS_GRANTABLE_COLUMN_TAG, V}};
    // Grantor and grantee lead, as in g_tablePrivilegesOLEDB, and two N columns sit between the
    // column name and the privilege.
    const ColumnEntry g_columnPrivilegesOLEDB[] = {{DSI_GRANTOR_COLUMN_TAG, V}, {DSI_GRANTEE_COLUMN_TAG, V}, {DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_TABLE_NAME_COLUMN_TAG, V}, {DSI_COLUMN_NAME_COLUMN_TAG, V}, {DSI_TABLE_GUID_COLUMN_TAG, N}, {DSI_PROPID_COLUMN_TAG, N}, {DSI_PRIVILEGE_COLUMN_TAG, V}, {DSI_IS_GRANTABLE_COLUMN_TAG, V}};
    const ColumnEntry g_foreignKeysODBC[] = {{DSI_PKTABLE_CAT_COLUMN_TAG, V}, {DSI_PKTABLE_SCHEM_COLUMN_TAG, V}, {DSI_PKTABLE_NAME_COLUMN_TAG, V}, {DSI_PKCOLUMN_NAME_COLUMN_TAG, V}, {DSI_FKTABLE_CAT_COLUMN_TAG, V}, {DSI_FKTABLE_SCHEM_COLUMN_TAG, V}, {DSI_FKTABLE_NAME_COLUMN_TAG, V}, {DSI_FKCOLUMN_NAME_COLUMN_TAG, V}, {DSI_KEY_SEQ_COLUMN_TAG, V}, {DSI_UPDATE_RULE_COLUMN_TAG, V}, {DSI_DELETE_RULE_COLUMN_TAG, V}, {DSI_FK_NAME_COLUMN_TAG, V}, {DSI_PK_NAME_COLUMN_TAG, V}, {DSI_DEFERRABILITY_COLUMN_TAG, V}};
    // Besides the four added N columns, the key names swap places: PK name before FK name here, FK
    // name before PK name in the ODBC list.
    const ColumnEntry g_foreignKeysOLEDB[] = {{DSI_PKTABLE_CAT_COLUMN_TAG, V}, {DSI_PKTABLE_SCHEM_COLUMN_TAG, V}, {DSI_PKTABLE_NAME_COLUMN_TAG, V}, {DSI_PKCOLUMN_NAME_COLUMN_TAG, V}, {DSI_PK_COLUMN_GUID_COLUMN_TAG, N}, {DSI_PK_COLUMN_PROPID_COLUMN_TAG, N}, {DSI_FKTABLE_CAT_COLUMN_TAG, V}, {DSI_FKTABLE_SCHEM_COLUMN_TAG, V}, {DSI_FKTABLE_NAME_COLUMN_TAG, V}, {DSI_FKCOLUMN_NAME_COLUMN_TAG, V}, {DSI_FK_COLUMN_GUID_COLUMN_TAG, N}, {DSI_FK_COLUMN_PROPID_COLUMN_TAG, N}, {DSI_KEY_SEQ_COLUMN_TAG, V}, {DSI_UPDATE_RULE_COLUMN_TAG, V}, {DSI_DELETE_RULE_COLUMN_TAG, V}, {DSI_PK_NAME_COLUMN_TAG, V}, {DSI_FK_NAME_COLUMN_TAG, V}, {DSI_DEFERRABILITY_COLUMN_TAG, V}};
    const ColumnEntry g_primaryKeysODBC[] = {{DSI_PKTABLE_CAT_COLUMN_TAG, V}, {DSI_PKTABLE_SCHEM_COLUMN_TAG, V}, {DSI_PKTABLE_NAME_COLUMN_TAG, V}, {DSI_PKCOLUMN_NAME_COLUMN_TAG, V}, {DSI_KEY_SEQ_COLUMN_TAG, V}, {DSI_PK_NAME_COLUMN_TAG, V}};
    // The two N columns push the key sequence from fifth to seventh place.
    const ColumnEntry g_primaryKeysOLEDB[] = {{DSI_PKTABLE_CAT_COLUMN_TAG, V}, {DSI_PKTABLE_SCHEM_COLUMN_TAG, V}, {DSI_PKTABLE_NAME_COLUMN_TAG, V}, {DSI_PKCOLUMN_NAME_COLUMN_TAG, V}, {DSI_TABLE_GUID_COLUMN_TAG, N}, {DSI_PROPID_COLUMN_TAG, N}, {DSI_KEY_SEQ_COLUMN_TAG, V}, {DSI_PK_NAME_COLUMN_TAG, V}};
    const ColumnEntry g_specialColumnsODBC[] = {{DSI_SCOPE_COLUMN_TAG, V}, {DSI_COLUMN_NAME_COLUMN_TAG, V}, {DSI_DATA_TYPE_COLUMN_TAG, V}, {DSI_TYPE_NAME_COLUMN_TAG, V}, {DSI_COLUMN_SIZE_COLUMN_TAG, V}, {DSI_BUFFER_LENGTH_COLUMN_TAG, V}, {DSI_DECIMAL_DIGITS_COLUMN_TAG, V}, {DSI_PSEUDO_COLUMN_COLUMN_TAG, V}};
    const ColumnEntry g_statisticsODBC[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_TABLE_NAME_COLUMN_TAG, V}, {DSI_NON_UNIQUE_COLUMN_TAG, V}, {DSI_INDEX_QUALIFIER_COLUMN_TAG, V}, {DSI_INDEX_NAME_COLUMN_TAG, V}, {DSI_TYPE_COLUMN_TAG, V}, {DSI_ORDINAL_POSITION_COLUMN_TAG, V}, {DSI_COLUMN_NAME_COLUMN_TAG, V}, {DSI_ASC_OR_DESC_COLUMN_TAG, V}, {DSI_CARDINALITY_COLUMN_TAG, V}, {DSI_PAGES_COLUMN_TAG, V}, {DSI_FILTER_CONDITION_COLUMN_TAG, V}};
    const ColumnEntry g_proceduresODBC[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_PROCEDURE_NAME_COLUMN_TAG, V}, {DSI_NUM_INPUT_PARAMS_COLUMN_TAG, V}, {DSI_NUM_OUTPUT_PARAMS_COLUMN_TAG, V}, {DSI_NUM_RESULT_SETS_COLUMN_TAG, V}, {DSI_REMARKS_COLUMN_TAG, V}, {DSI_PROCEDURE_TYPE_COLUMN_TAG, V}};
    // Leaves out the three counts of the ODBC list and moves the procedure type ahead of the
    // remarks.
    const ColumnEntry g_proceduresOLEDB[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_PROCEDURE_NAME_COLUMN_TAG, V}, {DSI_PROCEDURE_TYPE_COLUMN_TAG, V}, {DSI_PROCEDURE_DEFINITION_COLUMN_TAG, N}, {DSI_REMARKS_COLUMN_TAG, V}, {DSI_DATE_CREATED_COLUMN_TAG, N}, {DSI_DATE_MODIFIED_COLUMN_TAG, N}};
    const ColumnEntry g_procedureColumnsODBC[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_PROCEDURE_NAME_COLUMN_TAG, V}, {DSI_COLUMN_NAME_COLUMN_TAG, V}, {DSI_COLUMN_TYPE_COLUMN_TAG, V}, {DSI_DATA_TYPE_COLUMN_TAG, V}, {DSI_TYPE_NAME_COLUMN_TAG, V}, {DSI_COLUMN_SIZE_COLUMN_TAG, V}, {DSI_BUFFER_LENGTH_COLUMN_TAG, V}, {DSI_DECIMAL_DIGITS_COLUMN_TAG, V}, {DSI_NUM_PREC_RADIX_COLUMN_TAG, V}, {DSI_NULLABLE_COLUMN_TAG, V}, {DSI_REMARKS_COLUMN_TAG, V}, {DSI_COLUMN_DEF_COLUMN_TAG, V}, {DSI_SQL_DATA_TYPE_COLUMN_TAG, V}, {DSI_SQL_DATETIME_SUB_COLUMN_TAG, V}, {DSI_CHAR_OCTET_LENGTH_COLUMN_TAG, V}, {DSI_ORDINAL_POSITION_COLUMN_TAG, V}, {DSI_IS_NULLABLE_COLUMN_TAG, V}, {DSI_IS_RESULT_SET_COLUMN_TAG, V}, {DSI_USER_DATA_TYPE_COLUMN_TAG, V}};
    // Nullability has its own tag here, DSI_OLEDB_IS_NULLABLE_COLUMN_TAG, so a replacement
    // registered under DSI_IS_NULLABLE_COLUMN_TAG does not reach this column.
    const ColumnEntry g_procedureColumnsOLEDB[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_PROCEDURE_NAME_COLUMN_TAG, V}, {DSI_COLUMN_NAME_COLUMN_TAG, V}, {DSI_TABLE_GUID_COLUMN_TAG, N}, {DSI_PROPID_COLUMN_TAG, N}, {DSI_ROWSET_NUMBER_COLUMN_TAG, N}, {DSI_ORDINAL_POSITION_COLUMN_TAG, V}, {DSI_OLEDB_IS_NULLABLE_COLUMN_TAG, V}, {DSI_DATA_TYPE_COLUMN_TAG, V}, {DSI_TYPE_GUID_COLUMN_TAG, N}, {DSI_CHARACTER_MAXIMUM_LENGTH_COLUMN_TAG, N}, {DSI_CHAR_OCTET_LENGTH_COLUMN_TAG, V}, {DSI_NUMERIC_PRECISION_COLUMN_TAG, N}, {DSI_NUMERIC_SCALE_COLUMN_TAG, N}, {DSI_REMARKS_COLUMN_TAG, V}, {DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG, V}};
    const ColumnEntry g_typeInfoODBC[] = {{DSI_TYPE_NAME_COLUMN_TAG, V}, {DSI_DATA_TYPE_COLUMN_TAG, V}, {DSI_COLUMN_SIZE_COLUMN_TAG, V}, {DSI_LITERAL_PREFIX_COLUMN_TAG, V}, {DSI_LITERAL_SUFFIX_COLUMN_TAG, V}, {DSI_CREATE_PARAMS_COLUMN_TAG, V}, {DSI_NULLABLE_COLUMN_TAG, V}, {DSI_CASE_SENSITIVE_COLUMN_TAG, V}, {DSI_SEARCHABLE_COLUMN_TAG, V}, {DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG, V}, {DSI_FIXED_PREC_SCALE_COLUMN_TAG, V}, {DSI_AUTO_UNIQUE_VALUE_COLUMN_TAG, V}, {DSI_LOCAL_TYPE_NAME_COLUMN_TAG, V}, {DSI_MINIMUM_SCALE_COLUMN_TAG, V}, {DSI_MAXIMUM_SCALE_COLUMN_TAG, V}, {DSI_SQL_DATA_TYPE_COLUMN_TAG, V}, {DSI_SQL_DATETIME_SUB_COLUMN_TAG, V}, {DSI_NUM_PREC_RADIX_COLUMN_TAG, V}, {DSI_INTERVAL_PRECISION_COLUMN_TAG, V}, {DSI_USER_DATA_TYPE_COLUMN_TAG, V}};
    // The first 15 entries match the ODBC list one for one; the lists part after the maximum
    // scale. A change to the shared part has to be made in both.
    const ColumnEntry g_typeInfoOLEDB[] = {{DSI_TYPE_NAME_COLUMN_TAG, V}, {DSI_DATA_TYPE_COLUMN_TAG, V}, {DSI_COLUMN_SIZE_COLUMN_TAG, V}, {DSI_LITERAL_PREFIX_COLUMN_TAG, V}, {DSI_LITERAL_SUFFIX_COLUMN_TAG, V}, {DSI_CREATE_PARAMS_COLUMN_TAG, V}, {DSI_NULLABLE_COLUMN_TAG, V}, {DSI_CASE_SENSITIVE_COLUMN_TAG, V}, {DSI_SEARCHABLE_COLUMN_TAG, V}, {DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG, V}, {DSI_FIXED_PREC_SCALE_COLUMN_TAG, V}, {DSI_AUTO_UNIQUE_VALUE_COLUMN_TAG, V}, {DSI_LOCAL_TYPE_NAME_COLUMN_TAG, V}, {DSI_MINIMUM_SCALE_COLUMN_TAG, V}, {DSI_MAXIMUM_SCALE_COLUMN_TAG, V}, {DSI_TABLE_GUID_COLUMN_TAG, N}, {DSI_TYPELIB_COLUMN_TAG, N}, {DSI_VERSION_COLUMN_TAG, N}, {DSI_IS_LONG_COLUMN_TAG, V}, {DSI_BEST_MATCH_COLUMN_TAG, V}, {DSI_IS_FIXEDLENGTH_COLUMN_TAG, V}};
    // Differs from g_schemaOnlyODBC only in that the catalog name carries values. The same holds
    // for the two OLE DB lists.
    const ColumnEntry g_catalogSchemaOnlyODBC[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_TABLE_NAME_COLUMN_TAG, N}, {DSI_TABLE_TYPE_COLUMN_TAG, N}, {DSI_REMARKS_COLUMN_TAG, N}};
    const ColumnEntry g_catalogSchemaOnlyOLEDB[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_OWNER_COLUMN_TAG, N}, {DSI_DEFAULT_CHARACTER_SET_CATALOG_COLUMN_TAG, N}, {DSI_DEFAULT_CHARACTER_SET_SCHEMA_COLUMN_TAG, N}, {DSI_DEFAULT_CHARACTER_SET_NAME_COLUMN_TAG, N}};
    // Reuses the procedure tags for functions. The kind is passed along to the name lookup, so a
    // name can depend on the kind as well as on the tag.
    const ColumnEntry g_functionsJDBC4[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_PROCEDURE_NAME_COLUMN_TAG, V}, {DSI_REMARKS_COLUMN_TAG, V}, {DSI_PROCEDURE_TYPE_COLUMN_TAG, V}, {DSI_SPECIFIC_NAME_COLUMN_TAG, V}};
    const ColumnEntry g_functionColumnsJDBC4[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_PROCEDURE_NAME_COLUMN_TAG, V}, {DSI_COLUMN_NAME_COLUMN_TAG, V}, {DSI_COLUMN_TYPE_COLUMN_TAG, V}, {DSI_DATA_TYPE_COLUMN_TAG, V}, {DSI_COLUMN_SIZE_COLUMN_TAG, V}, {DSI_BUFFER_LENGTH_COLUMN_TAG, V}, {DSI_DECIMAL_DIGITS_COLUMN_TAG, V}, {DSI_NUM_PREC_RADIX_COLUMN_TAG, V}, {DSI_NULLABLE_COLUMN_TAG, V}, {DSI_REMARKS_COLUMN_TAG, V}, {DSI_CHAR_OCTET_LENGTH_COLUMN_TAG, V}, {DSI_ORDINAL_POSITION_COLUMN_TAG, V}, {DSI_IS_NULLABLE_COLUMN_TAG, V}, {DSI_SPECIFIC_NAME_COLUMN_TAG, V}, {DSI_USER_DATA_TYPE_COLUMN_TAG, V}};
    const ColumnEntry g_pseudoColumnsJDBC41[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_TABLE_NAME_COLUMN_TAG, V}, {DSI_COLUMN_NAME_COLUMN_TAG, V}, {DSI_DATA_TYPE_COLUMN_TAG, V}, {DSI_COLUMN_SIZE_COLUMN_TAG, V}, {DSI_DECIMAL_DIGITS_COLUMN_TAG, V}, {DSI_NUM_PREC_RADIX_COLUMN_TAG, V}, {DSI_COLUMN_USAGE_COLUMN_TAG, V}, {DSI_REMARKS_COLUMN_TAG, V}, {DSI_CHAR_OCTET_LENGTH_COLUMN_TAG, V}, {DSI_IS_NULLABLE_COLUMN_TAG, V}};
    const ColumnEntry g_attributesJDBC[] = {{DSI_TYPE_CAT_COLUMN_TAG, V}, {DSI_TYPE_SCHEM_COLUMN_TAG, V}, {DSI_UDT_TYPE_NAME_COLUMN_TAG, V}, {DSI_ATTR_NAME_COLUMN_TAG, V}, {DSI_UDT_DATA_TYPE_COLUMN_TAG, V}, {DSI_ATTR_TYPE_NAME_COLUMN_TAG, V}, {DSI_ATTR_SIZE_COLUMN_TAG, V}, {DSI_DECIMAL_DIGITS_COLUMN_TAG, V}, {DSI_NUM_PREC_RADIX_COLUMN_TAG, V}, {DSI_NULLABLE_COLUMN_TAG, V}, {DSI_REMARKS_COLUMN_TAG, V}, {DSI_ATTR_DEF_COLUMN_TAG, V}, {DSI_SQL_DATA_TYPE_COLUMN_TAG, V}, {DSI_SQL_DATETIME_SUB_COLUMN_TAG, V}, {DSI_CHAR_OCTET_LENGTH_COLUMN_TAG, V}, {DSI_ORDINAL_POSITION_COLUMN_TAG, V}, {DSI_IS_NULLABLE_COLUMN_TAG, V}, {DSI_SCOPE_CATALOG_COLUMN_TAG, V}, {DSI_SCOPE_SCHEMA_COLUMN_TAG, V}, {DSI_SCOPE_TABLE_COLUMN_TAG, V}, {DSI_SOURCE_DATA_TYPE_COLUMN_TAG, V}};
    const ColumnEntry g_supertablesJDBC[] = {{DSI_CATALOG_NAME_COLUMN_TAG, V}, {DSI_SCHEMA_NAME_COLUMN_TAG, V}, {DSI_TABLE_NAME_COLUMN_TAG, V}, {DSI_SUPERTABLE_NAME_COLUMN_TAG, V}};
    const ColumnEntry g_supertypesJDBC[] = {{DSI_TYPE_CAT_COLUMN_TAG, V}, {DSI_TYPE_SCHEM_COLUMN_TAG, V}, {DSI_UDT_TYPE_NAME_COLUMN_TAG, V}, {DSI_SUPERTYPE_CAT_COLUMN_TAG, V}, {DSI_SUPERTYPE_SCHEM_COLUMN_TAG, V}, {DSI_SUPERTYPE_NAME_COLUMN_TAG, V}};
    const ColumnEntry g_UDTJDBC[] = {{DSI_TYPE_CAT_COLUMN_TAG, V}, {DSI_TYPE_SCHEM_COLUMN_TAG, V}, {DSI_UDT_TYPE_NAME_COLUMN_TAG, V}, {DSI_CLASS_NAME_COLUMN_TAG, V}, {DSI_UDT_DATA_TYPE_COLUMN_TAG, V}, {DSI_REMARKS_COLUMN_TAG, V}, {DSI_BASE_TYPE_COLUMN_TAG, V}};

    // A view of one of the arrays above. It owns nothing; the arrays live as long as the program,
    // so the pointer stays valid.
    struct ColumnList
    {
        // Null only in NONE, which is how the populate method sees that a kind has no OLE DB list.
        const ColumnEntry* m_entries;
        talvo_size_t m_count;
    };

    // Deduces the count from the array type, so adding or removing an entry in a list needs no
    // second edit. It accepts real arrays only, not pointers, whose length would be lost.
    template <talvo_size_t N>
    constexpr ColumnList List(const ColumnEntry (&in_entries)[N])
    {
        return ColumnList{in_entries, N};
    }

    // Meant for the OLE DB slot only: there it makes the ODBC list stand in, whereas in the ODBC
    // slot it would give a result without columns.
    constexpr ColumnList NONE = {nullptr, 0};

    /// The ODBC (or only) list and the OLE DB list of one kind.
    struct KindLists
    {
        // Must equal the row's position in g_kindLists, since rows are reached by index and not by
        // searching for this value.
        DSIMetadataTableID m_kind;
        // Also used for OLE DB clients when m_oledb is NONE, so it needs a real list in every row.
        ColumnList m_odbc;
        ColumnList m_oledb;
    };

    // Indexed directly by DSIMetadataTableID, so the rows must follow the numeric order of the
    // kinds. A row in the wrong place would give one kind the columns of another.
    const KindLists g_kindLists[] = {
        {DSI_MT_TABLES, List(g_tablesODBC), List(g_tablesOLEDB)},
        {DSI_MT_CATALOGS_ONLY, List(g_catalogsOnlyODBC), List(g_catalogsOnlyOLEDB)},
        {DSI_MT_SCHEMAS_ONLY, List(g_schemaOnlyODBC), List(g_schemaOnlyOLEDB)},
        {DSI_MT_TABLE_TYPES_ONLY, List(g_tableTypeOnly), NONE},
        {DSI_MT_TABLE_PRIVILEGES, List(g_tablePrivilegesODBC), List(g_tablePrivilegesOLEDB)},
        {DSI_MT_COLUMNS, List(g_columnsODBC), List(g_columnsOLEDB)},
        {DSI_MT_COLUMN_PRIVILEGES, List(g_columnPrivilegesODBC), List(g_columnPrivilegesOLEDB)},
        {DSI_MT_FOREIGN_KEYS, List(g_foreignKeysODBC), List(g_foreignKeysOLEDB)},
        {DSI_MT_PRIMARY_KEYS, List(g_primaryKeysODBC), List(g_primaryKeysOLEDB)},
        {DSI_MT_SPECIAL_COLUMNS, List(g_specialColumnsODBC), NONE},
        {DSI_MT_STATISTICS, List(g_statisticsODBC), NONE},
        {DSI_MT_PROCEDURES, List(g_proceduresODBC), List(g_proceduresOLEDB)},
        {DSI_MT_PROCEDURE_COLUMNS, List(g_procedureColumnsODBC), List(g_procedureColumnsOLEDB)},
        {DSI_MT_TYPE_INFO, List(g_typeInfoODBC), List(g_typeInfoOLEDB)},
        {DSI_MT_CATALOG_SCHEMA_ONLY, List(g_catalogSchemaOnlyODBC), List(g_catalogSchemaOnlyOLEDB)},
        {DSI_MT_FUNCTIONS, List(g_functionsJDBC4), NONE},
        {DSI_MT_FUNCTION_COLUMNS, List(g_functionColumnsJDBC4), NONE},
        {DSI_MT_PSEUDO_COLUMNS, List(g_pseudoColumnsJDBC41), NONE},
        {DSI_MT_ATTRIBUTES, List(g_attributesJDBC), NONE},
        {DSI_MT_SUPERTABLES, List(g_supertablesJDBC), NONE},
        {DSI_MT_SUPERTYPES, List(g_supertypesJDBC), NONE},
        {DSI_MT_UDTS, List(g_UDTJDBC), NONE},
    };

    // Stops the build when a kind is added without a row, which would otherwise let the index run
    // past the table. With the 22 rows here DSI_MT_LAST has to be 21. It compares the number of
    // rows, not their order.
    static_assert(sizeof(g_kindLists) / sizeof(g_kindLists[0]) == DSI_MT_LAST + 1, "one entry per kind");

    /// Takes the value under in_key out of the map; empty when the key is absent.
    template <typename V>
    AutoPtr<V> TakeValue(AutoValueMap<DSIOutputMetadataColumnTag, V>& io_map, DSIOutputMetadataColumnTag in_key)
    {
        // Inside this template V is the value type, not the constant of that name above.
        typename AutoValueMap<DSIOutputMetadataColumnTag, V>::iterator found = io_map.find(in_key);
        if (found == io_map.end())
        {
            // An empty pointer means "no replacement" to ApplyOverriddenColumnMetadata, so a
            // missing key is a normal outcome and not an error.
            return AutoPtr<V>();
        }
        // Ownership changes hands in three steps whose order matters: the AutoPtr takes the
        // object, the slot is nulled, then the entry is erased. The map owns its values, so
        // erasing before nulling would delete the object that the caller is about to receive.
        AutoPtr<V> value(found->second);
        found->second = nullptr;
        // Erasing the key also means that a later column with the same tag finds nothing.
        io_map.Erase(in_key);
        return value;
    }

    // Marked noreturn, so callers need no return or fallback after it. The kind goes into the
    // message as a number: asking for kind 22 when the last is 21 gives the parameter "22".
    [[noreturn]] void ThrowInvalidMetadataTableID(DSIMetadataTableID in_kind)
    {
        TALVO_THROW(DSIException(LocalizableDiagnostic(
            DSI_ERROR,
            L"InvalidMetadataTableID",
            LocalizableStringVecBuilder(1).AddParameter(std::to_string(in_kind)).GetParameters())));
    }

    /// The catalog column defaults: named, not searchable, read-only, case-insensitive.
    void SetCatalogColumnMetadata(DSIColumnMetadata& io_metadata, const talvo_wstring& in_name, bool in_isNullable)
    {
        // m_collation is not touched here: each caller sets it, since character columns take the
        // helper's collation and the others the default one.
        io_metadata.m_autoUnique = false;
        io_metadata.m_caseSensitive = false;
        // Label and name get the same text, so a client sees the renamed form whichever of the two
        // it asks for.
        io_metadata.m_label = in_name;
        io_metadata.m_name = in_name;
        io_metadata.m_unnamed = false;
        io_metadata.m_nullable = in_isNullable ? DSI_NULLABLE : DSI_NO_NULLS;
        io_metadata.m_searchable = 0;
        io_metadata.m_updatable = 0;
    }

    // Builds a character column. The caller owns the returned object; until it exists both
    // metadata parts are held by AutoPtr, so an exception on the way frees them.
    DSIOutputMetadataColumn* CreateStringColumn(
        SqlTypeMetadataFactory& in_factory,
        DSIOutputMetadataColumnTag in_outputColumnTag,
        DSIDerivedMetadataColumnID in_derivedColumnID,
        talvo_uint64 in_length,
        const talvo_wstring& in_name,
        SharedPtr<ICollation> in_collation,
        bool in_isNullable,
        bool in_isVariableLength)
    {
        // Starts with an empty collation because the one passed in is moved into place two lines
        // below.
        AutoPtr<DSIColumnMetadata> metadata(new DSIColumnMetadata(SharedPtr<ICollation>()));
        SetCatalogColumnMetadata(*metadata, in_name, in_isNullable);
        metadata->m_collation = std::move(in_collation);

        // Picks the type code by arithmetic: variable length gives -8 - 1 = -9, TYPE_WVARCHAR, and
        // fixed length gives -8 - 0 = -8, TYPE_WCHAR.
        AutoPtr<SqlTypeMetadata> type = in_factory.CreateNewSqlTypeMetadata(
            static_cast<talvo_int16>(TYPE_WCHAR - (in_isVariableLength ? 1 : 0)), false, TDW_BUFFER_OWNED);
        // The factory call carries no length, so it is set here, in characters, before the type is
        // handed over to the column.
        type->SetLength(in_length);
        return new DSIOutputMetadataColumn(std::move(type), std::move(metadata), in_outputColumnTag, in_derivedColumnID);
    }

    // Builds one column from its tag: size from the helper, type and nullability from the info
    // row, name from the renaming rules. Character types branch off to CreateStringColumn; all
    // others are finished here. The caller owns the result.
    DSIOutputMetadataColumn* CreateDSIMetadataColumn(
        IStatement* in_statement,
        DSIMetadataTableID in_metadataTableID,
        DSIOutputMetadataColumnTag in_outputColumnTag,
        DSIDerivedMetadataColumnID in_derivedColumnID,
        const CatalogFunctionHelper& in_helper,
        bool in_isOLEDB,
        bool in_isJDBC,
        bool in_isODBC3)
    {
        SqlTypeMetadataFactory& factory = in_statement->GetParentConnection()->GetSqlTypeMetadataFactory();
        // The helper checks the tag first.
        const talvo_uint16 size = in_helper.GetColumnSize(in_outputColumnTag, in_metadataTableID);

        // Null for a tag without an output column; the check below has to come before the first
        // use of info.
        const DSIOutputMetadataColumnInfo* info = GetOutputMetadataColumnInfo(in_outputColumnTag);
        if (nullptr == info)
        {
            CatalogFunctionHelper::ThrowInvalidColumnTag(in_outputColumnTag);
        }
        // Looked up with the list's own tag, not info->m_outputTag, so two columns that share
        // another tag's values can still have names of their own.
        const talvo_wstring name =
            GetOutputMetadataColumnName(in_outputColumnTag, in_metadataTableID, in_isOLEDB, in_isODBC3, in_isJDBC);

        // Only these two types use the size and the helper's collation. Any other character type
        // code in the info table would be built below, without a length set.
        if ((TYPE_WVARCHAR == info->m_sqlType) || (TYPE_WCHAR == info->m_sqlType))
        {
            return CreateStringColumn(
                factory,
                info->m_outputTag,
                in_derivedColumnID,
                size,
                name,
                in_helper.GetStringCollation(in_outputColumnTag, in_metadataTableID),
                info->m_isNullable,
                TYPE_WVARCHAR == info->m_sqlType);
        }

        // Non-character columns take the default collation, and the size obtained above is not
        // used for them.
        AutoPtr<DSIColumnMetadata> metadata(new DSIColumnMetadata(DSIColumnMetadata::GetDefaultCollation()));
        SetCatalogColumnMetadata(*metadata, name, info->m_isNullable);
        AutoPtr<SqlTypeMetadata> type = factory.CreateNewSqlTypeMetadata(info->m_sqlType, info->m_isUnsigned, TDW_BUFFER_OWNED);
        // Stores m_outputTag, the tag the values are read under. This is also the key by which
        // replacements find the column later.
        return new DSIOutputMetadataColumn(std::move(type), std::move(metadata), info->m_outputTag, in_derivedColumnID);
    }
}

// Form for callers without a helper. The helper is a local that lives only for this call and is
// built before the kind is checked.
void DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
    IStatement* in_statement,
    DSIMetadataTableID in_metadataTableID,
    bool in_isOLEDB,
    bool in_isODBC3,
    std::vector<DSIOutputMetadataColumn*>& io_columns)
{
    TALVO_ASSERT(in_statement);
    CatalogFunctionHelper helper(in_statement->GetParentConnection());
    PopulateDSIOutputMetadataColumnList(in_statement, in_metadataTableID, in_isOLEDB, in_isODBC3, io_columns, helper);
}

void DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
    IStatement* in_statement,
    DSIMetadataTableID in_metadataTableID,
    bool in_isOLEDB,
    bool in_isODBC3,
    std::vector<DSIOutputMetadataColumn*>& io_columns,
    const CatalogFunctionHelper& in_helper)
{
    // Runs before anything is appended and guards the unchecked array index below. The upper bound
    // is inclusive: DSI_MT_LAST is itself a valid kind.
    if ((in_metadataTableID < 0) || (in_metadataTableID > DSI_MT_LAST))
    {
        ThrowInvalidMetadataTableID(in_metadataTableID);
    }
    TALVO_ASSERT(in_statement);

    const KindLists& lists = g_kindLists[in_metadataTableID];
    // Falls back to the ODBC list when the kind has no OLE DB one. An OLE DB client asking for
    // DSI_MT_TABLES gets the 9 OLE DB columns, but for DSI_MT_STATISTICS the 13 ODBC ones. The OLE
    // DB flag still reaches the name lookup in both cases.
    const ColumnList& list = (in_isOLEDB && (nullptr != lists.m_oledb.m_entries)) ? lists.m_oledb : lists.m_odbc;

    // Read once before the loop, so all columns of one call are named by the same rules.
    const bool isJDBC = API_JDBC ==
        in_statement->GetParentConnection()->GetParentEnvironment()->GetProperty(DSI_ENV_DATA_ACCESS_API)->GetInt32Value();

    // Makes room for the whole list up front, so push_back in the loop cannot fail on growing the
    // vector. Without it such a failure would lose the column just built, which only a raw pointer
    // holds. A vector of 2 columns plus the 5 of DSI_MT_TABLES for ODBC reserves 7.
    io_columns.reserve(io_columns.size() + list.m_count);
    for (talvo_size_t i = 0; i < list.m_count; ++i)
    {
        const ColumnEntry& entry = list.m_entries[i];
        // Appended at once: a failure on a later column leaves this one to the caller.
        io_columns.push_back(CreateDSIMetadataColumn(
            in_statement, in_metadataTableID, entry.m_tag, entry.m_derived, in_helper, in_isOLEDB, isJDBC, in_isODBC3));
    }
}

// Differs from the helper form only in its last parameter, a pointer here and a reference there. A
// literal nullptr therefore selects this form and means "no replacements".
void DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
    IStatement* in_statement,
    DSIMetadataTableID in_metadataTableID,
    bool in_isOLEDB,
    bool in_isODBC3,
    std::vector<DSIOutputMetadataColumn*>& io_columns,
    const DSIMetadataSource* in_source)
{
    TALVO_ASSERT(in_statement);
    CatalogFunctionHelper helper(in_statement->GetParentConnection());
    PopulateDSIOutputMetadataColumnList(
        in_statement, in_metadataTableID, in_isOLEDB, in_isODBC3, io_columns, helper, in_source);
}

// Builds the standard columns first and asks the source afterwards. If the source throws, the
// columns already appended stay in the vector with their standard metadata.
void DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
    IStatement* in_statement,
    DSIMetadataTableID in_metadataTableID,
    bool in_isOLEDB,
    bool in_isODBC3,
    std::vector<DSIOutputMetadataColumn*>& io_columns,
    const CatalogFunctionHelper& in_helper,
    const DSIMetadataSource* in_source)
{
    PopulateDSIOutputMetadataColumnList(in_statement, in_metadataTableID, in_isOLEDB, in_isODBC3, io_columns, in_helper);
    if (nullptr == in_source)
    {
        return;
    }
    DSIOverriddenTypeMap types;
    DSIOverriddenColumnMap columnMetadata;
    // The maps start empty and belong to this call, so a replacement must be a fresh object that
    // the maps can own.
    in_source->GetOverriddenColumnMetadata(types, columnMetadata);
    ApplyOverriddenColumnMetadata(io_columns, types, columnMetadata);
}

// Walks every column in the vector, not just those appended by the current call, so columns that
// were there before can also take a replacement. The vector must hold no null pointers, as each
// element is dereferenced.
void DSIOutputMetadataColumnFactory::ApplyOverriddenColumnMetadata(
    std::vector<DSIOutputMetadataColumn*>& io_columns,
    DSIOverriddenTypeMap& io_types,
    DSIOverriddenColumnMap& io_columnMetadata)
{
    // With both maps empty no column could change, so the walk is skipped.
    if (io_types.empty() && io_columnMetadata.empty())
    {
        return;
    }
    for (DSIOutputMetadataColumn* column : io_columns)
    {
        // Looks up m_columnTag, the output tag. For a column whose list tag differs from it, an
        // entry registered under the list tag is not found.
        AutoPtr<SqlTypeMetadata> type = TakeValue(io_types, column->m_columnTag);
        AutoPtr<DSIColumnMetadata> metadata = TakeValue(io_columnMetadata, column->m_columnTag);
        // One part is enough. With a type entry and no column metadata entry the type is swapped,
        // while name, nullability and collation stay as built.
        if (!type.IsNull() || !metadata.IsNull())
        {
            column->ReplaceMetadata(std::move(type), std::move(metadata));
        }
    }
}
}
}
