// Prepare in the default mode over the translation corpus's statements, each with its case's
// settings: parse and build over the fixture catalog and the second parse the driver's generator
// takes ("build"), then the generator's text without values ("sqlize"), as the data engine does
// before any execution; the fixture's set-up is not timed. Rounds of the whole corpus; printed are
// each statement's median over the rounds, the median statement, and the median round in all.
// Usage: CorpusPrepareBench [rounds]   (7 by default)

#include "SQLizer/TranslationCorpusWorld.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace SQLizerTest;

namespace
{
    using Clock = std::chrono::steady_clock;

    double Microseconds(Clock::duration in_elapsed)
    {
        return std::chrono::duration<double, std::micro>(in_elapsed).count();
    }

    double Median(std::vector<double> in_values)
    {
        std::sort(in_values.begin(), in_values.end());
        const size_t n = in_values.size();
        return (0 == n) ? 0 : (n % 2) ? in_values[n / 2] : (in_values[n / 2 - 1] + in_values[n / 2]) / 2;
    }

    struct Timing
    {
        std::vector<double> build;
        std::vector<double> sqlize;
        bool isRefused = false;
    };

    /// One statement prepared once; its times appended to io_timing.
    void PrepareOnce(const TranslationCase& in_case, Timing& io_timing)
    {
        FenroWorld world;
        ApplyCaseSettings(in_case, world);
        const Clock::time_point start = Clock::now();
        const std::string refusal = world.PrepareFenro(in_case.m_sql);
        const Clock::time_point built = Clock::now();
        if (refusal.empty())
        {
            io_timing.isRefused = (0 == world.GenerateFenro().compare(0, 6, "error "));
        }
        else
        {
            io_timing.isRefused = true;
        }
        io_timing.build.push_back(Microseconds(built - start));
        io_timing.sqlize.push_back(refusal.empty() ? Microseconds(Clock::now() - built) : 0);
    }
}

int main(int argc, char** argv)
{
    const int rounds = (argc > 1) ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<std::string> errors;
    const std::vector<TranslationCase> cases =
        TalvoTest::ReadTranslationCorpus(std::string(TALVO_SOURCE_DIR) + "/tests/SQLizer/corpus", errors);
    if (!errors.empty() || cases.empty())
    {
        std::fprintf(stderr, "the corpus cannot be read: %s\n", errors.empty() ? "no cases" : errors.front().c_str());
        return 2;
    }
    std::vector<Timing> timings(cases.size());
    std::vector<double> roundTotals;
    for (int round = 0; round < rounds; ++round)
    {
        double total = 0;
        for (size_t i = 0; i < cases.size(); ++i)
        {
            PrepareOnce(cases[i], timings[i]);
            total += timings[i].build.back() + timings[i].sqlize.back();
        }
        roundTotals.push_back(total / 1000);
    }
    std::printf("%-64s %6s %10s %10s %10s\n", "statement (median of rounds)", "bytes", "build us", "sqlize us",
                "all us");
    std::vector<double> statementMedians;
    size_t refused = 0;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const double build = Median(timings[i].build);
        const double sqlize = Median(timings[i].sqlize);
        statementMedians.push_back(build + sqlize);
        refused += timings[i].isRefused ? 1 : 0;
        std::printf("%-64.64s %6zu %10.1f %10.1f %10.1f%s\n", cases[i].m_name.c_str(), cases[i].m_sql.size(), build,
                    sqlize, build + sqlize, timings[i].isRefused ? " (refused)" : "");
    }
    std::printf("%zu statements (%zu refused), %d rounds: median statement %.1f us, median round %.1f ms\n",
                cases.size(), refused, rounds, Median(statementMedians), Median(roundTotals));
    return 0;
}
