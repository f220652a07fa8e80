/*
 * Lets a session go on seeing the rows it first read from a file-source table while other sessions
 * add to it. Prepare has to come before the accesses of the same statement reach Observe: it makes
 * or drops temp views over the kept snapshots and notes the kind of table a CREATE TABLE makes.
 * Observe then raises the counters that the sessions share, forgets snapshots of tables the
 * session itself changed, and takes or checks snapshots of those it read. The counters have a
 * mutex of their own, which is taken inside the session's mutex and not the other way round.
 */
#include "testserver/storage/StaleReads.h"

#include "testserver/commands/CatalogCommands.h"
#include "testserver/storage/GlobalTempViews.h"
#include "testserver/protocol/Session.h"
#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/dialect/TableClauses.h"
#include "testserver/storage/SqliteDatabase.h"

#include <sqlite3.h>

#include <iterator>
#include <vector>

namespace Talvo
{
namespace TestServer
{
namespace
{
    // Goes before the view's name for a table outside main, so table t of the attached schema s is
    // seen as hs2stale$s$t in temp.
    const char* const VIEW_PREFIX = "hs2stale$";
    // Marks the views of the rows seen, which the listings leave out.
    const char* const VIEW_MARK = "'hs2stale' IS NOT NULL";

    // The maps compare keys byte by byte while SQLite's names ignore ASCII case. Without one
    // spelling, a write to T and a read of t would use different counters.
    TableKey KeyOf(const std::string& in_sqliteSchema, const std::string& in_table)
    {
        return {SparkTokens::LowerCase(in_sqliteSchema), SparkTokens::LowerCase(in_table)};
    }

    std::string Quoted(const std::string& in_name)
    {
        return SparkTokens::BackQuoted(in_name);
    }

    // The name of the view of the rows seen: a table of main is read by its bare name too.
    std::string ViewName(const TableKey& in_table)
    {
        return ("main" == in_table.first) ? in_table.second : VIEW_PREFIX + in_table.first + "$" + in_table.second;
    }

    // Runs a query of two integers; false when it fails.
    bool QueryPair(sqlite3* in_db, const std::string& in_sql, int64_t& out_first, int64_t& out_second)
    {
        // Stays null when the prepare fails, which sqlite3_finalize accepts, so one exit serves
        // success and failure. The outputs are left alone on failure.
        sqlite3_stmt* statement = nullptr;
        bool isRead = false;
        if ((SQLITE_OK == sqlite3_prepare_v2(in_db, in_sql.c_str(), -1, &statement, nullptr)) &&
            (SQLITE_ROW == sqlite3_step(statement)))
        {
            out_first = sqlite3_column_int64(statement, 0);
            out_second = sqlite3_column_int64(statement, 1);
            isRead = true;
        }
        sqlite3_finalize(statement);
        return isRead;
    }

