// The SQL parser against its own scanner in the same run: a 1 KB statement of ODBC SQL with
// escapes parsed with limits on (tree freed) against scanning the same text alone (yylex to the
// end of input with the builder's buffers); the same parse on 1 and 8 threads at once; and 10 KB
// and 100 KB statements (a long IN list, a long OR chain, many joins) per byte against the 1 KB
// parse. Goals: parse at most 5x the scan, 8 threads at least 0.8x the one thread's statements per
// second each, the long statements at most 1.5x the 1 KB parse's time per byte.

#include "SQLEngine/Parser/PSLexer.h"
#include "SQLEngine/Parser/PSLimitChecker.h"
#include "SQLEngine/Parser/PSParseTreeBuilder.h"
#include "SQLEngine/Parser/PSParseTreeGrammar.hpp"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLEngine/Parser/ParserTestConnection.h"

#include "BenchStatements.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;
using TalvoBench::Grow;
using TalvoBench::kStatement;

namespace
{
    enum Shape
    {
        SHAPE_IN_LIST = 0,
        SHAPE_OR_CHAIN = 1,
        SHAPE_JOINS = 2,
    };

    std::string Long(Shape in_shape, size_t in_bytes)
    {
        switch (in_shape)
        {
            case SHAPE_IN_LIST:
                return Grow("SELECT a, b FROM t WHERE a IN (", "0", ", #", ") ORDER BY b", in_bytes);
            case SHAPE_OR_CHAIN:
                return Grow("SELECT a, b FROM t WHERE ", "a = 0", " OR a = #", " ORDER BY b", in_bytes);
            case SHAPE_JOINS:
                return Grow("SELECT t0.a FROM t0", "", " INNER JOIN t# ON t0.a = t#.a", " WHERE t0.b = ?", in_bytes);
        }
        throw std::logic_error("unknown shape");
    }

    /// The connection of this thread: the test connection reads its defaults into maps of its own.
    TalvoTest::ParserTestConnection& Connection()
    {
        thread_local TalvoTest::ParserTestConnection connection;
        return connection;
    }

    void ParseOnce(const talvo_wstring& in_statement)
    {
        PSRootParseNode* root = PSParser::Parse(&Connection(), in_statement, false);
        if ((nullptr == root) || (nullptr == root->GetRootNode()))
        {
            throw std::runtime_error("no tree");
        }
        delete root;
    }

    talvo_wstring Wide(const std::string& in_text)
    {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), Talvo::Support::ENC_UTF8);
    }

    /// The tokens of in_statement: yylex to the end of input with a builder's buffers.
    size_t Scan(const std::string& in_statement)
    {
        const talvo_wstring empty(L"");
        PSLimitChecker checker(&Connection(), true, false);
        PSParseTreeBuilder builder(Connection(), checker, empty);
        builder.GetLexer()->SetStringToParse(in_statement);
        YYLTYPE location = {1, 1, 1, 1};
        YYSTYPE value;
        size_t tokens = 0;
        while (0 < yylex(&value, &location, builder.GetLexer()->GetScanner(), &builder))
        {
            ++tokens;
        }
        return tokens;
    }

    void Parse(benchmark::State& io_state, const std::string& in_statement)
    {
        const talvo_wstring statement = Wide(in_statement);
        for (auto _ : io_state)
        {
            ParseOnce(statement);
        }
        io_state.SetItemsProcessed(io_state.iterations());
        io_state.SetBytesProcessed(io_state.iterations() * static_cast<int64_t>(in_statement.size()));
        // Statements differ in how many tokens and nodes a byte makes: per byte, a dense one
        // costs more without any step growing faster than the text.
        if (0 == io_state.thread_index())
        {
            PSRootParseNode* root = PSParser::Parse(&Connection(), statement, false);
            io_state.counters["tokens"] = static_cast<double>(Scan(in_statement));
            io_state.counters["nodes"] = static_cast<double>(root->GetPool().size());
            delete root;
        }
        io_state.SetLabel(std::to_string(in_statement.size()) + " bytes");
    }

    // The baseline: what the parser's builder and scanner do for the text without the grammar.
    void BM_Scan1K(benchmark::State& io_state)
    {
        size_t tokens = 0;
        for (auto _ : io_state)
        {
            tokens += Scan(kStatement);
        }
        benchmark::DoNotOptimize(tokens);
        io_state.SetItemsProcessed(io_state.iterations());
        io_state.SetBytesProcessed(io_state.iterations() * static_cast<int64_t>(kStatement.size()));
    }
    BENCHMARK(BM_Scan1K);

    void BM_Parse1K(benchmark::State& io_state) { Parse(io_state, kStatement); }
    // Items per second of a threaded run are the sum over its threads.
    BENCHMARK(BM_Parse1K)->Threads(1)->Threads(8)->UseRealTime();

    void BM_ParseLong(benchmark::State& io_state)
    {
        Parse(io_state, Long(static_cast<Shape>(io_state.range(0)), static_cast<size_t>(io_state.range(1))));
    }
    BENCHMARK(BM_ParseLong)
        ->ArgNames({"shape", "bytes"})
        ->ArgsProduct({{SHAPE_IN_LIST, SHAPE_OR_CHAIN, SHAPE_JOINS}, {10 * 1024, 100 * 1024}});
}
