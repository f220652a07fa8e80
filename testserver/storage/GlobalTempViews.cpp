/*
 * Keeps one server-wide list of view statements and gives each session its own SQLite temp views
 * made from them. A CREATE goes through ReadGlobalViewDefinition, which rewrites it to make the
 * session's copy, and then CreateGlobalView, which runs it and adds it to the list. A generation
 * counter links the two sides: a change to the list moves it, and SyncGlobalViews rebuilds a
 * session's copies when the number it last recorded differs. Names resolve against the copies, not
 * the list, so a session sees another's new view only after a sync.
 */
#include "testserver/storage/GlobalTempViews.h"

#include "testserver/commands/CatalogCommands.h"
#include "testserver/protocol/Session.h"
#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/storage/SqliteDatabase.h"

#include <sqlite3.h>

#include <algorithm>

namespace Talvo
{
namespace TestServer
{
namespace
{
    // CopiesOf repeats this prefix in its LIKE pattern, so the two must change together.
    const char* const GLOBAL_VIEW_PREFIX = "hs2gtv$";

    std::string AlreadyExistsText(const std::string& in_view)
    {
        return "[TEMP_TABLE_OR_VIEW_ALREADY_EXISTS] Cannot create the temporary view `" + in_view +
               "` because it already exists.\nChoose a different name, drop or replace the existing view,  or add "
               "the IF NOT EXISTS clause to tolerate pre-existing views.";
    }

    std::string DropCopyStatement(const std::string& in_view)
    {
        return "DROP VIEW IF EXISTS `temp`." + SparkTokens::BackQuoted(GlobalViewTable(in_view));
    }

    // The names of the session's copies.
    std::vector<std::string> CopiesOf(Session& in_session)
    {
        // The names are collected first, so the cursor is finished before the caller starts
        // dropping the views it lists.
        std::vector<std::string> names;
        SqliteCursor cursor(in_session.GetDatabase(),
                            QuerySpec{"SELECT name FROM pragma_table_list WHERE schema = 'temp' AND type = 'view'"
                                      " AND name LIKE 'hs2gtv$%'",
                                      {},
                                      {}});
        for (; cursor.HasRow(); cursor.Next())
        {
            names.push_back(reinterpret_cast<const char*>(sqlite3_column_text(cursor.Statement(), 0)));
        }
        return names;
    }

    // An INSERT whose target, at solid token in_at, is a global view the session holds: SqlError
    // 42000 (under 4.3 42809) as Spark refuses it, at the target's line and position.
    void RefuseInsertIntoView(const std::vector<SparkTokens::Token>& in_tokens, const std::vector<std::size_t>& in_solid,
                              std::size_t in_at, Session& in_session)
    {
        // The target must be a name, a dot and another name; an unqualified target cannot be a
        // global view.
        if ((in_at + 2 >= in_solid.size()) || !SparkTokens::IsPunct(in_tokens, in_solid[in_at + 1], '.'))
        {
            return;
        }
        const std::string schema = SparkTokens::NameText(in_tokens[in_solid[in_at]]);
        const std::string view = SparkTokens::NameText(in_tokens[in_solid[in_at + 2]]);
        std::string copySchema;
        std::string copy;
        if (!ResolveGlobalView(in_session, std::string(), schema, view, copySchema, copy))
        {
            return;
        }
        // The text before the target is rebuilt from all tokens, not just the solid ones, so that
        // line breaks and spaces count towards the position.
        std::string before;
        for (std::size_t i = 0; i < in_solid[in_at]; ++i)
        {
            before += in_tokens[i].m_text;
        }
        const std::size_t newline = before.rfind('\n');
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t pos = (std::string::npos == newline) ? before.size() : before.size() - newline - 1;
        const std::string name = "`" + std::string(GLOBAL_TEMP_DATABASE) + "`.`" + SparkTokens::LowerCase(view) + "`";
        const std::string where = "; line " + std::to_string(line) + " pos " + std::to_string(pos);
        if (SparkRelease::SPARK_4_3 == in_session.GetDatabase()->GetRelease())
        {
            throw SqlError("42809", 0,
                           "[EXPECT_TABLE_NOT_VIEW.NO_ALTERNATIVE] 'INSERT' expects a table but " + name +
                               " is a view.  SQLSTATE: 42809" + where);
        }
        throw SqlError("42000", 0,
                       "[_LEGACY_ERROR_TEMP_1010] Inserting into a view is not allowed. View: " + name + "." + where);
    }

