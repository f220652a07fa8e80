/*
 * Defines the constants for the kinds of executed statement, pairing a numeric code with its text.
 * They are built by constructors when the program or library loads, and their order against the
 * static objects of other source files is not fixed, so an initialiser elsewhere must not rely on
 * them.
 */
#include "DSI/Core/ExecutedSQLInfo.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
// The codes are the ODBC dynamic-function codes; CREATE INDEX and DROP INDEX have none and
// take negative codes of their own.
const ExecutedSQLInfo ExecutedSQLInfo::ALTER_DOMAIN(3, L"ALTER DOMAIN");
const ExecutedSQLInfo ExecutedSQLInfo::ALTER_TABLE(4, L"ALTER TABLE");
const ExecutedSQLInfo ExecutedSQLInfo::CREATE_ASSERTION(6, L"CREATE ASSERTION");
const ExecutedSQLInfo ExecutedSQLInfo::CALL(7, L"CALL");
const ExecutedSQLInfo ExecutedSQLInfo::CREATE_CHARACTER_SET(8, L"CREATE CHARACTER SET");
const ExecutedSQLInfo ExecutedSQLInfo::CREATE_COLLATION(10, L"CREATE COLLATION");
const ExecutedSQLInfo ExecutedSQLInfo::DELETE_WHERE(19, L"DELETE WHERE");
const ExecutedSQLInfo ExecutedSQLInfo::CREATE_DOMAIN(23, L"CREATE DOMAIN");
const ExecutedSQLInfo ExecutedSQLInfo::DROP_ASSERTION(24, L"DROP ASSERTION");
const ExecutedSQLInfo ExecutedSQLInfo::DROP_CHARACTER_SET(25, L"DROP CHARACTER SET");
const ExecutedSQLInfo ExecutedSQLInfo::DROP_COLLATION(26, L"DROP COLLATION");
const ExecutedSQLInfo ExecutedSQLInfo::DROP_DOMAIN(27, L"DROP DOMAIN");
const ExecutedSQLInfo ExecutedSQLInfo::DROP_SCHEMA(31, L"DROP SCHEMA");
const ExecutedSQLInfo ExecutedSQLInfo::DROP_TABLE(32, L"DROP TABLE");
const ExecutedSQLInfo ExecutedSQLInfo::DROP_TRANSLATION(33, L"DROP TRANSLATION");
const ExecutedSQLInfo ExecutedSQLInfo::DROP_VIEW(36, L"DROP VIEW");
const ExecutedSQLInfo ExecutedSQLInfo::DYNAMIC_DELETE_CURSOR(38, L"DYNAMIC DELETE CURSOR");
const ExecutedSQLInfo ExecutedSQLInfo::GRANT(48, L"GRANT");
const ExecutedSQLInfo ExecutedSQLInfo::INSERT(50, L"INSERT");
const ExecutedSQLInfo ExecutedSQLInfo::REVOKE(59, L"REVOKE");
const ExecutedSQLInfo ExecutedSQLInfo::CREATE_SCHEMA(64, L"CREATE SCHEMA");
const ExecutedSQLInfo ExecutedSQLInfo::CREATE_TABLE(77, L"CREATE TABLE");
const ExecutedSQLInfo ExecutedSQLInfo::CREATE_TRANSLATION(79, L"CREATE TRANSLATION");
const ExecutedSQLInfo ExecutedSQLInfo::DYNAMIC_UPDATE_CURSOR(81, L"DYNAMIC UPDATE CURSOR");
const ExecutedSQLInfo ExecutedSQLInfo::UPDATE_WHERE(82, L"UPDATE WHERE");
// UPSERT has the same 82 as UPDATE_WHERE, so GetFunctionCode cannot tell the two apart; only the
// text differs.
const ExecutedSQLInfo ExecutedSQLInfo::UPSERT(82, L"UPSERT");
const ExecutedSQLInfo ExecutedSQLInfo::CREATE_VIEW(84, L"CREATE VIEW");
const ExecutedSQLInfo ExecutedSQLInfo::SELECT_CURSOR(85, L"SELECT CURSOR");
// The code is held as a signed 16-bit number, which the negative codes need: read as unsigned
// 16-bit, -1 would become 65535.
const ExecutedSQLInfo ExecutedSQLInfo::CREATE_INDEX(-1, L"CREATE INDEX");
const ExecutedSQLInfo ExecutedSQLInfo::DROP_INDEX(-2, L"DROP INDEX");
// Built by the default constructor, so the code is 0 and no text is assigned, unlike the entries
// above, which pass both.
const ExecutedSQLInfo ExecutedSQLInfo::UNKNOWN_STATEMENT;
}
}
