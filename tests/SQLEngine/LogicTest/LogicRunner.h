#pragma once
// The logic-test runner's judgement and report: what the engine answered for a record becomes
// passed, refused, skipped or failed, and each script's records and counts are reported.

#include "LogicScript.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace LogicTest
{
    /// What running one record gave.
    struct EngineAnswer
    {
        enum class Kind
        {
            SUCCEEDED,
            /// Any error but the two below.
            FAILED,
            /// The engine's refusal of a construct it does not support.
            NOT_SUPPORTED,
            /// The record ran past its time limit and was cancelled.
            TIMED_OUT
        };

        Kind kind = Kind::SUCCEEDED;
        std::string error;
        /// A query's rendered values, row by row, in the order read.
        std::vector<std::string> values;
        size_t columns = 0;
    };

    enum class Outcome
    {
        PASSED,
        REFUSED,
        SKIPPED,
        FAILED
    };

    const char* OutcomeName(Outcome in_outcome);

    /// An outcome and what the report shows under the record's line.
    struct Judgement
    {
        Outcome outcome = Outcome::PASSED;
        std::vector<std::string> detail;
    };

    /// The first values of each label, as a hash form, for later records with the same label.
    using LabelBook = std::map<std::string, std::string>;

    /// Judges a record that was run (neither skipped nor malformed).
    Judgement Judge(const Record& in_record, const EngineAnswer& in_answer, LabelBook& io_labels);

    /// Runs records; one per script, so that scripts share nothing.
    class IRecordEngine
    {
    public:
        virtual ~IRecordEngine() {}
        virtual EngineAnswer Run(const Record& in_record) = 0;
    };

    struct Counts
    {
        size_t passed = 0;
        size_t failed = 0;
        size_t refused = 0;
        size_t skipped = 0;

        void Add(Outcome in_outcome);
        Counts& operator+=(const Counts& in_other);
    };

    /// Reads and runs one script's text, reporting one line per record and then its counts;
    /// skipif and onlyif name the runner as in_runnerName.
    Counts RunScript(const std::string& in_path, const std::string& in_text, IRecordEngine& in_engine, std::ostream& io_report,
                     const std::string& in_runnerName = RUNNER_ENGINE_NAME);

    /// The closing lines over every script: the refused and skipped counts, then
    /// "N passed, M failed".
    void ReportTotals(const Counts& in_totals, std::ostream& io_report);
}