    // Whether no schema of the global temporary schema's name is attached: an attached one keeps
    // its own views.
    bool IsRegistryDatabase(Session& in_session, const std::string& in_schema)
    {
        return IsGlobalTempDatabase(in_schema) &&
               !in_session.GetDatabase()->HasSchema(CurrentCatalog(in_session), in_schema);
    }
}

bool IsGlobalTempDatabase(const std::string& in_schema)
{
    return SparkTokens::LowerCase(in_schema) == GLOBAL_TEMP_DATABASE;
}

std::string GlobalViewTable(const std::string& in_view)
{
    // Lower case gives all spellings of a view one copy: Sales and SALES both become hs2gtv$sales.
    return GLOBAL_VIEW_PREFIX + SparkTokens::LowerCase(in_view);
}

void GlobalTempViews::Add(const std::string& in_view, const std::string& in_sql, bool in_isReplace)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string key = SparkTokens::LowerCase(in_view);
    // The check and the write share one lock, so of two sessions creating the same name without OR
    // REPLACE only one succeeds.
    if (!in_isReplace && (m_statements.count(key) > 0))
    {
        throw SqlError("42P07", 0, AlreadyExistsText(in_view));
    }
    m_statements[key] = in_sql;
    // A replaced statement counts as a change too, otherwise other sessions would keep their old
    // copy.
    ++m_generation;
}

bool GlobalTempViews::Remove(const std::string& in_view)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removing an unknown view leaves the generation alone, so no session rebuilds its copies for
    // nothing.
    if (0 == m_statements.erase(SparkTokens::LowerCase(in_view)))
    {
        return false;
    }
    ++m_generation;
    return true;
}

bool GlobalTempViews::Has(const std::string& in_view) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statements.count(SparkTokens::LowerCase(in_view)) > 0;
}

uint64_t GlobalTempViews::Generation() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_generation;
}

std::vector<std::string> GlobalTempViews::Statements(uint64_t& out_generation) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Read under the same lock as the statements. A change made after this call then has a higher
    // generation, and the next sync notices it.
    out_generation = m_generation;
    std::vector<std::string> statements;
    for (const auto& entry : m_statements)
    {
        statements.push_back(entry.second);
    }
    return statements;
}

void SyncGlobalViews(Session& io_session)
{
    const std::shared_ptr<GlobalTempViews>& views = io_session.GetGlobalViews();
    // The usual case ends here without touching SQLite. A session without a registry has nothing
    // to sync.
    if (!views || (views->Generation() == io_session.GetGlobalViewsGeneration()))
    {
        return;
    }
    uint64_t generation = 0;
    // The generation recorded later is the one returned here, not the one compared above, since
    // the list may have changed between the two calls.
    const std::vector<std::string> statements = views->Statements(generation);
    const std::shared_ptr<SqliteDatabase>& database = io_session.GetDatabase();
    // A copy that a result of the session still reads stays until a later request.
    bool isComplete = true;
    for (const std::string& copy : CopiesOf(io_session))
    {
        try
        {
            database->ExecuteScript("DROP VIEW IF EXISTS `temp`." + SparkTokens::BackQuoted(copy));
        }
        catch (const SqlError&)
        {
            isComplete = false;
        }
    }
    // The copies are made anew from the whole list, so views dropped or replaced elsewhere need no
    // separate handling. Where an old copy could not be dropped, its CREATE fails on the existing
    // name and the old copy stays for now.
    for (const std::string& statement : statements)
    {
        try
        {
            database->ExecuteScript(statement);
        }
        catch (const SqlError&)
        {
            // Its table went: a query naming the view fails as a missing one.
        }
    }
    // After a failed drop the old generation stays recorded, so the next call tries the whole
    // rebuild again. A failed CREATE does not hold it back.
    if (isComplete)
    {
        io_session.SetGlobalViewsGeneration(generation);
    }
}

bool ResolveGlobalView(Session& in_session, const std::string& in_catalog, const std::string& in_schema,
                       const std::string& in_view, std::string& out_sqliteSchema, std::string& out_table)
{
    // A name given with a catalog does not resolve here, and neither does one whose schema is
    // really attached.
    if (!in_catalog.empty() || !IsRegistryDatabase(in_session, in_schema))
    {
        return false;
    }
    // This looks for the session's copy rather than asking the registry, so a view whose statement
    // failed during the sync counts as missing.
    SqliteCursor cursor(in_session.GetDatabase(),
                        QuerySpec{"SELECT 1 FROM pragma_table_list WHERE schema = 'temp' AND type = 'view'"
                                  " AND name = ?1 COLLATE NOCASE",
                                  {BindValue::Text(GlobalViewTable(in_view))},
                                  {}});
    if (!cursor.HasRow())
    {
        return false;
    }
    out_sqliteSchema = "temp";
    out_table = GlobalViewTable(in_view);
    return true;
}