    // The schema of the table a bare name finds (temp, then main, then the attached schemas);
    // empty when it is the session's own or none.
    std::string BareNameSchema(sqlite3* in_db, const std::string& in_table)
    {
        sqlite3_stmt* statement = nullptr;
        std::string schema;
        // SQLite numbers main 0, temp 1 and attached schemas from 2. Sorting by seq = 1 descending
        // puts temp in front, and seq then puts main before the attached ones.
        if ((SQLITE_OK == sqlite3_prepare_v2(in_db,
                                             "SELECT d.name FROM pragma_database_list d JOIN pragma_table_list t ON"
                                             " t.schema = d.name WHERE t.name = ?1 COLLATE NOCASE ORDER BY d.seq = 1"
                                             " DESC, d.seq LIMIT 1",
                                             -1, &statement, nullptr)) &&
            (SQLITE_OK == sqlite3_bind_text(statement, 1, in_table.c_str(), -1, SQLITE_TRANSIENT)) &&
            (SQLITE_ROW == sqlite3_step(statement)))
        {
            // Copied here because SQLite frees the column's text when the statement is finalized.
            schema = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        // A name found in temp is a table or view of this session, which no other session can
        // write, so it needs no snapshot.
        return ("temp" == schema) ? std::string() : schema;
    }

    // Builds the error without throwing it. Both the SQL state and the wording depend on the
    // release: KD001 for 4.3, HY000 otherwise.
    SqlError GoneFilesError(SparkRelease in_release, const std::string& in_schema, const std::string& in_table)
    {
        const std::string table = "`" + in_schema + "`.`" + in_table + "`";
        const std::string advice = "You can explicitly invalidate the cache in Spark by running 'REFRESH TABLE tableName' "
                                   "command in SQL or by recreating the Dataset/DataFrame involved.";
        if (SparkRelease::SPARK_4_3 == in_release)
        {
            return SqlError("KD001", 0,
                            "[FAILED_READ_FILE.FILE_NOT_EXIST] Encountered error while reading a file of table " + table +
                                ". File does not exist. It is possible the underlying files have been updated.\n" +
                                advice + " SQLSTATE: KD001");
        }
        return SqlError("HY000", 0,
                        "org.apache.spark.SparkException: Job aborted due to stage failure: "
                        "org.apache.spark.SparkFileNotFoundException: A file of table " +
                            table + " does not exist\nIt is possible the underlying files have been updated. " + advice);
    }

    // An index past the last token is just no match, so callers can look ahead without a check of
    // their own.
    bool IsWordAt(const std::vector<SparkTokens::Token>& in_tokens, std::size_t in_index, const char* in_word)
    {
        return (in_index < in_tokens.size()) && SparkTokens::IsWord(in_tokens[in_index], in_word);
    }

    bool IsNameAt(const std::vector<SparkTokens::Token>& in_tokens, std::size_t in_index)
    {
        return (in_index < in_tokens.size()) && ((SparkTokens::Kind::WORD == in_tokens[in_index].m_kind) ||
                                                 (SparkTokens::Kind::NAME == in_tokens[in_index].m_kind));
    }
}

TableVersions::State TableVersions::Get(const TableKey& in_table) const
{
    // The copy is made under the lock, so its counts belong together. A table no statement has
    // touched yields zeros and not cached, which makes Observe pass it over.
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_tables.find(in_table);
    return (m_tables.end() == found) ? State() : found->second;
}

void TableVersions::NoteWritten(const TableKey& in_table, bool in_isRemoval)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Makes the entry if this is the first thing known of the table. The counts only go up, and
    // snapshots test them for being different, so resetting one could make an old snapshot look
    // current.
    State& state = m_tables[in_table];
    ++state.m_writes;
    // A removal raises both counts: m_writes tells that something changed, m_removals that the
    // rows seen may be gone.
    if (in_isRemoval)
    {
        ++state.m_removals;
    }
}

void TableVersions::NoteCreated(const TableKey& in_table, bool in_isCached, bool in_isIfNotExists)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    State& state = m_tables[in_table];
    // CREATE TABLE IF NOT EXISTS over a known table must not change its kind, even when the
    // statement names another format.
    if (in_isIfNotExists && state.m_exists)
    {
        return;
    }
    state.m_exists = true;
    state.m_isCached = in_isCached;
}

void TableVersions::NoteDropped(const TableKey& in_table)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The entry is kept and not erased, because its drop count is what tells a table made again
    // under this name from the one a session read earlier.
    State& state = m_tables[in_table];
    ++state.m_drops;
    state.m_exists = false;
    state.m_isCached = false;
}

SessionReads::SessionReads(std::shared_ptr<TableVersions> in_versions, SparkRelease in_release)
    : m_versions(std::move(in_versions)), m_release(in_release)
{
}

