#include "Fenro/Core/FenroTableColumnsStore.h"

#include "Fenro/Utils/FenroText.h"

#include <cctype>
#include <chrono>
#include <string_view>

using namespace Talvo::Fenro;

namespace
{
    // Statements that leave every table's columns as they are. Anything else (DDL, MSCK, SET,
    // which may change how the server reads names, a comment first) forgets what is kept: a
    // second read is cheap, a stale column list is not.
    constexpr std::string_view LEAVING_WORDS[] = {"CACHE",  "DELETE", "DESC",  "DESCRIBE", "EXPLAIN", "FROM",
                                                  "INSERT", "MERGE",  "SELECT", "SHOW",    "TABLE",   "UNCACHE",
                                                  "UPDATE", "USE",    "VALUES", "WITH"};
}

FenroTableColumnsStore::Kept FenroTableColumnsStore::Find(const std::string& in_catalog, const std::string& in_schema,
                                                          const std::string& in_table) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_tables.find(Key(in_catalog, in_schema, in_table));
    return (m_tables.end() == found) ? Kept() : found->second;
}

void FenroTableColumnsStore::Keep(const std::string& in_catalog, const std::string& in_schema,
                                  const std::string& in_table, std::shared_ptr<DSI::DSIResultSetColumns> in_columns,
                                  long long in_readAtMs)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Kept& kept = m_tables[Key(in_catalog, in_schema, in_table)];
    kept.m_columns = std::move(in_columns);
    kept.m_readAtMs = in_readAtMs;
}

void FenroTableColumnsStore::Forget(const std::string& in_catalog, const std::string& in_schema,
                                    const std::string& in_table)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_tables.erase(Key(in_catalog, in_schema, in_table));
}

void FenroTableColumnsStore::ForgetAfter(const std::string& in_statement)
{
    if (IsLeavingColumns(in_statement))
    {
        return;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_tables.clear();
}

long long FenroTableColumnsStore::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool FenroTableColumnsStore::IsLeavingColumns(const std::string& in_statement)
{
    // Read at every execution: the first word is compared in place, without a copy.
    size_t start = 0;
    while ((start < in_statement.size()) &&
           ((0 != std::isspace(static_cast<unsigned char>(in_statement[start]))) || ('(' == in_statement[start])))
    {
        ++start;
    }
    size_t end = start;
    while ((end < in_statement.size()) && (0 != std::isalpha(static_cast<unsigned char>(in_statement[end]))))
    {
        ++end;
    }
    const size_t length = end - start;
    for (const std::string_view leaving : LEAVING_WORDS)
    {
        if ((length == leaving.size()) && MatchesKeywordAt(in_statement, start, leaving.data()))
        {
            return true;
        }
    }
    return false;
}

std::string FenroTableColumnsStore::Key(const std::string& in_catalog, const std::string& in_schema,
                                        const std::string& in_table)
{
    // Names hold no NUL: it keeps the three parts apart.
    std::string key = in_catalog;
    key += '\0';
    key += in_schema;
    key += '\0';
    key += in_table;
    return key;
}
