#pragma once
// Spark's types of the result columns that SQLite computes without a declared type. SQLite would
// describe such a column by its first row's value (an integer as BIGINT, a date as STRING, no
// row as STRING), so a client would see types a Spark server never sends.

#include "testserver/dialect/AnsiErrors.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/protocol/TypeMapping.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    /// The declared type of the one column of in_query (Spark tokens, taken from the statement's
    /// own), or nullopt when that column is no stored column.
    using ColumnTypeProbe = std::function<std::optional<ColumnType>(const SparkStatement& in_query)>;

    /// A column of a table or view that a query reads: its name, and its type where known.
    struct RelationColumn
    {
        std::string m_name;
        std::optional<ColumnType> m_type;
    };

    /// The columns of the table or view named in_relation (Spark text, qualifiers and all), in
    /// order: a stored column's declared type, a view's computed column's Spark type; nullopt
    /// when there is no such table or view.
    using RelationProbe = std::function<std::optional<std::vector<RelationColumn>>(const std::string& in_relation)>;

    /// 1 to 4 for TINYINT, SMALLINT, INT and BIGINT; 0 for any other type.
    int IntegralRank(apache::hive::service::cli::thrift::TTypeId::type in_typeId);

    /// Spark's type of each result column of a query (SELECT, or WITH ... SELECT) whose expression
    /// is one of the forms SQLite types by value: "/", "div", "%", pmod, NULLIF, COALESCE (nvl,
    /// ifnull, nvl2), IF, CASE, EXTRACT and the date functions, typed by Spark's rules from the
    /// types of their operands (literals as Spark types them, stored columns through in_probe, the
    /// columns of views, derived tables and WITH queries by their own select lists or through
    /// in_relations, which also lists the columns a "*" stands for). nullopt for every other
    /// column, and where the typing does not reach: an operand of unknown type, the columns after
    /// a "*" over what it does not read (a table function, a NATURAL join or USING). Text nested
    /// too deep is refused (SparkTokens::RefuseDeepNesting). The types and errors are in_release's;
    /// in ANSI mode (in_isAnsi) arithmetic of two texts is refused as Spark refuses it (SqlError 42K09).
    std::vector<std::optional<ColumnType>> SparkResultTypes(const SparkStatement& in_statement, const ColumnTypeProbe& in_probe,
                                                            const RelationProbe& in_relations = RelationProbe(),
                                                            SparkRelease in_release = SparkRelease::SPARK_3_5,
                                                            bool in_isAnsi = false);

    /// The same, read from a text (which is not cut into tokens when it is no query).
    std::vector<std::optional<ColumnType>> SparkResultTypes(const std::string& in_sql, const ColumnTypeProbe& in_probe,
                                                            const RelationProbe& in_relations = RelationProbe(),
                                                            SparkRelease in_release = SparkRelease::SPARK_3_5,
                                                            bool in_isAnsi = false);

    /// Rewrites a query, or the query of an INSERT or a CREATE ... AS, with its arithmetic as
    /// Spark reads it, in every select list, condition (subqueries of IN and EXISTS too) and ORDER
    /// BY or GROUP BY list the typing reaches: each date plus or minus a number written as
    /// date_add(date, days) or date_sub(date, days) ("1 + d" is date_add(d, 1)), so the column is
    /// named, typed and computed as that call, and each text operand of "+", "-" or "*" marked
    /// with SparkOperands::TEXT_OPERAND, as Spark casts it to a number even where it holds a date.
    /// A date minus a date (an interval) and a sum whose operands' types are not known stay as
    /// written, and so does any other statement. What Spark refuses there outside the select
    /// lists is refused (SqlError 42K09, 0A000 for an interval), in in_release's form. The argument
    /// of typeof() whose type is known is marked with Spark's name of it (SparkOperands::TYPE_OF).
    void WithSparkArithmetic(SparkStatement& io_statement, const ColumnTypeProbe& in_probe, const RelationProbe& in_relations,
                             SparkRelease in_release = SparkRelease::SPARK_3_5, bool in_isAnsi = false);
}
}
