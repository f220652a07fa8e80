#pragma once
// The columns of an inline VALUES table named as Spark names them.

#include "testserver/dialect/SparkStatement.h"

namespace Talvo
{
namespace TestServer
{
    /// Names each inline VALUES table of the statement (a whole statement, in brackets, or after
    /// FROM) as Spark names it: its columns are col1, col2, ..., or the names listed after its
    /// alias, and SQLite's column1, column2, ... are no longer there.
    void WithSparkValuesNames(SparkStatement& io_statement);
}
}
