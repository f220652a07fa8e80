#pragma once
// Result columns from the server's type names under the driver's type rules, and the
// classification of a statement as returning rows or a row count.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace DSI
{
    class DSIResultSetColumn;
    class DSIResultSetColumns;
    class IColumns;
}

namespace Support
{
    class ILogger;
    class SqlTypeMetadata;
    class talvo_wstring;
}

namespace SQLEngine
{
    class AEQuery;
}

namespace Fenro
{
    class FenroSettings;

    /// The four names every maker takes (UTF-8).
    struct FenroColumnNames
    {
        std::string m_catalog;
        std::string m_schema;
        std::string m_table;
        std::string m_name;
        /// The column's name as a wide text, when the caller has it so (not owned): the column
        /// takes it in place of m_name, which is then not read.
        const Support::talvo_wstring* m_wideName = nullptr;
    };

    class FenroHiveResultSetUtilities
    {
    public:
        typedef Support::AutoPtr<DSI::DSIResultSetColumn> ColumnPtr;

        /// Whether the text, after blanks (space and codes 9 to 13), begins with the keyword in
        /// any mixture of letter case; no word boundary is needed.
        static bool BeginsWithKeyword(const std::string& in_text, const char* in_upperKeyword);

        /// True when the statement yields no rows.
        static bool HasRowCountResult(const std::string& in_statement, const FenroSettings& in_settings);

        /// A column for one server column of type in_typeName.
        static ColumnPtr CreateSelectColumn(const FenroColumnNames& in_names, const std::string& in_typeName,
                                            Support::ILogger* in_logger, const FenroSettings& in_settings);

        /// The columns rebuilt with the driver's type rules and settings. With in_useUniqueNames
        /// and a query, a select-list item that is a column is named "<table reference>.<column>"
        /// and keeps the plain column name as its label; a select list that cannot be matched to
        /// the columns is logged and the source names stay.
        static Support::AutoPtr<DSI::DSIResultSetColumns> CreateResultSetColumns(const DSI::IColumns& in_columns,
                                                                                 const FenroSettings& in_settings,
                                                                                 Support::ILogger* in_logger,
                                                                                 bool in_useUniqueNames,
                                                                                 const SQLEngine::AEQuery* in_query);

        static ColumnPtr CreateResultSetBasicColumn(const FenroColumnNames& in_names, talvo_int16 in_sqlType,
                                                    const FenroSettings& in_settings);
        static ColumnPtr CreateResultSetCharColumn(const FenroColumnNames& in_names, talvo_int32 in_length,
                                                   const FenroSettings& in_settings);
        static ColumnPtr CreateResultSetVarcharColumn(const FenroColumnNames& in_names, talvo_int32 in_length,
                                                      const FenroSettings& in_settings);
        static ColumnPtr CreateResultSetDecimalColumn(const FenroColumnNames& in_names, talvo_int16 in_precision,
                                                      talvo_int16 in_scale, const FenroSettings& in_settings);
        static ColumnPtr CreateResultSetIntervalColumn(const FenroColumnNames& in_names, talvo_int16 in_sqlType,
                                                       const FenroSettings& in_settings);
        static ColumnPtr CreateResultSetTsNtzColumn(const FenroColumnNames& in_names, const FenroSettings& in_settings);
        static ColumnPtr CreateResultSetVoidColumn(const FenroColumnNames& in_names, const FenroSettings& in_settings);

        /// The SQL type of a server type name, after the ODBC-version and character rules.
        static talvo_int16 ConvertHiveTypeToSqlType(const std::string& in_typeName, const FenroSettings& in_settings);

        static bool IsCharType(const std::string& in_typeName);
        static bool IsVarcharType(const std::string& in_typeName);
        static bool IsDecimalType(const std::string& in_typeName);
        static bool IsValidCharColLen(talvo_int32 in_length);
        static bool IsValidVarcharColLen(talvo_int32 in_length);
        static bool IsValidDecimalType(talvo_int32 in_precision, talvo_int32 in_scale);

        /// The server's name of a type ("STRING" for a VARCHAR that is not user data type 1).
        static const char* GetHiveTypeName(const Support::SqlTypeMetadata& in_metadata);

        /// Type name and local type name become GetHiveTypeName.
        static void RectifyTypeName(Support::SqlTypeMetadata& io_metadata);

        /// Drops the "LIMIT_ZERO." alias the zero-row metadata query puts before every name.
        static void RectifyLimitZeroResultSetColumnName(std::string& io_name);

        /// Wide or narrow character codes as UseUnicodeSqlCharacterTypes says.
        static void RectifySqlCharacterTypes(talvo_int16& io_sqlType, const FenroSettings& in_settings);

        /// Date-time codes of the application's ODBC version.
        static void RectifySqlTypeBaseOnOdbcVer(talvo_int16& io_sqlType, const FenroSettings& in_settings);
    };
}
}
