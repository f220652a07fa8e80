#pragma once
// Result column names as Spark writes them for the expressions it names itself.

#include <string>

namespace Talvo
{
namespace TestServer
{
    /// The statement with an alias after each item that has none and that is not a bare column,
    /// in its own query's select list (after WITH, or in a CREATE VIEW or INSERT) and in every
    /// query in brackets (a derived table, a WITH query, a subquery): Spark's name of the item's
    /// expression (SparkExpressionNamer), `'its'` is its, `1/0` is (1 / 0), `SUM(n)` is sum(n).
    /// Items of a form the namer does not read are left as they are.
    std::string WithSparkColumnNames(const std::string& in_sql);
}
}
