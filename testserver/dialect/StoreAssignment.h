#pragma once
// The values an INSERT writes, checked against the target columns' types and cast as Spark does
// under its default spark.sql.storeAssignmentPolicy (ANSI). SQLite takes any value into any
// column: the text '1' into an INT, true into an INT, 2^40 into an INT (read back as a wrapped
// number), '2020-01-01' into a DATE, where Spark refuses each or casts it.

#include "testserver/dialect/AnsiErrors.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SparkTypes.h"

#include <string>

struct sqlite3;

namespace Talvo
{
namespace TestServer
{
    /// Where the target table's unqualified name resolves, for the error text, and the release
    /// whose form the errors take.
    struct StoreTarget
    {
        std::string m_catalog;
        std::string m_schema;
        SparkRelease m_release = SparkRelease::SPARK_3_5;
    };

    /// An INSERT [INTO | OVERWRITE] [TABLE] name [PARTITION (...)] [(columns)] VALUES ... or
    /// ... query (Spark text) with each value cast to its target column's type as Spark casts it:
    /// a number to a narrower number (1.5 into an INT is 1, 1.505 into a DECIMAL(10,2) 1.51), a
    /// DOUBLE, FLOAT, BOOLEAN or DECIMAL to STRING as Spark writes it, a DATE to a TIMESTAMP and
    /// back. A value its column's type does not hold fails as the statement runs (SqlError 22003
    /// [CAST_OVERFLOW_IN_TABLE_INSERT]), before a row is written. What Spark cannot safely cast (a
    /// text into a number, date, timestamp or boolean column, a number into a boolean or a date,
    /// a boolean into a number) is refused: SqlError KD000
    /// [INCOMPATIBLE_DATA_FOR_TABLE.CANNOT_SAFELY_CAST]. NULL goes anywhere; a value whose type
    /// the typing does not know (a "?" marker) is written as it is. With in_policy LEGACY (a
    /// session's spark.sql.storeAssignmentPolicy) and for any other statement, the statement stays
    /// as it is.
    void WithStoreAssignment(SparkStatement& io_statement, const ColumnTypeProbe& in_probe,
                             const RelationProbe& in_relations, const StoreTarget& in_target,
                             const std::string& in_policy);

    /// Registers hs2_store_number(x, target type, source type, column), the cast that the
    /// rewritten INSERT calls for a numeric target; in_mode (kept by the caller while the
    /// connection is open) gives the release of its error's form.
    void RegisterStoreAssignment(sqlite3* io_db, const EvaluationMode* in_mode);
}
}