void SessionReads::Prepare(SqliteDatabase& io_database, SparkStatement& io_statement)
{
    const std::vector<SparkTokens::Token>& tokens = io_statement.Tokens();
    const std::size_t end = tokens.size();
    const std::size_t first = SparkTokens::NextSolid(tokens, 0, end);
    // The first word decides. An opening parenthesis counts too, for a query such as (SELECT 1)
    // UNION (SELECT 2).
    const bool isQuery = IsWordAt(tokens, first, "select") || IsWordAt(tokens, first, "with") ||
                         IsWordAt(tokens, first, "values") || IsWordAt(tokens, first, "from") ||
                         SparkTokens::IsPunct(tokens, first, '(');
    std::lock_guard<std::mutex> lock(m_mutex);
    // Done for every statement and before the early returns below, since a statement that is no
    // query has to have the views of the previous one taken away.
    ShowSnapshots(io_database, isQuery);
    // Cleared before parsing, so that a CREATE TABLE that failed earlier cannot lend its kind to a
    // later table of the same name.
    m_pendingCreate.reset();
    if (!IsWordAt(tokens, first, "create"))
    {
        return;
    }
    std::size_t at = SparkTokens::NextSolid(tokens, first + 1, end);
    const bool isTemporary = IsWordAt(tokens, at, "temporary") || IsWordAt(tokens, at, "temp");
    if (isTemporary)
    {
        at = SparkTokens::NextSolid(tokens, at + 1, end);
    }
    if (!IsWordAt(tokens, at, "table"))
    {
        return;
    }
    at = SparkTokens::NextSolid(tokens, at + 1, end);
    PendingCreate created;
    if (IsWordAt(tokens, at, "if"))
    {
        created.m_isIfNotExists = true;
        // From IF, the inner call steps to NOT and the outer one to EXISTS; the next line then
        // steps to the table's name.
        at = SparkTokens::NextSolid(tokens, SparkTokens::NextSolid(tokens, at + 1, end) + 1, end);
        at = SparkTokens::NextSolid(tokens, at + 1, end);
    }
    if (!IsNameAt(tokens, at))
    {
        return;
    }
    // Walks a name such as a.b.t two tokens at a time, part and dot, and ends on t. The index
    // stays on the last token of the name, where the search for clauses starts.
    while (SparkTokens::IsPunct(tokens, at + 1, '.') && IsNameAt(tokens, at + 2))
    {
        at += 2;
    }
    // Just the last part is kept, in lower case, because Observe compares it with the table half
    // of a key.
    created.m_table = SparkTokens::LowerCase(SparkTokens::NameText(tokens[at]));
    // The clauses up to the query of a CREATE TABLE ... AS, outside the column list.
    std::size_t usingFrom = end;
    std::size_t usingTo = end;
    std::size_t storedFrom = end;
    std::size_t storedTo = end;
    std::string storedFormat;
    std::string provider;
    bool isHiveFormat = false;
    int depth = 0;
    // Looks at words outside parentheses, so a column called using or stored in the column list is
    // not taken for a clause.
    for (std::size_t i = at + 1; i < end; ++i)
    {
        if (SparkTokens::IsPunct(tokens, i, '('))
        {
            ++depth;
        }
        else if (SparkTokens::IsPunct(tokens, i, ')'))
        {
            --depth;
        }
        if ((0 != depth) || (SparkTokens::Kind::WORD != tokens[i].m_kind))
        {
            continue;
        }
        const std::size_t next = SparkTokens::NextSolid(tokens, i + 1, end);
        // What follows belongs to the query, whose joins may have a USING of their own. The AS of
        // STORED AS does not end the loop, as that branch moves i past it.
        if (IsWordAt(tokens, i, "as") || IsWordAt(tokens, i, "select"))
        {
            break;
        }
        if (IsWordAt(tokens, i, "using") && IsNameAt(tokens, next) && (end == usingFrom))
        {
            usingFrom = i;
            // The blanks before the clause go with it, but the range stops short of the table's
            // name at index at.
            while ((usingFrom > at + 1) && (SparkTokens::Kind::SPACE == tokens[usingFrom - 1].m_kind))
            {
                --usingFrom;
            }
            usingTo = next + 1;
            provider = SparkTokens::LowerCase(SparkTokens::NameText(tokens[next]));
        }
        else if (IsWordAt(tokens, i, "row") && IsWordAt(tokens, next, "format"))
        {
            isHiveFormat = true;
            i = next;
        }
        else if (IsWordAt(tokens, i, "stored") && (IsWordAt(tokens, next, "as") || IsWordAt(tokens, next, "by")) &&
                 IsNameAt(tokens, SparkTokens::NextSolid(tokens, next + 1, end)))
        {
            // SQLite reads no STORED AS either.
            isHiveFormat = true;
            std::size_t from = i;
            while ((from > at + 1) && (SparkTokens::Kind::SPACE == tokens[from - 1].m_kind))
            {
                --from;
            }
            // Moves on to the format's name, which is also the last token to remove.
            i = SparkTokens::NextSolid(tokens, next + 1, end);
            storedFormat = SparkTokens::LowerCase(SparkTokens::NameText(tokens[i]));
            storedFrom = from;
            storedTo = i + 1;
        }
    }
    // Spark 4 makes a file-source table where no format is named, Spark 3 a Hive table. Spark
    // reads a Hive table stored as Parquet or ORC as a file source.
    const bool isConvertedHive = ("parquet" == storedFormat) || ("orc" == storedFormat);
    // Without USING or STORED AS, a table is cached under 4.3 and not before. STORED AS parquet is
    // cached under any release, STORED AS textfile under none. With USING, just hive is not
    // cached. A temporary table never is, as no other session sees it.
    created.m_isCached =
        !isTemporary && (provider.empty() ? (isConvertedHive || (!isHiveFormat && (SparkRelease::SPARK_4_3 == m_release)))
                                          : ("hive" != provider));
    // Set once the whole statement has been read; the early returns above leave it empty.
    m_pendingCreate = created;
    TokenEdits edits;
    // An index of end means that the clause was not found.
    if (end != usingFrom)
    {
        TableTokens::RemoveApart(edits, tokens, usingFrom, usingTo);
    }
    if (end != storedFrom)
    {
        TableTokens::RemoveApart(edits, tokens, storedFrom, storedTo);
    }
    // Both ranges are indexes into the tokens as they were, so they are gathered first and applied
    // in one rewrite. The tokens reference is not used after it.
    io_statement.Rewrite(edits);
}

