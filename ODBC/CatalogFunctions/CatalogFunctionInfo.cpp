#include "ODBC/CatalogFunctions/CatalogFunctionInfo.h"

#include "DSI/Core/DSIEnvPropertyKey.h"
#include "DSI/Core/DSIPropertyUtilities.h"
#include "DSI/Core/IEnvironment.h"
#include "DSI/Core/ODBCSemantics.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sqlext.h>

#include <string>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    constexpr const char* NAMES[] = {
        "SQLTables", "SQLTables (catalogs)", "SQLTables (schemas)", "SQLTables (table types)", "SQLTablePrivileges",
        "SQLColumns", "SQLColumnPrivileges", "SQLForeignKeys", "SQLPrimaryKeys", "SQLSpecialColumns",
        "SQLStatistics", "SQLProcedures", "SQLProcedureColumns", "SQLGetTypeInfo",
    };
    static_assert(sizeof(NAMES) / sizeof(NAMES[0]) == 14, "one name per catalog function");

    std::u16string Utf16(const talvo_wstring& in_text)
    {
        const UChar* buffer = in_text.GetConstBuffer();
        return (nullptr == buffer) ? std::u16string()
                                   : std::u16string(reinterpret_cast<const char16_t*>(buffer),
                                                    static_cast<size_t>(in_text.GetLength()));
    }

    void CheckId(CatalogFunctionId in_id)
    {
        TALVO_ASSERT_MSG((0 <= in_id) && (in_id <= CATALOG_FUNCTION_TYPE_INFO), "Invalid enum value %lld",
                         static_cast<long long>(in_id));
    }

    bool IsNull(const Variant& in_value)
    {
        return in_value.GetWStringValue().IsNull();
    }

    talvo_uint16 Limit(Connection& in_connection, SQLUSMALLINT in_infoType)
    {
        const AttributeData* value = in_connection.GetInfo(in_infoType);
        return (nullptr == value) ? 0 : value->GetUInt16Value();
    }

    bool IsOdbc2(Connection& in_connection)
    {
        return SQL_OV_ODBC2 == in_connection.GetParentEnvironment()->GetDSIEnvironment()->GetProperty(
                                   DSI::DSI_ENV_ODBC_VERSION)->GetInt32Value();
    }

    [[noreturn]] void Fail(DiagState in_state, const char* in_key)
    {
        TALVO_THROW(ErrorException(in_state, ODBC_ERROR, in_key));
    }

    enum Argument
    {
        CATALOG,
        SCHEMA,
        TABLE,
        COLUMN,
        PROCEDURE
    };

    struct ArgumentRule
    {
        SQLUSMALLINT m_limitInfoType;
        const char* m_nullKey;
        const char* m_tooLongKey;
    };

    const ArgumentRule RULES[] = {
        {SQL_MAX_CATALOG_NAME_LEN, "InvalidNullCatalogName", "CatalogNameTooLong"},
        {SQL_MAX_SCHEMA_NAME_LEN, "InvalidNullSchemaName", "SchemaNameTooLong"},
        {SQL_MAX_TABLE_NAME_LEN, "InvalidNullTableName", "TableNameTooLong"},
        {SQL_MAX_COLUMN_NAME_LEN, "InvalidNullColumnName", "ColumnNameTooLong"},
        {SQL_MAX_PROCEDURE_NAME_LEN, "InvalidNullProcName", "ProcNameTooLong"},
    };

    class Checker
    {
    public:
        Checker(Statement& in_statement, const std::vector<Variant>& in_values, bool in_metadataId)
            : m_statement(in_statement),
              m_connection(in_statement.GetParentConnection()),
              m_values(in_values),
              m_metadataId(in_metadataId)
        {
        }

        /// NULL check: in_always runs it whatever the metadata-id flag says.
        void Null(size_t in_index, Argument in_argument, bool in_always = false)
        {
            if (!(in_always || m_metadataId) || !IsNull(m_values[in_index]))
            {
                return;
            }
            if ((CATALOG == in_argument) && !IsCatalogNamed())
            {
                return;
            }
            if ((SCHEMA == in_argument) && !DSI::DSIPropertyUtilities::HasSchemaSupport(m_connection.GetDSIConnection()))
            {
                return;
            }
            Fail(DIAG_INVALID_NULL_PTR, RULES[in_argument].m_nullKey);
        }

        /// Length check; in_isPattern counts a search pattern as it matches.
        void Length(size_t in_index, Argument in_argument, bool in_isPattern = false)
        {
            const talvo_uint16 limit = Limit(m_connection, RULES[in_argument].m_limitInfoType);
            const talvo_wstring& value = m_values[in_index].GetWStringValue();
            if ((0 == limit) || value.IsNull())
            {
                return;
            }
            const talvo_int32 length = (in_isPattern && !m_metadataId)
                                           ? CatalogFunctionUtilities::GetActualLength(value, m_statement)
                                           : value.GetLength();
            if (length > limit)
            {
                TALVO_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, RULES[in_argument].m_tooLongKey,
                                           std::vector<talvo_wstring>{value}));
            }
        }

        void Catalog(size_t in_index, bool in_allowPercent)
        {
            Specified(in_index, in_allowPercent, DSI::DSIPropertyUtilities::HasCatalogSupport(m_connection.GetDSIConnection()),
                      "CatalogNameNotSupported");
        }

        void Schema(size_t in_index, bool in_allowPercent)
        {
            Specified(in_index, in_allowPercent, DSI::DSIPropertyUtilities::HasSchemaSupport(m_connection.GetDSIConnection()),
                      "SchemaNotSupported");
        }

        bool IsOdbc2() { return ::IsOdbc2(m_connection); }

    private:
        bool IsCatalogNamed()
        {
            const AttributeData* named = m_connection.GetInfo(SQL_CATALOG_NAME);
            return (nullptr != named) && (talvo_wstring("Y") == named->GetWStringValue());
        }

        void Specified(size_t in_index, bool in_allowPercent, bool in_supported, const char* in_key)
        {
            const talvo_wstring& value = m_values[in_index].GetWStringValue();
            if ((0 == value.GetLength()) || (in_allowPercent && (talvo_wstring("%") == value)) || in_supported)
            {
                return;
            }
            Fail(DIAG_OPTL_FEAT_NOT_IMPLD, in_key);
        }

        Statement& m_statement;
        Connection& m_connection;
        const std::vector<Variant>& m_values;
        bool m_metadataId;
    };

    void NeedValues(const std::vector<Variant>& in_values, size_t in_count)
    {
        TALVO_ASSERT_MSG(in_count <= in_values.size(), "%zu <= in_parameters.size()", in_count);
    }
}

