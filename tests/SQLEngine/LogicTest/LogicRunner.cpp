/*
 * Turns engine answers into outcomes and a text report. RunScript reads a script's records, sends
 * those that are neither malformed nor skipped through the engine in script order, and hands each
 * answer to Judge. Judge looks at the kind of answer first and the kind of record second, so the
 * values are compared only for a query that succeeded. One LabelBook lives as long as one
 * RunScript call, which ties together the labelled queries of a script and keeps them apart from
 * those of another.
 */
#include "LogicRunner.h"

#include "LogicValues.h"

#include <algorithm>

namespace LogicTest
{
namespace
{
    // Values shown on each side of the first difference of a failed query.
    constexpr size_t CONTEXT_VALUES = 2;

    // Seven values with in_at 4 give from 2 and to 7: a leading "..." and then the values at
    // indexes 2 to 6. An in_at equal to the size, as when this list is the shorter one, shows its
    // last two values, and an empty list shows "(nothing)".
    std::string Around(const std::vector<std::string>& in_values, size_t in_at)
    {
        // Compared before subtracting, since an unsigned index below CONTEXT_VALUES would wrap.
        const size_t from = (in_at > CONTEXT_VALUES) ? in_at - CONTEXT_VALUES : 0;
        const size_t to = std::min(in_values.size(), in_at + CONTEXT_VALUES + 1);
        std::string text;
        for (size_t i = from; i < to; ++i)
        {
            text += (i == from ? "" : " | ") + in_values[i];
        }
        if (to < in_values.size())
        {
            text += " | ...";
        }
        return (from > 0 ? "... | " : "") + (text.empty() ? std::string("(nothing)") : text);
    }

    Judgement Failed(std::string in_why) { return Judgement{Outcome::FAILED, {std::move(in_why)}}; }

    Judgement JudgeQuery(const Record& in_record, const EngineAnswer& in_answer, LabelBook& io_labels)
    {
        // Must come first: the values are one flat list, and SortValues takes its row width from
        // the record's types. EngineSession also reads no rows when the two counts differ.
        if (in_answer.columns != in_record.types.size())
        {
            return Failed("the result has " + std::to_string(in_answer.columns) + " columns, the record types " +
                          std::to_string(in_record.types.size()));
        }
        std::vector<std::string> actual = in_answer.values;
        SortValues(in_record.sortMode, in_record.types.size(), actual);
        std::vector<std::string> expected;
        std::vector<std::string> shown;
        if (!ValuesMatch(in_record, actual, expected, shown))
        {
            // The index is zero-based and the reported position one-based, so index 4 reads as
            // "value 5".
            const size_t at = FirstDifference(expected, shown);
            return Judgement{Outcome::FAILED,
                             {"values differ at value " + std::to_string(at + 1),
                              "expected: " + Around(expected, at), "actual:   " + Around(shown, at)}};
        }
        // Reached only when the record's own expectation held, so a query with wrong values never
        // sets the form that later records are held to.
        if (!in_record.label.empty())
        {
            const std::string mine = HashForm(actual);
            // emplace keeps an entry that is already there, so the first record's form stays and
            // inserted.first points at it for the message.
            const auto inserted = io_labels.emplace(in_record.label, mine);
            if (!inserted.second && (inserted.first->second != mine))
            {
                return Failed("label " + in_record.label + " gave " + inserted.first->second + " before, now " + mine);
            }
        }
        return Judgement{};
    }

    std::string FirstLine(const std::string& in_sql) { return in_sql.substr(0, in_sql.find('\n')); }
}

const char* OutcomeName(Outcome in_outcome)
{
    switch (in_outcome)
    {
        case Outcome::PASSED:
            return "passed";
        case Outcome::REFUSED:
            return "refused";
        case Outcome::SKIPPED:
            return "skipped";
        case Outcome::FAILED:
            return "failed";
    }
    return "?";
}

Judgement Judge(const Record& in_record, const EngineAnswer& in_answer, LabelBook& io_labels)
{
    switch (in_answer.kind)
    {
        case EngineAnswer::Kind::NOT_SUPPORTED:
            // Also for statement error: a script expecting an error must not pass on a
            // statement the engine does not run.
            return Judgement{Outcome::REFUSED, {in_answer.error}};
        case EngineAnswer::Kind::TIMED_OUT:
            return Failed(in_answer.error);
        case EngineAnswer::Kind::FAILED:
            // Any error will do here; its text is not compared with anything in the record. A
            // timeout has its own case above and fails even a record that expects an error.
            if (RecordKind::STATEMENT_ERROR == in_record.kind)
            {
                return Judgement{};
            }
            return Failed(in_answer.error);
        case EngineAnswer::Kind::SUCCEEDED:
            break;
    }
    switch (in_record.kind)
    {
        case RecordKind::STATEMENT_OK:
            return Judgement{};
        case RecordKind::STATEMENT_ERROR:
            return Failed("the statement succeeded where an error was due");
        case RecordKind::QUERY:
            break;
    }
    return JudgeQuery(in_record, in_answer, io_labels);
}

void Counts::Add(Outcome in_outcome)
{
    switch (in_outcome)
    {
        case Outcome::PASSED:
            ++passed;
            return;
        case Outcome::REFUSED:
            ++refused;
            return;
        case Outcome::SKIPPED:
            ++skipped;
            return;
        case Outcome::FAILED:
            ++failed;
            return;
    }
}

Counts& Counts::operator+=(const Counts& in_other)
{
    passed += in_other.passed;
    failed += in_other.failed;
    refused += in_other.refused;
    skipped += in_other.skipped;
    return *this;
}

Counts RunScript(const std::string& in_path, const std::string& in_text, IRecordEngine& in_engine, std::ostream& io_report,
                 const std::string& in_runnerName)
{
    Counts counts;
    LabelBook labels;
    for (const Record& record : ReadScript(in_text, in_runnerName))
    {
        Judgement judgement;
        if (!record.malformed.empty())
        {
            // Tested before the skip, so a malformed record counts as failed even if it is also
            // marked skipped.
            judgement = Failed("malformed at line " + std::to_string(record.malformedLine) + ": " + record.malformed);
        }
        else if (record.skipped)
        {
            judgement.outcome = Outcome::SKIPPED;
        }
        else
        {
            // Refused only when its own statement is: a wrong value after a refused statement
            // fails, or a refusal early in a script would hide every fault after it.
            judgement = Judge(record, in_engine.Run(record), labels);
        }
        counts.Add(judgement.outcome);
        // Just the first line of the SQL is shown, which keeps a record's heading on one line when
        // its statement spans several.
        io_report << in_path << ':' << record.line << ": " << OutcomeName(judgement.outcome) << ' '
                  << KindName(record.kind) << ": " << FirstLine(record.sql) << '\n';
        for (const std::string& line : judgement.detail)
        {
            io_report << "    " << line << '\n';
        }
    }
    io_report << in_path << ": " << counts.passed << " passed, " << counts.failed << " failed, " << counts.refused
              << " refused, " << counts.skipped << " skipped\n";
    return counts;
}

void ReportTotals(const Counts& in_totals, std::ostream& io_report)
{
    io_report << in_totals.refused << " refused, " << in_totals.skipped << " skipped\n";
    io_report << in_totals.passed << " passed, " << in_totals.failed << " failed\n";
}
}