void ReadGlobalViewDefinition(SparkStatement& io_statement, Session& io_session, std::string& out_view,
                              bool& out_isReplace)
{
    // Cleared first, so that each early return below leaves an empty name, which tells the caller
    // the statement is not a global view definition.
    out_view.clear();
    out_isReplace = false;
    const std::shared_ptr<GlobalTempViews>& views = io_session.GetGlobalViews();
    const std::vector<SparkTokens::Token>& tokens = io_statement.Tokens();
    const std::size_t end = tokens.size();
    std::size_t at = SparkTokens::NextSolid(tokens, 0, end);
    if (!views || (at >= end) || !SparkTokens::IsWord(tokens[at], "create"))
    {
        return;
    }
    at = SparkTokens::NextSolid(tokens, at + 1, end);
    bool isReplace = false;
    if ((at < end) && SparkTokens::IsWord(tokens[at], "or"))
    {
        at = SparkTokens::NextSolid(tokens, at + 1, end);
        if ((at >= end) || !SparkTokens::IsWord(tokens[at], "replace"))
        {
            return;
        }
        isReplace = true;
        at = SparkTokens::NextSolid(tokens, at + 1, end);
    }
    // Checks the range before reading a token, so a statement that ends early is simply not
    // recognised.
    const auto isWordAt = [&](std::size_t in_index, const char* in_word) {
        return (in_index < end) && SparkTokens::IsWord(tokens[in_index], in_word);
    };
    if (!isWordAt(at, "global"))
    {
        return;
    }
    at = SparkTokens::NextSolid(tokens, at + 1, end);
    if (!isWordAt(at, "temporary") && !isWordAt(at, "temp"))
    {
        return;
    }
    at = SparkTokens::NextSolid(tokens, at + 1, end);
    if (!isWordAt(at, "view"))
    {
        return;
    }
    at = SparkTokens::NextSolid(tokens, at + 1, end);
    if (isWordAt(at, "if"))
    {
        throw SqlError("42000", 0,
                       "[_LEGACY_ERROR_TEMP_0053] It is not allowed to define a TEMPORARY view with IF NOT EXISTS.(line "
                       "1, pos 0)");
    }
    if ((at >= end) ||
        ((SparkTokens::Kind::WORD != tokens[at].m_kind) && (SparkTokens::Kind::NAME != tokens[at].m_kind)))
    {
        return;
    }
    const std::string view = SparkTokens::NameText(tokens[at]);
    if (SparkTokens::IsPunct(tokens, at + 1, '.'))
    {
        std::string parts = SparkTokens::BackQuoted(view);
        std::string last = view;
        // Each step covers a dot and the name after it. For a.b.c, parts becomes `a`.`b`.`c` and
        // last becomes c.
        for (std::size_t i = at + 1; SparkTokens::IsPunct(tokens, i, '.') && (i + 1 < end); i += 2)
        {
            last = SparkTokens::NameText(tokens[i + 1]);
            parts += "." + SparkTokens::BackQuoted(last);
        }
        if (SparkRelease::SPARK_4_3 == io_session.GetDatabase()->GetRelease())
        {
            throw SqlError("42602", 0,
                           "[INVALID_TEMP_OBJ_QUALIFIER] Temporary VIEW " + SparkTokens::BackQuoted(last) +
                               " cannot be qualified with " + SparkTokens::BackQuoted(view) +
                               ". Temporary objects can only be qualified with SESSION or SYSTEM.SESSION. SQLSTATE: "
                               "42602");
        }
        throw SqlError("428EK", 0,
                       "[TEMP_VIEW_NAME_TOO_MANY_NAME_PARTS] CREATE TEMPORARY VIEW or the corresponding Dataset APIs "
                       "only accept single-part view names, but got: " +
                           parts + ".(line 1, pos 0)");
    }
    // An early refusal, before anything is changed. The lock is not held from here to
    // CreateGlobalView, so Add checks again.
    if (!isReplace && views->Has(view))
    {
        throw SqlError("42P07", 0, AlreadyExistsText(view));
    }
    // A copy of the view this one replaces would stand in the way of the new one.
    io_session.GetDatabase()->ExecuteScript(DropCopyStatement(view));
    // Set only once the checks have passed and the old copy is gone.
    out_view = SparkTokens::LowerCase(view);
    out_isReplace = isReplace;
    TokenEdits edits;
    // Replaces everything up to and including the name and leaves the rest: CREATE OR REPLACE
    // GLOBAL TEMP VIEW Sales AS SELECT 1 becomes CREATE TEMP VIEW `hs2gtv$sales` AS SELECT 1. OR
    // REPLACE has to go because SQLite has no such form for views, which is why the old copy is
    // dropped beforehand.
    edits.Replace(0, at + 1, "CREATE TEMP VIEW " + SparkTokens::BackQuoted(GlobalViewTable(view)));
    io_statement.Rewrite(edits);
}