void SessionReads::ShowSnapshots(SqliteDatabase& io_database, bool in_isQuery)
{
    // The views this statement needs, by table, with the SQL that makes them. A statement that is
    // no query needs none, so the map stays empty and the views are dropped.
    std::map<TableKey, std::string> wanted;
    if (in_isQuery)
    {
        for (const auto& entry : m_snapshots)
        {
            const TableVersions::State state = m_versions->Get(entry.first);
            // A view is needed just when rows were added and nothing else happened. After a drop
            // or a removal there is none on purpose: the read then reaches the table itself, and
            // Observe raises the error.
            if ((state.m_writes != entry.second.m_writes) && (state.m_drops == entry.second.m_drops) &&
                (state.m_removals == entry.second.m_removals))
            {
                // With a last rowid of 3 kept and row 4 added by another session, the view holds
                // _rowid_ <= 3 and leaves row 4 out.
                wanted[entry.first] = "CREATE TEMP VIEW " + Quoted(ViewName(entry.first)) + " AS SELECT * FROM " +
                                      Quoted(entry.first.first) + "." + Quoted(entry.first.second) +
                                      " WHERE _rowid_ <= " + std::to_string(entry.second.m_lastRowid) + " AND " +
                                      VIEW_MARK;
            }
        }
    }
    // The common case, in which neither the views nor the kept statements are touched.
    if (wanted == m_views)
    {
        return;
    }
    io_database.DropKeptStatements();
    for (auto view = m_views.begin(); view != m_views.end();)
    {
        const auto found = wanted.find(view->first);
        // The SQL holds the last rowid, so a snapshot taken anew gives another text and its view
        // is made again.
        if ((wanted.end() != found) && (found->second == view->second))
        {
            wanted.erase(found);
            ++view;
            continue;
        }
        // A view that a result of the session still reads stays until a later statement.
        const std::string drop = "DROP VIEW IF EXISTS `temp`." + Quoted(ViewName(view->first));
        // When the drop fails the entry stays in m_views, so the next call tries again and the
        // loop below does not create over it.
        view = (SQLITE_OK == sqlite3_exec(io_database.Handle(), drop.c_str(), nullptr, nullptr, nullptr))
                   ? m_views.erase(view)
                   : std::next(view);
    }
    for (const auto& view : wanted)
    {
        // A temporary view of the session of that name comes first anyway.
        if ((0 == m_views.count(view.first)) &&
            (SQLITE_OK == sqlite3_exec(io_database.Handle(), view.second.c_str(), nullptr, nullptr, nullptr)))
        {
            // Recorded only once the view exists, as Resolve sends queries to whatever m_views
            // lists.
            m_views.insert(view);
        }
    }
}

