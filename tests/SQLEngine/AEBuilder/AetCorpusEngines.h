#pragma once
// The builders' corpus over more than one data engine. A case's result holds for every engine;
// where the driver's data engine reports its catalog otherwise (other types, lengths or
// precisions than the fixture's), the case adds a block for that engine after its result:
//   ---
//   the result over the fixture engine
//   # why the driver's engine differs, one comment line per difference
//   --- driver
//   the result over the driver's engine

#include "SQLEngine/Parser/ParserCorpus.h"

#include <string>
#include <vector>

namespace RelationalTest
{
    /// The engine of the driver, as its block's marker names it.
    constexpr const char* DRIVER_ENGINE = "driver";

    /// One case's results: the common one and the driver engine's block ("" when none).
    struct EngineResults
    {
        std::string common;
        std::string driver;
    };

    inline EngineResults SplitEngineResults(const std::string& in_expected)
    {
        const std::string marker = std::string("--- ") + DRIVER_ENGINE + "\n";
        size_t at = (0 == in_expected.compare(0, marker.size(), marker)) ? 0 : in_expected.find("\n" + marker);
        if (std::string::npos == at)
        {
            return {in_expected, std::string()};
        }
        at += (0 == at) ? 0 : 1;
        EngineResults results{in_expected.substr(0, at), in_expected.substr(at + marker.size())};
        // Blank lines before the marker separate the blocks.
        while ((results.common.size() > 1) && ('\n' == results.common.back()) &&
               ('\n' == results.common[results.common.size() - 2]))
        {
            results.common.pop_back();
        }
        return results;
    }

    /// in_cases with each expected result the one for the engine: the driver's block where
    /// in_isDriver and the case has one, else the common result.
    inline std::vector<TalvoTest::CorpusCase> CasesForEngine(std::vector<TalvoTest::CorpusCase> in_cases, bool in_isDriver)
    {
        for (TalvoTest::CorpusCase& c : in_cases)
        {
            const EngineResults results = SplitEngineResults(c.expected);
            c.expected = (in_isDriver && !results.driver.empty()) ? results.driver : results.common;
        }
        return in_cases;
    }
}
