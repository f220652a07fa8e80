// Prints the differential generator's tables and queries of a range of seeds, one JSON object a
// line, for the corpus of the server comparison (make_corpus.py builds and runs it).
#include "DifferentialGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
    std::string Quoted(const std::string& in_text)
    {
        std::string quoted = "\"";
        for (const char c : in_text)
        {
            if (('"' == c) || ('\\' == c))
            {
                quoted += '\\';
                quoted += c;
            }
            else if (static_cast<unsigned char>(c) < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
                quoted += escaped;
            }
            else
            {
                quoted += c;
            }
        }
        return quoted + "\"";
    }

    void Print(const char* in_kind, uint64_t in_seed, const std::string& in_sql)
    {
        std::printf("{\"kind\": \"%s\", \"seed\": %llu, \"sql\": %s}\n", in_kind, static_cast<unsigned long long>(in_seed),
                    Quoted(in_sql).c_str());
    }
}

// Usage: differential_statements FIRST_SEED SEEDS QUERIES_PER_SEED
int main(int argc, char** argv)
{
    if (4 != argc)
    {
        std::fprintf(stderr, "usage: %s FIRST_SEED SEEDS QUERIES_PER_SEED\n", argv[0]);
        return 2;
    }
    const uint64_t first = std::strtoull(argv[1], nullptr, 10);
    const uint64_t seeds = std::strtoull(argv[2], nullptr, 10);
    const size_t queries = std::strtoull(argv[3], nullptr, 10);
    for (uint64_t seed = first; seed < first + seeds; ++seed)
    {
        const LogicTest::GenCase generated = LogicTest::GenerateCase(seed, queries);
        for (const LogicTest::GenTable& table : generated.tables)
        {
            for (const LogicTest::Dialects& statement : LogicTest::TableStatements(table))
            {
                // The engine's DDL: SQLite's carries STRICT and its own type names.
                Print("setup", seed, statement.engine);
            }
        }
        for (const LogicTest::GenQuery& query : generated.queries)
        {
            // SQLite's text: LIMIT where the engine writes TOP.
            Print("query", seed, query.sql.sqlite);
        }
    }
    return 0;
}
