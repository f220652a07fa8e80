// The catalog function exports: each fills its task's arguments and hands them to the
// dispatcher.

#include "ODBC/CInterface/CInterface.h"
#include "ODBC/CInterface/CatalogTasks.h"
#include "ODBC/CInterface/DoTask.h"

using namespace Talvo::ODBC;

// ODBC fixes the exported name, the SQL_API calling convention and the parameter list, and the
// driver manager calls this entry point on that basis. None of them can change to suit the driver;
// anything the driver needs beyond them has to be added behind RunTaskExport.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLTables(SQLHSTMT StatementHandle, SQLCHAR* CatalogName,
                                              SQLSMALLINT NameLength1, SQLCHAR* SchemaName,
                                              SQLSMALLINT NameLength2, SQLCHAR* TableName,
                                              SQLSMALLINT NameLength3, SQLCHAR* TableType,
                                              SQLSMALLINT NameLength4)
{
    // The outer braces fill TaskParameters, the next pair holds the names, and the innermost pairs
    // join a text pointer to its length. SQLTables(h, NULL, 0, "dbo", SQL_NTS, "T%", 2, NULL, 0)
    // gives {NULL, 0}, {"dbo", SQL_NTS}, {"T%", 2}, {NULL, 0}. Names are told apart by position
    // alone and share one pointer type, so two swapped pairs would still compile.
    SQLTablesTask<false>::TaskParameters parameters{{{CatalogName, NameLength1},
                                                     {SchemaName, NameLength2},
                                                     {TableName, NameLength3},
                                                     {TableType, NameLength4}}};
    // __LINE__ has to be written in the export: it expands to the position of this call. Inside a
    // shared helper it would give the same number for every caller. The SQLRETURN of the task run
    // goes back to the application unchanged.
    return RunTaskExport<SQLTablesTask<false>>("SQLTables", __LINE__, StatementHandle, parameters);
}

// In the wide form a length counts characters, not bytes: "dbo" is passed as 3 although it takes 6
// bytes when SQLWCHAR has two. The number is forwarded unscaled, so code that needs a byte count
// has to work it out from the character size.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLTablesW(SQLHSTMT StatementHandle, SQLWCHAR* CatalogName,
                                               SQLSMALLINT NameLength1, SQLWCHAR* SchemaName,
                                               SQLSMALLINT NameLength2, SQLWCHAR* TableName,
                                               SQLSMALLINT NameLength3, SQLWCHAR* TableType,
                                               SQLSMALLINT NameLength4)
{
    // The template flag follows the character type of the arguments: true goes with SQLWCHAR,
    // false with SQLCHAR. The same flag is repeated in the RunTaskExport call below, and both
    // places must name the same instantiation.
    SQLTablesTask<true>::TaskParameters parameters{{{CatalogName, NameLength1},
                                                    {SchemaName, NameLength2},
                                                    {TableName, NameLength3},
                                                    {TableType, NameLength4}}};
    // The name literal carries the W as well, which keeps the wide entry point distinct from the
    // narrow one wherever the name is used. It is typed by hand, so a copied export needs it
    // changed together with the task type.
    return RunTaskExport<SQLTablesTask<true>>("SQLTablesW", __LINE__, StatementHandle, parameters);
}

