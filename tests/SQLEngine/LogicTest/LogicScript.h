#pragma once
// The logic-test runner's reader of scripts in the sqllogictest format: records apart by blank
// lines, "#" comments, statement and query records with their conditions, hash-threshold and
// halt. A record the reader cannot make sense of is kept, with the line at fault and why, so
// that the runner reports it as failed and goes on with the next one.

#include <cstddef>
#include <string>
#include <vector>

namespace LogicTest
{
    /// The name the runner answers to in skipif and onlyif.
    constexpr const char* RUNNER_ENGINE_NAME = "engine";

    enum class RecordKind
    {
        STATEMENT_OK,
        STATEMENT_ERROR,
        QUERY
    };

    enum class SortMode
    {
        NOSORT,
        ROWSORT,
        VALUESORT
    };

    struct Record
    {
        RecordKind kind = RecordKind::STATEMENT_OK;
        /// The line of the record's kind (statement or query), from 1.
        size_t line = 0;
        std::string sql;
        /// A query's type letters, one per column (I, R or T).
        std::string types;
        SortMode sortMode = SortMode::NOSORT;
        std::string label;
        /// A query's expected values, one per cell, row by row.
        std::vector<std::string> expected;
        /// An expected section of the form "K values hashing to H".
        bool expectsHash = false;
        size_t hashedCount = 0;
        std::string hash;
        /// The hash-threshold in force (0: values compared one by one).
        size_t hashThreshold = 0;
        /// A skipif or onlyif left the record out.
        bool skipped = false;
        /// Why the record is malformed (empty when it is not), and the line at fault.
        std::string malformed;
        size_t malformedLine = 0;
    };

    /// The records of a script, in order, up to a halt that applies to the runner named
    /// in_runnerName in skipif and onlyif.
    std::vector<Record> ReadScript(const std::string& in_text, const std::string& in_runnerName = RUNNER_ENGINE_NAME);

    const char* KindName(RecordKind in_kind);
}
