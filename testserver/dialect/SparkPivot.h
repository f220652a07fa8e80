#pragma once
// PIVOT and UNPIVOT of a FROM clause, which SQLite lacks, written as the grouped query and the
// join that give Spark's rows, column names and types.

#include "testserver/dialect/AnsiErrors.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SparkTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    /// What the rewrite reads of the session: the names of a query's columns (nullopt where the
    /// query does not run), the types of columns, and what names a table in Spark's errors.
    struct PivotContext
    {
        std::function<std::optional<std::vector<std::string>>(const SparkStatement& in_query)> m_queryColumns;
        ColumnTypeProbe m_probe;
        RelationProbe m_relations;
        SparkRelease m_release = SparkRelease::SPARK_3_5;
        std::string m_catalog = "spark_catalog";
        std::string m_schema = "default";
    };

    /// Rewrites each `FROM source PIVOT (agg [AS a], ... FOR col IN (v [AS x], ...)) [alias]` as a
    /// derived table grouped by the source's columns that neither an aggregate nor the FOR column
    /// names, with a column per value (per value and aggregate, `x_a`, when there are several),
    /// named as Spark names it; and each `FROM source UNPIVOT [INCLUDE | EXCLUDE NULLS] (val FOR
    /// name IN (c [AS x], ...)) [alias]`, or its form of several value columns, as the source's
    /// other columns, the name and the values, a row per source row and listed column in that
    /// order, without the rows whose values are all NULL unless INCLUDE NULLS. Refused as the
    /// release refuses them: an alias after PIVOT on 3.5 (42601), a PIVOT item that aggregates
    /// nothing (42000), UNPIVOT columns of no common type (42K09) or of another count than the
    /// value columns (428C4). Other statements stay as they are.
    void WithSparkPivots(SparkStatement& io_statement, const PivotContext& in_context);
}
}
