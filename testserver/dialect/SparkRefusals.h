#pragma once
// Statements SQLite would run and Spark SQL refuses, refused with Spark's errors before SQLite
// sees them.

#include "testserver/dialect/AnsiErrors.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SparkTypes.h"

#include <cstddef>
#include <string>

namespace Talvo
{
namespace TestServer
{
    /// "line L, pos P" of the offset in_at of in_sql, as Spark's errors place it: the line
    /// counted from 1, the position from 0 within it.
    std::string LineAndPos(const std::string& in_sql, std::size_t in_at);

    /// The whole status text of Spark's ParseException of error class in_class (SQLSTATE in_state)
    /// at offset in_at of in_sql, as in_release writes it: in_text (ending with its full stop), the
    /// place, and the statement with a mark under the place. An error that 4.x places on a part of
    /// the statement (in_contextLength characters from offset in_contextFrom) marks that part
    /// under 4.x.
    std::string ParseExceptionText(SparkRelease in_release, const std::string& in_class, const std::string& in_state,
                                   const std::string& in_text, const std::string& in_sql, std::size_t in_at,
                                   std::size_t in_contextFrom = 0, std::size_t in_contextLength = 0);

    /// Refuses, with Spark 3.5's SqlError, CREATE [UNIQUE] INDEX (Hive's form, whose columns are
    /// more than names, as in_release's parser refuses it; one of a table there is not 42P01), CREATE TRIGGER, a PRIMARY KEY or
    /// UNIQUE constraint, the type TEXT, an empty IN list, a number literal of more than 38 digits
    /// (a DECIMAL past its precision, 22003), a word that starts with a digit and is no number
    /// (`0x00FF`, a column to Spark, 42703), REPLACE INTO and INSERT OR REPLACE, and
    /// UPDATE and DELETE unless in_isRowLevelDml (a table that takes them, as a Delta table does);
    /// UPDATE as in_release refuses it (4.3: 0A000, as DELETE). An UPDATE whose SET names a column
    /// its table (read by in_relations) lacks is 42703 first, and one of a table there is not
    /// 42P01, as Spark checks them before the table's kind. Before those: an ESCAPE of other than
    /// one character (3.5 42000, 4.3 42604) or NULL, `LIMIT offset, count`, a cast to WCHAR or
    /// WVARCHAR, a column as RAND's seed (3.5 42000, 4.3 42K08), and INSERT(...), TIMESTAMPADD
    /// and TIMESTAMPDIFF with an ODBC unit as unknown functions (42883). in_schema names an
    /// unqualified table in the refusals of an index, UPDATE and DELETE. Other statements pass.
    void RefuseWhatSparkRefuses(const SparkStatement& in_statement, const std::string& in_schema, bool in_isRowLevelDml,
                                SparkRelease in_release = SparkRelease::SPARK_3_5,
                                const RelationProbe& in_relations = RelationProbe());

    /// An UPDATE of a table there is, in ANSI mode: its assigned values and its condition typed
    /// as the select list "SELECT value, ..., (condition) FROM table" is (SparkResultTypes), so
    /// arithmetic of two texts there is refused (42K09), as Spark 4 checks the types before it
    /// refuses the UPDATE of a table that does not take it. Other statements pass.
    void RefuseUpdateValueTypes(const SparkStatement& in_statement, const ColumnTypeProbe& in_probe,
                                const RelationProbe& in_relations, SparkRelease in_release, bool in_isAnsi);
}
}