void SessionReads::Observe(SqliteDatabase& io_database, const TableAccess& in_access)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The session's own changes are noted before the reads are looked at. A statement that writes
    // and reads one table, such as INSERT INTO t SELECT * FROM t, thus neither fails on its own
    // write nor takes a snapshot.
    std::set<TableKey> changed;
    for (const auto& table : in_access.m_dropped)
    {
        const TableKey key = KeyOf(table.first, table.second);
        m_versions->NoteDropped(key);
        changed.insert(key);
    }
    for (const auto& table : in_access.m_created)
    {
        const TableKey key = KeyOf(table.first, table.second);
        // Ties the created table to the clauses Prepare took out, which SQLite's report cannot
        // tell. A table without a matching CREATE counts as not cached.
        const bool isPending = m_pendingCreate && (m_pendingCreate->m_table == key.second);
        m_versions->NoteCreated(key, isPending && m_pendingCreate->m_isCached, isPending && m_pendingCreate->m_isIfNotExists);
        changed.insert(key);
    }
    for (const auto& table : in_access.m_written)
    {
        const TableKey key = KeyOf(table.first, table.second);
        m_versions->NoteWritten(key, false);
        changed.insert(key);
    }
    for (const auto& table : in_access.m_removed)
    {
        const TableKey key = KeyOf(table.first, table.second);
        m_versions->NoteWritten(key, true);
        changed.insert(key);
    }
    // The session's own change shows it the whole table from its next read on.
    for (const TableKey& key : changed)
    {
        m_snapshots.erase(key);
    }
    for (const auto& read : in_access.m_read)
    {
        // An access without a schema is looked up by the order SQLite uses for bare names.
        const std::pair<std::string, std::string> table =
            read.first.empty() ? std::make_pair(BareNameSchema(io_database.Handle(), read.second), read.second) : read;
        if (table.first.empty())
        {
            continue;
        }
        const TableKey key = KeyOf(table.first, table.second);
        // Fetched before the rows are counted below. A write noted in between then makes the
        // counts differ on the next read instead of being missed.
        const TableVersions::State state = m_versions->Get(key);
        if ((changed.count(key) > 0) || !state.m_isCached)
        {
            continue;
        }
        const std::string name = Quoted(table.first) + "." + Quoted(table.second);
        const auto found = m_snapshots.find(key);
        if (m_snapshots.end() == found)
        {
            Snapshot snapshot;
            snapshot.m_writes = state.m_writes;
            snapshot.m_removals = state.m_removals;
            snapshot.m_drops = state.m_drops;
            // An empty table gives 0 and 0, so a later view with _rowid_ <= 0 goes on showing it
            // empty although rows were added from rowid 1 on. If the query fails, no snapshot is
            // kept.
            if (QueryPair(io_database.Handle(), "SELECT coalesce(max(_rowid_), 0), count(*) FROM " + name,
                          snapshot.m_lastRowid, snapshot.m_rows))
            {
                m_snapshots[key] = snapshot;
            }
            continue;
        }
        // The rows are counted just when the write counts differ while drops and removals agree.
        // With last rowid 5 and 5 rows kept, finding 4 rows up to rowid 5 means one is gone; a
        // failed count does not.
        int64_t lastRowid = 0;
        int64_t rows = 0;
        // Rows added after the rows removed may take their rowids: a removal is a gone file.
        const bool isGone = (state.m_drops != found->second.m_drops) || (state.m_removals != found->second.m_removals) ||
                            ((state.m_writes != found->second.m_writes) &&
                             QueryPair(io_database.Handle(),
                                       "SELECT 0, count(*) FROM " + name + " WHERE _rowid_ <= " +
                                           std::to_string(found->second.m_lastRowid),
                                       lastRowid, rows) &&
                             (rows < found->second.m_rows));
        if (isGone)
        {
            // The snapshot stays, so further reads fail as well until a REFRESH TABLE or a write
            // of the session's own erases it.
            throw GoneFilesError(m_release, io_database.FromSqliteSchema(table.first).second, table.second);
        }
    }
}

bool SessionReads::Resolve(const std::string& in_sqliteSchema, const std::string& in_table, std::string& out_sqliteSchema,
                           std::string& out_table) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Looks at the views that exist and not at the snapshots, as a snapshot with matching counts
    // is read from the table itself. The outputs are left alone when there is no view.
    const auto found = m_views.find(KeyOf(in_sqliteSchema, in_table));
    if (m_views.end() == found)
    {
        return false;
    }
    out_sqliteSchema = "temp";
    out_table = ViewName(found->first);
    return true;
}

void SessionReads::Refresh(const TableKey& in_table)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Erases the snapshot alone; the view goes when ShowSnapshots next runs and no longer wants
    // it. The key must be in lower case, as KeyOf makes it.
    m_snapshots.erase(in_table);
}

