#pragma once
// Spark's types of a view's columns. SQLite declares no type for a view's computed column, so
// a client reading the view, its GetColumns or DESC would see STRING where Spark keeps the type
// of the view's query. The types are worked out from the Spark text when the view is made and
// kept in a comment of its CREATE text, which SQLite stores with the view and drops with it.

#include "testserver/dialect/SparkForms.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SparkTypes.h"

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace Talvo
{
namespace TestServer
{
    /// Writes into a CREATE [OR REPLACE] [GLOBAL] [TEMP | TEMPORARY] VIEW statement (Spark text)
    /// the Spark types of its query's columns (SparkResultTypes), before its AS; any other
    /// statement stays as it is.
    void WithViewColumnTypes(SparkStatement& io_statement, const ColumnTypeProbe& in_probe,
                             const RelationProbe& in_relations);

    /// The column types a view's CREATE text (as SQLite keeps it) recorded, by position; nullopt
    /// where a type is not known, empty when the text recorded none.
    std::vector<std::optional<ColumnType>> RecordedViewColumnTypes(const std::string& in_createSql);

    /// The columns of the table or view whose name in_relation holds (Spark tokens, qualifiers and
    /// all), as SQLite finds it: an unqualified name in the session's temporaries first, then in
    /// main and the other schemas in order; a qualified one through in_resolver. Stored columns have their declared types, a
    /// view's computed columns the types its CREATE recorded. nullopt when there is none.
    std::optional<std::vector<RelationColumn>> ReadRelationColumns(sqlite3* in_db,
                                                                   const std::vector<SparkTokens::Token>& in_relation,
                                                                   const SchemaResolver& in_resolver);

    /// ReadRelationColumns of the tokens of in_relation, for a RelationProbe, which names a
    /// relation by its text.
    std::optional<std::vector<RelationColumn>> ReadRelationColumns(sqlite3* in_db, const std::string& in_relation,
                                                                   const SchemaResolver& in_resolver);

    /// Registers hs2_column_type(sqlite_schema, table, cid, declared) for the catalog queries:
    /// the declared type; for a view's column without one, the type its CREATE recorded; for a
    /// temporary view's text column, "string", as Spark keeps a temporary view's CHAR and VARCHAR.
    void RegisterViewColumnTypes(sqlite3* in_db);
}
}
