#pragma once
// Declared SQLite column types mapped to HiveServer2 column types, with the qualifiers and the
// catalog facts (JDBC type code, column size) that go with each.

#include "Protocol/TCLIService_types.h"

#include <string>

namespace Talvo
{
namespace TestServer
{
    /// The typed column of a column-based row set that carries a HiveServer2 type.
    enum class WireKind
    {
        BOOL,
        BYTE,
        I16,
        I32,
        I64,
        DOUBLE,
        STRING,
        BINARY
    };

    struct ColumnType
    {
        apache::hive::service::cli::thrift::TTypeId::type m_typeId =
            apache::hive::service::cli::thrift::TTypeId::STRING_TYPE;
        /// DECIMAL precision and scale; VARCHAR and CHAR maximum length.
        int m_precision = 0;
        int m_scale = 0;
        int m_length = 0;
    };

    /// The HiveServer2 type of a declared type text ("DECIMAL(12,2)", "varchar(16)",
    /// "INTERVAL YEAR TO MONTH"); unknown or empty text is STRING.
    ColumnType MapDeclaredType(const std::string& in_declared);

    /// The type descriptor of a result column, with its qualifiers.
    apache::hive::service::cli::thrift::TTypeDesc MakeTypeDesc(const ColumnType& in_type);

    WireKind GetWireKind(apache::hive::service::cli::thrift::TTypeId::type in_typeId);

    /// The type as a statement would write it: "decimal(12,2)", "varchar(16)", "int".
    std::string GetTypeText(const ColumnType& in_type);

    /// The server's name of the type ("DECIMAL"), as catalog results show it.
    std::string GetTypeName(apache::hive::service::cli::thrift::TTypeId::type in_typeId);

    /// java.sql.Types code of the type, as catalog results carry it.
    int GetJdbcType(apache::hive::service::cli::thrift::TTypeId::type in_typeId);

    /// Bytes a value of the type takes, as GetColumns reports it (DECIMAL 8 up to precision 18,
    /// else 16; CHAR its length); 0 when it has no fixed size (STRING, VARCHAR, BINARY, complex).
    int GetStorageSize(const ColumnType& in_type);

    /// DECIMAL_DIGITS as GetColumns reports it (a DECIMAL's scale, 0 for INT and BOOLEAN, 7 for
    /// FLOAT, 15 for DOUBLE, 6 for TIMESTAMP); -1 when none.
    int GetDecimalDigits(const ColumnType& in_type);

    /// Radix of a numeric type (10, or 2 for floating point); 0 when not numeric.
    int GetRadix(apache::hive::service::cli::thrift::TTypeId::type in_typeId);
}
}
