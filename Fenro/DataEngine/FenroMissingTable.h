#pragma once
// Whether a server's error to a statement that reads a table's columns says the table is missing.

namespace Talvo
{
namespace Support
{
    class ErrorException;
}
namespace Fenro
{
    /// A semantic error ("FenroHQLSyntaxOrSemanticError"), or the server's own status error naming
    /// a missing table by its SQLSTATE 42P01 or the error class TABLE_OR_VIEW_NOT_FOUND, as Spark
    /// from 3.4 answers a DESC of a table it does not have.
    bool IsMissingTableStatementError(const Support::ErrorException& in_error);
}
}