const CatalogFunctionInfo& CatalogFunctionInfo::GetInstance()
{
    static const CatalogFunctionInfo s_instance;
    return s_instance;
}

DSI::DSIMetadataTableID CatalogFunctionInfo::GetDSIMetadataTableIdForCatalogFunctionId(CatalogFunctionId in_id) const
{
    if ((in_id < 0) || (in_id > CATALOG_FUNCTION_TYPE_INFO))
    {
        TALVO_THROW(ODBCInternalException("MetadataTableIDNotFoundForCatalogFunctionId"));
    }
    // The ids were chosen to equal the metadata tables' numbers.
    return static_cast<DSI::DSIMetadataTableID>(in_id);
}

const char* CatalogFunctionInfo::GetString(CatalogFunctionId in_id)
{
    CheckId(in_id);
    return NAMES[in_id];
}

talvo_int32 CatalogFunctionUtilities::GetActualLength(const talvo_wstring& in_text, Statement& in_statement)
{
    const AttributeData* escapeValue = in_statement.GetParentConnection().GetInfo(SQL_SEARCH_PATTERN_ESCAPE);
    const talvo_wstring escape = (nullptr == escapeValue) ? talvo_wstring() : escapeValue->GetWStringValue();
    if (1 != escape.GetLength())
    {
        Fail(DIAG_INVALID_ESC_CHAR, "InvalidArgumentValue");
    }
    const std::u16string text = Utf16(in_text);
    const char16_t escapeChar = Utf16(escape)[0];
    talvo_int32 length = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (u'%' == text[i])
        {
            continue;
        }
        if ((escapeChar == text[i]) && (i + 1 < text.size()) &&
            ((escapeChar == text[i + 1]) || (u'_' == text[i + 1]) || (u'%' == text[i + 1])))
        {
            ++i;
        }
        ++length;
    }
    return length;
}

