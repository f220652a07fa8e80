#pragma once
// Result column names as Spark writes them for the expressions it names itself.

#include <string>

namespace Talvo
{
namespace TestServer
{
    /// The statement with an alias after each item of its first select list that has none and
    /// that Spark names otherwise than SQLite would: a string literal is named by its text
    /// (`'its'` is its), and arithmetic of literals and names by Spark's form, each operation in
    /// brackets with blanks round its operator (`1/0` is (1 / 0), `a+b*2` is (a + (b * 2))).
    /// Other items, and other statements, are left as they are.
    std::string WithSparkColumnNames(const std::string& in_sql);
}
}