void InstallSessionReads(Session& io_session, std::shared_ptr<TableVersions> in_versions, SparkRelease in_release)
{
    auto reads = std::make_shared<SessionReads>(std::move(in_versions), in_release);
    io_session.SetReads(reads);
    // The observer holds a share of the reads, so they live at least as long as the callback that
    // uses them.
    io_session.GetDatabase()->SetAccessObserver(
        [reads](SqliteDatabase& io_database, const TableAccess& in_access) { reads->Observe(io_database, in_access); });
}

ServerCommand RunRefreshCommand(const SparkStatement& in_statement, Session& io_session)
{
    const std::vector<SparkTokens::Token>& tokens = in_statement.Tokens();
    const std::size_t end = tokens.size();
    const std::size_t first = SparkTokens::NextSolid(tokens, 0, end);
    if (!IsWordAt(tokens, first, "refresh"))
    {
        return ServerCommand();
    }
    ServerCommand command;
    command.m_handled = true;
    const std::size_t table = SparkTokens::NextSolid(tokens, first + 1, end);
    if (!IsWordAt(tokens, table, "table"))
    {
        // A path: the server has no table read from one.
        return command;
    }
    std::vector<std::string> parts;
    // Steps over part and dot together, and ends at the first part without a dot behind it.
    for (std::size_t at = SparkTokens::NextSolid(tokens, table + 1, end); IsNameAt(tokens, at); at += 2)
    {
        parts.push_back(SparkTokens::NameText(tokens[at]));
        if (!SparkTokens::IsPunct(tokens, at + 1, '.'))
        {
            break;
        }
    }
    if (parts.empty() || (parts.size() > 2))
    {
        throw SqlError("42601", 0, "[PARSE_SYNTAX_ERROR] Syntax error at or near end of input.");
    }
    const std::shared_ptr<SqliteDatabase>& database = io_session.GetDatabase();
    std::string shown;
    for (const std::string& part : parts)
    {
        shown += (shown.empty() ? "`" : ".`") + part + "`";
    }
    // Built ahead because two checks below throw it: one for a missing schema, one for a missing
    // table.
    const SqlError notFound("42P01", 0,
                            "[TABLE_OR_VIEW_NOT_FOUND] The table or view " + shown +
                                " cannot be found. Verify the spelling and correctness of the schema and catalog.\n"
                                "If you did not qualify the name with a schema, verify the current_schema() output, or "
                                "qualify the name with the correct schema and catalog.\n"
                                "To tolerate the error on drop use DROP VIEW IF EXISTS or DROP TABLE IF EXISTS.");
    // The names are bound and not pasted into the SQL, so quotes in them do no harm. The table's
    // name matches in either case, the schema's as given.
    const auto exists = [&database](const std::string& in_sqliteSchema, const std::string& in_name) {
        SqliteCursor cursor(database,
                            QuerySpec{"SELECT 1 FROM pragma_table_list WHERE schema = ?1 AND name = ?2 COLLATE NOCASE",
                                      {BindValue::Text(in_sqliteSchema), BindValue::Text(in_name)},
                                      {}});
        return cursor.HasRow();
    };
    std::string copySchema;
    std::string copy;
    // A global view has no snapshot under its own name, so there is nothing to forget.
    if ((2 == parts.size()) && ResolveGlobalView(io_session, std::string(), parts[0], parts[1], copySchema, copy))
    {
        return command;
    }
    // A temporary table or view hides one of the current schema. The snapshot view of a main table
    // bears the bare name too, so Prepare must have dropped it before this point.
    if ((1 == parts.size()) && exists("temp", parts[0]))
    {
        return command;
    }
    const std::string schema = (2 == parts.size()) ? parts[0] : io_session.GetCurrentSchema();
    if (!database->HasSchema(CurrentCatalog(io_session), schema))
    {
        throw notFound;
    }
    const std::string sqliteSchema = database->ToSqliteSchema(CurrentCatalog(io_session), schema);
    if (!exists(sqliteSchema, parts.back()))
    {
        throw notFound;
    }
    if (io_session.GetReads())
    {
        io_session.GetReads()->Refresh(KeyOf(sqliteSchema, parts.back()));
    }
    return command;
}
}
}