void CatalogFunctionUtilities::ValidateParametersForCatalogFunction(Statement& in_statement, CatalogFunctionId in_id,
                                                                    const std::vector<Variant>& in_values,
                                                                    bool in_metadataId)
{
    CheckId(in_id);
    Checker check(in_statement, in_values, in_metadataId);
    switch (in_id)
    {
        case CATALOG_FUNCTION_TABLES:
            NeedValues(in_values, 4);
            check.Null(0, CATALOG), check.Null(1, SCHEMA), check.Null(2, TABLE);
            check.Length(0, CATALOG, !check.IsOdbc2()), check.Length(1, SCHEMA, true), check.Length(2, TABLE, true);
            break;
        case CATALOG_FUNCTION_TABLES_CATALOGS:
        case CATALOG_FUNCTION_TABLES_SCHEMAS:
        case CATALOG_FUNCTION_TABLES_TABLE_TYPES:
            TALVO_ASSERT(in_values.size() == 4);
            break;
        case CATALOG_FUNCTION_TYPE_INFO:
            break;
        case CATALOG_FUNCTION_TABLE_PRIVILEGES:
            NeedValues(in_values, 3);
            check.Null(0, CATALOG), check.Null(1, SCHEMA), check.Null(2, TABLE);
            check.Length(0, CATALOG), check.Length(1, SCHEMA, true), check.Length(2, TABLE, true);
            break;
        case CATALOG_FUNCTION_COLUMNS:
            NeedValues(in_values, 4);
            check.Null(0, CATALOG), check.Null(1, SCHEMA), check.Null(2, TABLE), check.Null(3, COLUMN);
            check.Length(0, CATALOG), check.Length(1, SCHEMA, true), check.Length(2, TABLE, true);
            check.Length(3, COLUMN, true);
            break;
        case CATALOG_FUNCTION_COLUMN_PRIVILEGES:
            NeedValues(in_values, 4);
            check.Null(0, CATALOG), check.Null(1, SCHEMA), check.Null(2, TABLE, true), check.Null(3, COLUMN);
            check.Length(0, CATALOG), check.Length(1, SCHEMA), check.Length(2, TABLE), check.Length(3, COLUMN, true);
            break;
        case CATALOG_FUNCTION_FOREIGN_KEYS:
            NeedValues(in_values, 6);
            check.Null(0, CATALOG), check.Null(1, SCHEMA);
            if (in_metadataId)
            {
                check.Null(2, TABLE), check.Null(5, TABLE);
            }
            else if (IsNull(in_values[2]) && IsNull(in_values[5]))
            {
                Fail(DIAG_INVALID_NULL_PTR, "InvalidNullTableName");
            }
            check.Length(0, CATALOG), check.Length(1, SCHEMA), check.Length(2, TABLE);
            check.Null(3, CATALOG), check.Null(4, SCHEMA);
            check.Length(3, CATALOG), check.Length(4, SCHEMA), check.Length(5, TABLE);
            break;
        case CATALOG_FUNCTION_PRIMARY_KEYS:
        case CATALOG_FUNCTION_STATISTICS:
            NeedValues(in_values, 3);
            check.Null(0, CATALOG), check.Null(1, SCHEMA), check.Null(2, TABLE, true);
            check.Length(0, CATALOG), check.Length(1, SCHEMA), check.Length(2, TABLE);
            break;
        case CATALOG_FUNCTION_SPECIAL_COLUMNS:
            NeedValues(in_values, 4);
            check.Null(1, CATALOG), check.Null(2, SCHEMA), check.Null(3, TABLE, true);
            check.Length(1, CATALOG), check.Length(2, SCHEMA), check.Length(3, TABLE);
            break;
        case CATALOG_FUNCTION_PROCEDURES:
            NeedValues(in_values, 3);
            check.Null(0, CATALOG), check.Null(1, SCHEMA), check.Null(2, PROCEDURE);
            check.Length(0, CATALOG), check.Length(1, SCHEMA, true), check.Length(2, PROCEDURE, true);
            break;
        case CATALOG_FUNCTION_PROCEDURE_COLUMNS:
            NeedValues(in_values, 4);
            check.Null(0, CATALOG), check.Null(1, SCHEMA), check.Null(2, PROCEDURE), check.Null(3, COLUMN);
            check.Length(0, CATALOG), check.Length(1, SCHEMA, true), check.Length(2, PROCEDURE, true);
            check.Length(3, COLUMN, true);
            break;
    }
}

