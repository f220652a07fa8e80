#pragma once
// The columns of an inline VALUES table named as Spark names them.

#include <string>

namespace Talvo
{
namespace TestServer
{
    /// The statement with each inline VALUES table (a whole statement, in brackets, or after
    /// FROM) named as Spark names it: its columns are col1, col2, ..., or the names listed after
    /// its alias, and SQLite's column1, column2, ... are no longer there.
    std::string WithSparkValuesNames(const std::string& in_sql);
}
}