void CreateGlobalView(Session& io_session, const std::string& in_view, const std::string& in_sql, bool in_isReplace)
{
    // Running the statement in this session first means that one SQLite refuses throws here and
    // never reaches the other sessions.
    io_session.GetDatabase()->ExecuteScript(in_sql);
    try
    {
        io_session.GetGlobalViews()->Add(in_view, in_sql, in_isReplace);
    }
    catch (const SqlError&)
    {
        // Another session made it first.
        io_session.GetDatabase()->ExecuteScript(DropCopyStatement(in_view));
        // The registry holds at least the other session's view, so its generation is above 0.
        // Recording 0 therefore forces the next sync to make this session's copy from the
        // statement that won.
        io_session.SetGlobalViewsGeneration(0);
        throw;
    }
}

ServerCommand RunGlobalViewCommand(const SparkStatement& in_statement, Session& io_session)
{
    const std::vector<SparkTokens::Token>& tokens = in_statement.Tokens();
    // Indexes of the solid tokens, so that the checks below can count words and dots whatever
    // spacing lies between them.
    std::vector<std::size_t> solid;
    for (std::size_t i = SparkTokens::NextSolid(tokens, 0, tokens.size()); i < tokens.size();
         i = SparkTokens::NextSolid(tokens, i + 1, tokens.size()))
    {
        solid.push_back(i);
    }
    // Trailing semicolons are removed because the name checks below compare against the exact
    // number of tokens.
    while (!solid.empty() && SparkTokens::IsPunct(tokens, solid.back(), ';'))
    {
        solid.pop_back();
    }
    const auto isWordAt = [&](std::size_t in_index, const char* in_word) {
        return (in_index < solid.size()) && SparkTokens::IsWord(tokens[solid[in_index]], in_word);
    };
    const std::shared_ptr<GlobalTempViews>& views = io_session.GetGlobalViews();
    if (views && isWordAt(0, "insert") && (isWordAt(1, "into") || isWordAt(1, "overwrite")))
    {
        // Either throws or does nothing; an INSERT with another target is returned as not handled.
        // The word TABLE is optional and moves the target from index 2 to 3.
        RefuseInsertIntoView(tokens, solid, isWordAt(2, "table") ? 3 : 2, io_session);
        return ServerCommand();
    }
    if (!views || !isWordAt(0, "drop") || !(isWordAt(1, "view") || isWordAt(1, "table")))
    {
        return ServerCommand();
    }
    std::size_t at = 2;
    const bool ifExists = isWordAt(2, "if") && isWordAt(3, "exists");
    if (ifExists)
    {
        at = 4;
    }
    // The catalog may come first, as the driver writes the name.
    if ((at + 5 == solid.size()) && SparkTokens::IsPunct(tokens, solid[at + 1], '.') &&
        (SparkTokens::LowerCase(SparkTokens::NameText(tokens[solid[at]])) ==
         SparkTokens::LowerCase(io_session.GetDatabase()->PrimaryCatalog())))
    {
        // Skips the catalog and its dot. DROP VIEW c.global_temp.v has 7 solid tokens, so with c
        // as the primary catalog at = 2 matches 2 + 5 and moves to 4.
        at += 2;
    }
    // Exactly schema, dot and view must remain: DROP VIEW global_temp.v has 5 solid tokens and at
    // = 2, and 2 + 3 = 5. Other shapes are left unhandled.
    if ((at + 3 != solid.size()) || !SparkTokens::IsPunct(tokens, solid[at + 1], '.'))
    {
        return ServerCommand();
    }
    const std::string schema = SparkTokens::NameText(tokens[solid[at]]);
    const std::string view = SparkTokens::NameText(tokens[solid[at + 2]]);
    if (!IsRegistryDatabase(io_session, schema))
    {
        return ServerCommand();
    }
    ServerCommand command;
    command.m_handled = true;
    // The view leaves the registry first, and this session's copy is dropped at once. Other
    // sessions drop theirs at their next sync, as the generation has moved.
    if (views->Remove(view))
    {
        io_session.GetDatabase()->ExecuteScript(DropCopyStatement(view));
    }
    else if (!ifExists)
    {
        throw SqlError("42P01", 0,
                       "[TABLE_OR_VIEW_NOT_FOUND] The table or view `" + io_session.GetDatabase()->PrimaryCatalog() +
                           "`.`" + GLOBAL_TEMP_DATABASE + "`.`" + view +
                           "` cannot be found. Verify the spelling and correctness of the schema and catalog.\n"
                           "If you did not qualify the name with a schema, verify the current_schema() output, or "
                           "qualify the name with the correct schema and catalog.\n"
                           "To tolerate the error on drop use DROP VIEW IF EXISTS or DROP TABLE IF EXISTS.");
    }
    // With IF EXISTS a missing view also ends here, handled and without an error.
    return command;
}
}
}