// There is no column argument because these are privileges on whole tables; privileges on single
// columns come from SQLColumnPrivileges, which takes a fourth name.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLTablePrivileges(SQLHSTMT StatementHandle,
                                                       SQLCHAR* CatalogName,
                                                       SQLSMALLINT NameLength1, SQLCHAR* SchemaName,
                                                       SQLSMALLINT NameLength2, SQLCHAR* TableName,
                                                       SQLSMALLINT NameLength3)
{
    // A null name is not replaced by a default. The pointer travels beside its length, so an
    // omitted name (NULL, 0) can still be told from a given name of length zero, which ODBC treats
    // differently in catalog calls.
    SQLTablePrivilegesTask<false>::TaskParameters parameters{
        {{CatalogName, NameLength1}, {SchemaName, NameLength2}, {TableName, NameLength3}}};
    return RunTaskExport<SQLTablePrivilegesTask<false>>("SQLTablePrivileges", __LINE__,
                                                        StatementHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLTablePrivilegesW(
    SQLHSTMT StatementHandle, SQLWCHAR* CatalogName, SQLSMALLINT NameLength1, SQLWCHAR* SchemaName,
    SQLSMALLINT NameLength2, SQLWCHAR* TableName, SQLSMALLINT NameLength3)
{
    // A length may be SQL_NTS, a negative marker for NUL-terminated text, instead of a count. It
    // is stored as it arrives, so a reader of these pairs must handle the marker before using the
    // length as a size.
    SQLTablePrivilegesTask<true>::TaskParameters parameters{
        {{CatalogName, NameLength1}, {SchemaName, NameLength2}, {TableName, NameLength3}}};
    return RunTaskExport<SQLTablePrivilegesTask<true>>("SQLTablePrivilegesW", __LINE__,
                                                       StatementHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLColumns(SQLHSTMT StatementHandle, SQLCHAR* CatalogName,
                                               SQLSMALLINT NameLength1, SQLCHAR* SchemaName,
                                               SQLSMALLINT NameLength2, SQLCHAR* TableName,
                                               SQLSMALLINT NameLength3, SQLCHAR* ColumnName,
                                               SQLSMALLINT NameLength4)
{
    // The fourth pair is a column name here, where SQLTables has a list of table types in the same
    // position. The initializers look alike, so the task type and the last pair have to change
    // together when one is modelled on the other.
    SQLColumnsTask<false>::TaskParameters parameters{{{CatalogName, NameLength1},
                                                      {SchemaName, NameLength2},
                                                      {TableName, NameLength3},
                                                      {ColumnName, NameLength4}}};
    // The parameters object is a local of the export. It lives through the whole RunTaskExport
    // call and is gone once the export returns, so work that outlasts the call cannot rely on a
    // pointer or reference to it.
    return RunTaskExport<SQLColumnsTask<false>>("SQLColumns", __LINE__, StatementHandle,
                                                parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLColumnsW(SQLHSTMT StatementHandle, SQLWCHAR* CatalogName,
                                                SQLSMALLINT NameLength1, SQLWCHAR* SchemaName,
                                                SQLSMALLINT NameLength2, SQLWCHAR* TableName,
                                                SQLSMALLINT NameLength3, SQLWCHAR* ColumnName,
                                                SQLSMALLINT NameLength4)
{
    SQLColumnsTask<true>::TaskParameters parameters{{{CatalogName, NameLength1},
                                                     {SchemaName, NameLength2},
                                                     {TableName, NameLength3},
                                                     {ColumnName, NameLength4}}};
    // The statement handle stays outside the parameters and is passed on as the raw value
    // received. This function does not test it, so an invalid handle has to be dealt with further
    // down.
    return RunTaskExport<SQLColumnsTask<true>>("SQLColumnsW", __LINE__, StatementHandle,
                                               parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API
SQLColumnPrivileges(SQLHSTMT StatementHandle, SQLCHAR* CatalogName, SQLSMALLINT NameLength1,
                    SQLCHAR* SchemaName, SQLSMALLINT NameLength2, SQLCHAR* TableName,
                    SQLSMALLINT NameLength3, SQLCHAR* ColumnName, SQLSMALLINT NameLength4)
{
    // The four names have the same layout as in SQLColumns, but ODBC reads the table name as a
    // search pattern there and as an ordinary argument here. Nothing in the braces shows this; the
    // chosen task type is the only thing here that separates the two calls.
    SQLColumnPrivilegesTask<false>::TaskParameters parameters{{{CatalogName, NameLength1},
                                                               {SchemaName, NameLength2},
                                                               {TableName, NameLength3},
                                                               {ColumnName, NameLength4}}};
    return RunTaskExport<SQLColumnPrivilegesTask<false>>("SQLColumnPrivileges", __LINE__,
                                                         StatementHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API
SQLColumnPrivilegesW(SQLHSTMT StatementHandle, SQLWCHAR* CatalogName, SQLSMALLINT NameLength1,
                     SQLWCHAR* SchemaName, SQLSMALLINT NameLength2, SQLWCHAR* TableName,
                     SQLSMALLINT NameLength3, SQLWCHAR* ColumnName, SQLSMALLINT NameLength4)
{
    // As in the narrow form, the lengths keep their type SQLSMALLINT. Only the text pointers and
    // the template flag differ between the two exports.
    SQLColumnPrivilegesTask<true>::TaskParameters parameters{{{CatalogName, NameLength1},
                                                              {SchemaName, NameLength2},
                                                              {TableName, NameLength3},
                                                              {ColumnName, NameLength4}}};
    return RunTaskExport<SQLColumnPrivilegesTask<true>>("SQLColumnPrivilegesW", __LINE__,
                                                        StatementHandle, parameters);
}

// Two full table names come in: the table holding the primary key first, then the table holding
// the foreign key. To find the foreign keys that refer to Customers, an application gives
// Customers as PKTableName and leaves FKTableName null.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLForeignKeys(SQLHSTMT StatementHandle, SQLCHAR* PKCatalogName,
                                                   SQLSMALLINT NameLength1, SQLCHAR* PKSchemaName,
                                                   SQLSMALLINT NameLength2, SQLCHAR* PKTableName,
                                                   SQLSMALLINT NameLength3, SQLCHAR* FKCatalogName,
                                                   SQLSMALLINT NameLength4, SQLCHAR* FKSchemaName,
                                                   SQLSMALLINT NameLength5, SQLCHAR* FKTableName,
                                                   SQLSMALLINT NameLength6)
{
    // Lengths 1 to 3 belong to the primary key side and 4 to 6 to the foreign key side. Exchanging
    // the two groups would compile and turn the question round, asking for the keys of the wrong
    // table.
    SQLForeignKeysTask<false>::TaskParameters parameters{{{PKCatalogName, NameLength1},
                                                          {PKSchemaName, NameLength2},
                                                          {PKTableName, NameLength3},
                                                          {FKCatalogName, NameLength4},
                                                          {FKSchemaName, NameLength5},
                                                          {FKTableName, NameLength6}}};
    return RunTaskExport<SQLForeignKeysTask<false>>("SQLForeignKeys", __LINE__, StatementHandle,
                                                    parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLForeignKeysW(
    SQLHSTMT StatementHandle, SQLWCHAR* PKCatalogName, SQLSMALLINT NameLength1,
    SQLWCHAR* PKSchemaName, SQLSMALLINT NameLength2, SQLWCHAR* PKTableName, SQLSMALLINT NameLength3,
    SQLWCHAR* FKCatalogName, SQLSMALLINT NameLength4, SQLWCHAR* FKSchemaName,
    SQLSMALLINT NameLength5, SQLWCHAR* FKTableName, SQLSMALLINT NameLength6)
{
    // The six pairs keep the order of the narrow export: catalog, schema, table for the PK side,
    // then the same again for the FK side.
    SQLForeignKeysTask<true>::TaskParameters parameters{{{PKCatalogName, NameLength1},
                                                         {PKSchemaName, NameLength2},
                                                         {PKTableName, NameLength3},
                                                         {FKCatalogName, NameLength4},
                                                         {FKSchemaName, NameLength5},
                                                         {FKTableName, NameLength6}}};
    return RunTaskExport<SQLForeignKeysTask<true>>("SQLForeignKeysW", __LINE__, StatementHandle,
                                                   parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLPrimaryKeys(SQLHSTMT StatementHandle, SQLCHAR* CatalogName,
                                                   SQLSMALLINT NameLength1, SQLCHAR* SchemaName,
                                                   SQLSMALLINT NameLength2, SQLCHAR* TableName,
                                                   SQLSMALLINT NameLength3)
{
    // This initializer matches the one in SQLTablePrivileges, yet the two calls are not
    // interchangeable: ODBC accepts patterns for schema and table there, while a primary key
    // lookup names one table exactly.
    SQLPrimaryKeysTask<false>::TaskParameters parameters{
        {{CatalogName, NameLength1}, {SchemaName, NameLength2}, {TableName, NameLength3}}};
    return RunTaskExport<SQLPrimaryKeysTask<false>>("SQLPrimaryKeys", __LINE__, StatementHandle,
                                                    parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLPrimaryKeysW(SQLHSTMT StatementHandle, SQLWCHAR* CatalogName,
                                                    SQLSMALLINT NameLength1, SQLWCHAR* SchemaName,
                                                    SQLSMALLINT NameLength2, SQLWCHAR* TableName,
                                                    SQLSMALLINT NameLength3)
{
    // No name is checked for presence here, not even the table name, which ODBC requires for this
    // function. A null one is passed on like any other value.
    SQLPrimaryKeysTask<true>::TaskParameters parameters{
        {{CatalogName, NameLength1}, {SchemaName, NameLength2}, {TableName, NameLength3}}};
    return RunTaskExport<SQLPrimaryKeysTask<true>>("SQLPrimaryKeysW", __LINE__, StatementHandle,
                                                   parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT StatementHandle,
                                                      SQLUSMALLINT IdentifierType,
                                                      SQLCHAR* CatalogName, SQLSMALLINT NameLength1,
                                                      SQLCHAR* SchemaName, SQLSMALLINT NameLength2,
                                                      SQLCHAR* TableName, SQLSMALLINT NameLength3,
                                                      SQLUSMALLINT Scope, SQLUSMALLINT Nullable)
{
    // The members follow the order of the ODBC arguments, with one number before the names and two
    // after. A call with SQL_BEST_ROWID, SQL_SCOPE_CURROW and SQL_NULLABLE gives 1, the names, 0,
    // 1. All three numbers are SQLUSMALLINT, so the compiler would not notice Scope and Nullable
    // being exchanged.
    SQLSpecialColumnsTask<false>::TaskParameters parameters{
        IdentifierType,
        {{CatalogName, NameLength1}, {SchemaName, NameLength2}, {TableName, NameLength3}},
        Scope,
        Nullable};
    return RunTaskExport<SQLSpecialColumnsTask<false>>("SQLSpecialColumns", __LINE__,
                                                       StatementHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLSpecialColumnsW(
    SQLHSTMT StatementHandle, SQLUSMALLINT IdentifierType, SQLWCHAR* CatalogName,
    SQLSMALLINT NameLength1, SQLWCHAR* SchemaName, SQLSMALLINT NameLength2, SQLWCHAR* TableName,
    SQLSMALLINT NameLength3, SQLUSMALLINT Scope, SQLUSMALLINT Nullable)
{
    // The numeric arguments are the same in both forms and are not checked against the values ODBC
    // defines; only the names depend on the character width.
    SQLSpecialColumnsTask<true>::TaskParameters parameters{
        IdentifierType,
        {{CatalogName, NameLength1}, {SchemaName, NameLength2}, {TableName, NameLength3}},
        Scope,
        Nullable};
    return RunTaskExport<SQLSpecialColumnsTask<true>>("SQLSpecialColumnsW", __LINE__,
                                                      StatementHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLStatistics(SQLHSTMT StatementHandle, SQLCHAR* CatalogName,
                                                  SQLSMALLINT NameLength1, SQLCHAR* SchemaName,
                                                  SQLSMALLINT NameLength2, SQLCHAR* TableName,
                                                  SQLSMALLINT NameLength3, SQLUSMALLINT Unique,
                                                  SQLUSMALLINT Reserved)
{
    // Unique reads backwards as a flag: SQL_INDEX_UNIQUE is 0 and SQL_INDEX_ALL is 1, so a request
    // for all indexes arrives as 1. Reserved is a real argument despite its name, carrying
    // SQL_QUICK (0) or SQL_ENSURE (1), and must be forwarded.
    SQLStatisticsTask<false>::TaskParameters parameters{
        {{CatalogName, NameLength1}, {SchemaName, NameLength2}, {TableName, NameLength3}},
        Unique,
        Reserved};
    return RunTaskExport<SQLStatisticsTask<false>>("SQLStatistics", __LINE__, StatementHandle,
                                                   parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLStatisticsW(SQLHSTMT StatementHandle, SQLWCHAR* CatalogName,
                                                   SQLSMALLINT NameLength1, SQLWCHAR* SchemaName,
                                                   SQLSMALLINT NameLength2, SQLWCHAR* TableName,
                                                   SQLSMALLINT NameLength3, SQLUSMALLINT Unique,
                                                   SQLUSMALLINT Reserved)
{
    // Both numbers come after the names, unlike SQLSpecialColumns, where one comes before them.
    // Unique and Reserved share a type, so their order here is the only thing that keeps them
    // apart.
    SQLStatisticsTask<true>::TaskParameters parameters{
        {{CatalogName, NameLength1}, {SchemaName, NameLength2}, {TableName, NameLength3}},
        Unique,
        Reserved};
    return RunTaskExport<SQLStatisticsTask<true>>("SQLStatisticsW", __LINE__, StatementHandle,
                                                  parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLProcedures(SQLHSTMT StatementHandle, SQLCHAR* CatalogName,
                                                  SQLSMALLINT NameLength1, SQLCHAR* SchemaName,
                                                  SQLSMALLINT NameLength2, SQLCHAR* ProcName,
                                                  SQLSMALLINT NameLength3)
{
    // The third pair holds a procedure name where the table functions hold a table name. The
    // layout is otherwise that of SQLPrimaryKeys, so the task type decides what the name is
    // matched against.
    SQLProceduresTask<false>::TaskParameters parameters{
        {{CatalogName, NameLength1}, {SchemaName, NameLength2}, {ProcName, NameLength3}}};
    return RunTaskExport<SQLProceduresTask<false>>("SQLProcedures", __LINE__, StatementHandle,
                                                   parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLProceduresW(SQLHSTMT StatementHandle, SQLWCHAR* CatalogName,
                                                   SQLSMALLINT NameLength1, SQLWCHAR* SchemaName,
                                                   SQLSMALLINT NameLength2, SQLWCHAR* ProcName,
                                                   SQLSMALLINT NameLength3)
{
    SQLProceduresTask<true>::TaskParameters parameters{
        {{CatalogName, NameLength1}, {SchemaName, NameLength2}, {ProcName, NameLength3}}};
    return RunTaskExport<SQLProceduresTask<true>>("SQLProceduresW", __LINE__, StatementHandle,
                                                  parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API
SQLProcedureColumns(SQLHSTMT StatementHandle, SQLCHAR* CatalogName, SQLSMALLINT NameLength1,
                    SQLCHAR* SchemaName, SQLSMALLINT NameLength2, SQLCHAR* ProcName,
                    SQLSMALLINT NameLength3, SQLCHAR* ColumnName, SQLSMALLINT NameLength4)
{
    // ProcName selects the procedures and ColumnName their parameters or result columns. With
    // "GetOrder" and a null column name, the last two pairs become {"GetOrder", SQL_NTS} and
    // {NULL, 0}, which leaves the columns unrestricted.
    SQLProcedureColumnsTask<false>::TaskParameters parameters{{{CatalogName, NameLength1},
                                                               {SchemaName, NameLength2},
                                                               {ProcName, NameLength3},
                                                               {ColumnName, NameLength4}}};
    return RunTaskExport<SQLProcedureColumnsTask<false>>("SQLProcedureColumns", __LINE__,
                                                         StatementHandle, parameters);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API
SQLProcedureColumnsW(SQLHSTMT StatementHandle, SQLWCHAR* CatalogName, SQLSMALLINT NameLength1,
                     SQLWCHAR* SchemaName, SQLSMALLINT NameLength2, SQLWCHAR* ProcName,
                     SQLSMALLINT NameLength3, SQLWCHAR* ColumnName, SQLSMALLINT NameLength4)
{
    SQLProcedureColumnsTask<true>::TaskParameters parameters{{{CatalogName, NameLength1},
                                                              {SchemaName, NameLength2},
                                                              {ProcName, NameLength3},
                                                              {ColumnName, NameLength4}}};
    // The task type, its flag and the name literal must agree with the enclosing function. A
    // mismatch in the literal would still compile and pass on the name of another entry point.
    return RunTaskExport<SQLProcedureColumnsTask<true>>("SQLProcedureColumnsW", __LINE__,
                                                        StatementHandle, parameters);
}
