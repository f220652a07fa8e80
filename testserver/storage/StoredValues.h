#pragma once
// How SQLite holds the values of types that a Spark server keeps exactly. SQLite gives a column
// the affinity its declared type suggests, and "STRING", "DECIMAL(p,s)", "TIMESTAMP" and "DATE"
// suggest a number: the string '007' became 7, '1e3' 1000, and a decimal a double. Columns of
// those types are declared with a marker word that gives them text affinity (binaries: none, so
// bytes stay bytes); decimals and timestamps compare by value through collations, and are shown
// in the server's form.

#include <string>

struct sqlite3;

namespace Talvo
{
namespace TestServer
{
    /// The declared-type words that keep text or bytes as written; MapDeclaredType drops them.
    extern const char* const STORED_AS_TEXT;
    extern const char* const STORED_AS_BLOB;

    /// in_sql with the column types of a CREATE TABLE column list marked, and decimal and
    /// timestamp columns given the collations below; any other statement is returned unchanged.
    std::string WithStorageTypes(const std::string& in_sql);

    /// One column definition ("name TYPE(...) ...") with its type marked as WithStorageTypes
    /// marks it, for ALTER TABLE ... ADD COLUMN.
    std::string WithStorageType(const std::string& in_definition);

    /// A decimal text ("-12.5", "1e3", ".5") written with in_scale digits after the point,
    /// rounded half away from zero; false for text that is not a decimal number.
    bool DecimalAtScale(const std::string& in_text, int in_scale, std::string& out_text);

    /// "yyyy-mm-dd hh:mm:ss[.fraction]" (a "T" for the blank, or a date alone, accepted) in the
    /// server's form, without trailing zeros in the fraction; false for any other text.
    bool CanonicalTimestamp(const std::string& in_text, std::string& out_text);

    /// Two decimal texts by value (negative, zero, positive as strcmp); a text that is no number
    /// after every number.
    int CompareDecimalTexts(const std::string& in_left, const std::string& in_right);

    /// Registers the collations HS2_DECIMAL (by numeric value) and HS2_TIMESTAMP (by instant).
    void RegisterStorageCollations(sqlite3* io_db);
}
}