void CatalogFunctionUtilities::CheckOptionalFeaturesSupportedForCatalogFunction(Statement& in_statement,
                                                                                CatalogFunctionId in_id,
                                                                                const std::vector<Variant>& in_values,
                                                                                bool in_metadataId)
{
    CheckId(in_id);
    Checker check(in_statement, in_values, in_metadataId);
    switch (in_id)
    {
        case CATALOG_FUNCTION_TABLES_CATALOGS:
        case CATALOG_FUNCTION_TABLES_SCHEMAS:
        case CATALOG_FUNCTION_TABLES_TABLE_TYPES:
        case CATALOG_FUNCTION_TYPE_INFO:
            break;
        case CATALOG_FUNCTION_FOREIGN_KEYS:
            check.Catalog(0, false), check.Catalog(3, false), check.Schema(1, false), check.Schema(4, false);
            break;
        case CATALOG_FUNCTION_SPECIAL_COLUMNS:
            check.Catalog(1, false), check.Schema(2, false);
            break;
        default:
            if ((CATALOG_FUNCTION_TABLES == in_id) && !in_metadataId)
            {
                check.Catalog(0, !check.IsOdbc2());
                check.Schema(1, true);
                break;
            }
            check.Catalog(0, false);
            check.Schema(1, !in_metadataId &&
                                ((CATALOG_FUNCTION_TABLES == in_id) || (CATALOG_FUNCTION_TABLE_PRIVILEGES == in_id) ||
                                 (CATALOG_FUNCTION_COLUMNS == in_id) || (CATALOG_FUNCTION_PROCEDURES == in_id) ||
                                 (CATALOG_FUNCTION_PROCEDURE_COLUMNS == in_id)));
            break;
    }
    const AttributeData* bookmarks = in_statement.GetAttribute(SQL_ATTR_USE_BOOKMARKS);
    const AttributeData* cursorType = in_statement.GetAttribute(SQL_ATTR_CURSOR_TYPE);
    if ((nullptr != bookmarks) && (nullptr != cursorType) && (SQL_UB_VARIABLE == bookmarks->GetUIntNativeValue()) &&
        (SQL_CURSOR_FORWARD_ONLY == cursorType->GetUIntNativeValue()))
    {
        Fail(DIAG_OPTL_FEAT_NOT_IMPLD, "BookmarkNotSupportedForCursorType");
    }
}

talvo_wstring CatalogFunctionUtilities::GetFilterForNullCatalog(DSI::DSIMetadataTableID in_tableId, Statement& in_statement,
                                                                bool in_isPattern)
{
    talvo_wstring filter = Driver::GetDriver()->GetSemantics()->GetFilterForNullCatalog(in_tableId, *in_statement.GetDSIStatement());
    if ((0 == filter.GetLength()) || !in_isPattern)
    {
        return filter;
    }
    const AttributeData* escapeValue = in_statement.GetParentConnection().GetInfo(SQL_SEARCH_PATTERN_ESCAPE);
    TALVO_ASSERT_MSG(nullptr != escapeValue, "escapeCharAttr");
    const std::u16string escape = Utf16(escapeValue->GetWStringValue());
    TALVO_ASSERT_MSG(!escape.empty(), "escapeChar");
    std::u16string escaped;
    for (char16_t c : Utf16(filter))
    {
        if ((escape[0] == c) || (u'%' == c) || (u'_' == c))
        {
            escaped += escape;
        }
        escaped += c;
    }
    return talvo_wstring(escaped.data(), static_cast<talvo_int32>(escaped.size() * 2), ENC_UTF16_LE);
}
