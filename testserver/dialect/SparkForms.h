#pragma once
// The forms a translating client writes in Spark's dialect, put into forms SQLite reads with the
// same meaning: INSERT INTO TABLE, DATE '...' and TIMESTAMP '...', CAST to the Spark types,
// EXTRACT(field FROM value), LEFT(...) and RIGHT(...), "/", "div" and "%" (as calls with
// Spark's meaning), text in arithmetic and beside a number in a comparison, a date or timestamp
// plus make_interval(...), NULL [NOT] IN (subquery), and parenthesized operands of UNION, EXCEPT
// and INTERSECT. Parameter markers are found among the same tokens.

#include "testserver/dialect/SparkStatement.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{

    /// The offset in the text of the first "?" outside string literals, back-quoted names and
    /// comments, or npos when the statement holds none.
    std::size_t FindParameterMarker(const std::vector<SparkTokens::Token>& in_tokens);
    std::size_t FindParameterMarker(const std::string& in_sql);

    /// Refuses a statement holding a parameter marker when the request carries no parameters, as
    /// Spark of version in_version does: from 3.5 SqlError 42P02 "[UNBOUND_SQL_PARAMETER] Found the
    /// unbound parameter: _N. ...; line L pos P" (N the marker's offset in the text), before it
    /// its parser's 42601 "[PARSE_SYNTAX_ERROR] Syntax error at or near '?'.(line L, pos P)"; the
    /// line counted from 1 and the position from 0 within it.
    void RefuseUnboundMarkers(const SparkStatement& in_statement, const std::string& in_version);
    void RefuseUnboundMarkers(const std::string& in_sql, const std::string& in_version);

    /// Finds the SQLite schema of a server schema (of the current catalog when in_catalog is
    /// empty); false when there is no such schema. in_table is the name that follows; a resolver
    /// that keeps that table elsewhere sets out_table to its SQLite name (and out_sqliteSchema to
    /// where it lies).
    using SchemaResolver = std::function<bool(const std::string& in_catalog, const std::string& in_schema,
                                              const std::string& in_table, std::string& out_sqliteSchema,
                                              std::string& out_table)>;

    /// Rewrites the forms above in io_statement (Spark text), and the schema of a qualified name
    /// (catalog.schema.table, or schema.table when the schema exists) as SQLite's schema when
    /// in_resolver is given; every other token stays as it is. The result is still Spark text:
    /// SparkToSqliteText turns its literals into SQLite's. Text nested too deep is refused
    /// (SparkTokens::RefuseDeepNesting).
    void SparkFormsToSqlite(SparkStatement& io_statement, const SchemaResolver& in_resolver = SchemaResolver());

    /// The same, of a text.
    std::string SparkFormsToSqlite(const std::string& in_sql, const SchemaResolver& in_resolver = SchemaResolver());
}
}
