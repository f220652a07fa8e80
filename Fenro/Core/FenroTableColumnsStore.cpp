#include "Fenro/Core/FenroTableColumnsStore.h"

#include <cctype>
#include <chrono>

using namespace Talvo::Fenro;

namespace
{
    // Statements that leave every table's columns as they are. Anything else (DDL, MSCK, SET,
    // which may change how the server reads names, a comment first) forgets what is kept: a
    // second read is cheap, a stale column list is not.
    constexpr const char* LEAVING_WORDS[] = {"CACHE", "DELETE", "DESC", "DESCRIBE", "EXPLAIN", "FROM", "INSERT",
                                             "MERGE", "SELECT", "SHOW", "TABLE", "UNCACHE", "UPDATE", "USE",
                                             "VALUES", "WITH"};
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
    size_t start = 0;
    while ((start < in_statement.size()) &&
           ((0 != std::isspace(static_cast<unsigned char>(in_statement[start]))) || ('(' == in_statement[start])))
    {
        ++start;
    }
    std::string word;
    for (size_t i = start; (i < in_statement.size()) && (0 != std::isalpha(static_cast<unsigned char>(in_statement[i])));
         ++i)
    {
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(in_statement[i])));
    }
    for (const char* leaving : LEAVING_WORDS)
    {
        if (word == leaving)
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
