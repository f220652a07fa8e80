#pragma once
// Result column names as Spark writes them for the expressions it names itself.

#include <string>

namespace Talvo
{
namespace TestServer
{
    /// The statement with an alias after each item of its first select list that has none and
    /// that is not a bare column: Spark's name of the item's expression (SparkExpressionNamer),
    /// `'its'` is its, `1/0` is (1 / 0), `SUM(n)` is sum(n). Items of a form the namer does not
    /// read, and other statements, are left as they are.
    std::string WithSparkColumnNames(const std::string& in_sql);
}
}
