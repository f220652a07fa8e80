#pragma once
// A query the server runs on SQLite: text, bound values and, where the server fixes the
// result's column types itself (catalog results, its own commands), those types.

#include "testserver/protocol/ResultFileConfig.h"
#include "testserver/protocol/TypeMapping.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    struct BindValue
    {
        enum class Kind
        {
            NULL_VALUE,
            INTEGER,
            REAL,
            TEXT,
            /// Bytes, kept in m_text.
            BLOB
        };

        Kind m_kind = Kind::NULL_VALUE;
        int64_t m_integer = 0;
        double m_real = 0;
        std::string m_text;
        /// A named parameter (":name"); empty binds by position.
        std::string m_name;
        /// 1-based position, used when m_name is empty.
        int m_position = 0;

        static BindValue Null() { return BindValue(); }

        static BindValue Integer(int64_t in_value)
        {
            BindValue value;
            value.m_kind = Kind::INTEGER;
            value.m_integer = in_value;
            return value;
        }

        static BindValue Text(std::string in_value)
        {
            BindValue value;
            value.m_kind = Kind::TEXT;
            value.m_text = std::move(in_value);
            return value;
        }

        /// NULL for an absent optional name, the text otherwise.
        static BindValue OptionalText(bool in_present, const std::string& in_value)
        {
            return in_present ? Text(in_value) : Null();
        }
    };

    struct ResultColumn
    {
        std::string m_name;
        ColumnType m_type;
    };

    /// How a result's rows travel: as in-line Arrow batches when the client can read them, LZ4
    /// framed when it can also decompress them, as result files when it can download them and the
    /// server is set up for them; otherwise as column sets.
    struct ArrowResultForm
    {
        bool m_isArrow = false;
        bool m_isLz4Compressed = false;
        bool m_isResultFiles = false;
        ResultFileConfig m_resultFiles;
        /// The metadata says isStagingOperation: the one row tells the client which file to move.
        bool m_isStagingOperation = false;
    };

    struct QuerySpec
    {
        std::string m_sql;
        /// Values for the statement's parameters; positions default to the order here.
        std::vector<BindValue> m_binds;
        /// When not empty, the result's columns, in place of the declared types.
        std::vector<ResultColumn> m_columns;
        /// Spark's types of the leading result columns where the statement fixes them, in place
        /// of what SQLite declares or the first row's value gives.
        std::vector<std::optional<ColumnType>> m_resultTypes = {};
        /// Most rows the result yields (a request's resultRowLimit); negative: no limit.
        int64_t m_rowLimit = -1;
        /// INSERT OVERWRITE's table (SQLite text): the rows it held before the statement are
        /// deleted once the statement has run, both in one savepoint.
        std::string m_overwritten = {};
        /// CREATE TABLE ... AS query: the table's CREATE (SQLite text), run before the statement,
        /// which writes the query's rows into it; both in one savepoint, so a failed query makes
        /// no table.
        std::string m_created = {};
        /// A staging statement's instructions (operation, URL, headers, local file): always in-line.
        bool m_isStagingOperation = false;
        /// The statement as the client sent it, which a held run's mark is found in; empty for
        /// the server's own queries (m_sql is then searched).
        std::string m_statement = {};
    };
}
}
