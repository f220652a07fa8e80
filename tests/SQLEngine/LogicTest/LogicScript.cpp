/*
 * Turns the text of a logic-test script into a list of records. ReadScript builds a Reader for the
 * one call; it splits the text into lines and moves a single cursor, m_next, forward over them.
 * Read alternates between passing blank or comment lines and reading a block, whose first word
 * after the conditions decides how the rest is read. The hash threshold is the other state carried
 * from block to block. A fault is written into the record and does not stop the reading; a halt or
 * the end of the text does.
 */
#include "LogicScript.h"

#include <cctype>
#include <regex>
#include <sstream>

namespace LogicTest
{
namespace
{
    // Drops one '\r' from the end of a line, so that the exact comparison with "----" and the
    // anchored hash pattern also hold for CRLF text. A final newline adds no empty line: "a\n\n"
    // gives "a" and "".
    std::vector<std::string> SplitLines(const std::string& in_text)
    {
        std::vector<std::string> lines;
        std::istringstream stream(in_text);
        std::string line;
        while (std::getline(stream, line))
        {
            if (!line.empty() && ('\r' == line.back()))
            {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }

    std::vector<std::string> Tokens(const std::string& in_line)
    {
        std::vector<std::string> tokens;
        std::istringstream stream(in_line);
        std::string token;
        while (stream >> token)
        {
            tokens.push_back(token);
        }
        return tokens;
    }

    // True for an empty line too. The cast is needed because isspace is undefined for negative
    // values, which a plain char can hold for bytes above 127.
    bool IsBlank(const std::string& in_line)
    {
        for (char c : in_line)
        {
            if (!std::isspace(static_cast<unsigned char>(c)))
            {
                return false;
            }
        }
        return true;
    }

    // The # has to stand in the first column; an indented one is ordinary text.
    bool IsComment(const std::string& in_line) { return !in_line.empty() && ('#' == in_line[0]); }

    // A line that opens a record: met inside another record, that record ran into it.
    bool StartsRecord(const std::string& in_line)
    {
        const std::vector<std::string> tokens = Tokens(in_line);
        if (tokens.empty())
        {
            return false;
        }
        const std::string& first = tokens[0];
        return ("statement" == first) || ("query" == first) || ("halt" == first) || ("hash-threshold" == first) ||
               ("skipif" == first) || ("onlyif" == first);
    }

    // At most 18 digits keep the value below 10^18, which fits in 64 bits, so stoull cannot
    // overflow on a text accepted here. Signs are refused.
    bool IsNumber(const std::string& in_text)
    {
        if (in_text.empty() || (in_text.size() > 18))
        {
            return false;
        }
        for (char c : in_text)
        {
            if (!std::isdigit(static_cast<unsigned char>(c)))
            {
                return false;
            }
        }
        return true;
    }

    // Gives one value more than there are tabs and keeps empty ones: "1\t\t2" gives "1", "" and
    // "2".
    std::vector<std::string> SplitTabs(const std::string& in_line)
    {
        std::vector<std::string> values;
        size_t start = 0;
        while (true)
        {
            const size_t tab = in_line.find('\t', start);
            // Without a further tab the count is npos - start, more than what is left, and substr
            // cuts it at the end of the line.
            values.push_back(in_line.substr(start, tab - start));
            if (std::string::npos == tab)
            {
                return values;
            }
            start = tab + 1;
        }
    }

    // Good for one Read, as the cursor is not set back and the records are moved out.
    class Reader
    {
    public:
        Reader(const std::string& in_text, const std::string& in_runnerName)
            : m_lines(SplitLines(in_text)), m_runnerName(in_runnerName)
        {
        }

        std::vector<Record> Read()
        {
            while (SkipToBlock())
            {
                if (!ReadBlock())
                {
                    break;
                }
            }
            return std::move(m_records);
        }

    private:
        // Passes blank and comment lines; false at the end of the text.
        bool SkipToBlock()
        {
            while ((m_next < m_lines.size()) && (IsBlank(m_lines[m_next]) || IsComment(m_lines[m_next])))
            {
                ++m_next;
            }
            return m_next < m_lines.size();
        }

        // The end of the text also ends a block, so the last record needs no blank line after it.
        // While this is false, m_lines[m_next] exists and has at least one word, which is what
        // makes tokens[0] valid in ReadBlock.
        bool AtEndOfBlock() const { return (m_next >= m_lines.size()) || IsBlank(m_lines[m_next]); }

        size_t LineNumber() const { return m_next + 1; }

        // Passes the rest of a block that could not be read.
        void SkipBlock()
        {
            while (!AtEndOfBlock())
            {
                ++m_next;
            }
        }

        // The first fault stays and later ones are dropped, so a skipif without a name is still
        // the one reported when the record below it is bad too.
        void Malformed(Record& io_record, size_t in_line, const std::string& in_why)
        {
            if (io_record.malformed.empty())
            {
                io_record.malformed = in_why;
                io_record.malformedLine = in_line;
            }
        }

        // Reads one block; false at a halt that applies here.
        bool ReadBlock()
        {
            Record record;
            record.line = LineNumber();
            while (!AtEndOfBlock())
            {
                const std::vector<std::string> tokens = Tokens(m_lines[m_next]);
                if (("skipif" != tokens[0]) && ("onlyif" != tokens[0]))
                {
                    break;
                }
                // What follows the engine name is a comment.
                if (tokens.size() < 2)
                {
                    Malformed(record, LineNumber(), tokens[0] + " takes an engine name");
                }
                else
                {
                    const bool named = (m_runnerName == tokens[1]);
                    // One condition is enough to leave the record out. For the runner "engine",
                    // onlyif engine gives false and a skipif engine after it gives true, so the
                    // record is skipped.
                    record.skipped = record.skipped || (("skipif" == tokens[0]) ? named : !named);
                }
                ++m_next;
            }
            // Returning here also keeps the code below from taking the first word of a blank line
            // or reading past the last line.
            if (AtEndOfBlock())
            {
                Malformed(record, record.line, "a condition without a record");
                m_records.push_back(record);
                return true;
            }

            record.line = LineNumber();
            const std::vector<std::string> tokens = Tokens(m_lines[m_next]);
            ++m_next;
            if (("halt" == tokens[0]) && (1 == tokens.size()))
            {
                // A halt left out by its condition lets the script go on.
                return record.skipped;
            }
            if ("hash-threshold" == tokens[0])
            {
                // A well-formed threshold leaves no record behind; it changes m_hashThreshold for
                // the blocks after it, unless its condition leaves it out and the old value stays.
                if ((2 != tokens.size()) || !IsNumber(tokens[1]))
                {
                    Malformed(record, record.line, "hash-threshold takes a count");
                    m_records.push_back(record);
                }
                else if (!record.skipped)
                {
                    m_hashThreshold = std::stoull(tokens[1]);
                }
                SkipBlock();
                return true;
            }
            // Copied now, because a later hash-threshold changes the member.
            record.hashThreshold = m_hashThreshold;
            if ("statement" == tokens[0])
            {
                ReadStatement(tokens, record);
            }
            else if ("query" == tokens[0])
            {
                ReadQuery(tokens, record);
            }
            else
            {
                Malformed(record, record.line, "not a record: " + tokens[0]);
                // Without this the remaining lines of the block would be read as blocks of their
                // own, with further faults.
                SkipBlock();
            }
            m_records.push_back(record);
            return true;
        }

        // The SQL up to the end of the block or, with in_untilDashes, to "----"; a line that
        // opens a record ends it as malformed.
        void ReadSql(Record& io_record, bool in_untilDashes)
        {
            while (!AtEndOfBlock())
            {
                const std::string& line = m_lines[m_next];
                if (in_untilDashes && ("----" == line))
                {
                    break;
                }
                // The cursor stays on this line, so the next block starts here even though no
                // blank line separates the two.
                if (StartsRecord(line))
                {
                    Malformed(io_record, LineNumber(), "the record runs into the next one");
                    return;
                }
                if (!IsComment(line))
                {
                    io_record.sql += (io_record.sql.empty() ? "" : "\n") + line;
                }
                ++m_next;
            }
            if (io_record.sql.empty())
            {
                Malformed(io_record, io_record.line, "no SQL");
            }
        }

        void ReadStatement(const std::vector<std::string>& in_tokens, Record& io_record)
        {
            if ((2 != in_tokens.size()) || (("ok" != in_tokens[1]) && ("error" != in_tokens[1])))
            {
                Malformed(io_record, io_record.line, "statement takes ok or error");
                SkipBlock();
                return;
            }
            io_record.kind = ("ok" == in_tokens[1]) ? RecordKind::STATEMENT_OK : RecordKind::STATEMENT_ERROR;
            // Dashes are not looked for, so a "----" line in a statement becomes part of its SQL.
            ReadSql(io_record, false);
        }

        void ReadQuery(const std::vector<std::string>& in_tokens, Record& io_record)
        {
            io_record.kind = RecordKind::QUERY;
            ReadQueryHeader(in_tokens, io_record);
            if (!io_record.malformed.empty())
            {
                SkipBlock();
                return;
            }
            ReadSql(io_record, true);
            // ReadSql may have stopped on the opening line of the next record; going on would pass
            // that line as if it were the dashes.
            if (!io_record.malformed.empty())
            {
                return;
            }
            // Without a fault ReadSql stops at the end of the block or on the dashes, so past this
            // check the cursor is on the dashes.
            if (AtEndOfBlock())
            {
                Malformed(io_record, io_record.line, "---- missing");
                return;
            }
            ++m_next;
            ReadExpected(io_record);
        }

        void ReadQueryHeader(const std::vector<std::string>& in_tokens, Record& io_record)
        {
            if ((in_tokens.size() < 2) || (in_tokens.size() > 4))
            {
                Malformed(io_record, io_record.line, "query takes types, a sort mode and a label");
                return;
            }
            io_record.types = in_tokens[1];
            for (char letter : io_record.types)
            {
                if (('I' != letter) && ('R' != letter) && ('T' != letter))
                {
                    Malformed(io_record, io_record.line, std::string("unknown type letter ") + letter);
                    return;
                }
            }
            if (in_tokens.size() >= 3)
            {
                const std::string& mode = in_tokens[2];
                if ("nosort" == mode)
                {
                    io_record.sortMode = SortMode::NOSORT;
                }
                else if ("rowsort" == mode)
                {
                    io_record.sortMode = SortMode::ROWSORT;
                }
                else if ("valuesort" == mode)
                {
                    io_record.sortMode = SortMode::VALUESORT;
                }
                else
                {
                    Malformed(io_record, io_record.line, "unknown sort mode " + mode);
                    return;
                }
            }
            if (4 == in_tokens.size())
            {
                io_record.label = in_tokens[3];
            }
        }

        void ReadExpected(Record& io_record)
        {
            static const std::regex hashLine("^([0-9]+) values hashing to ([0-9a-f]{32})$");
            const size_t columns = io_record.types.size();
            size_t lastLine = m_next;
            std::smatch match;
            // The hash form counts only as the sole line of the section; with another line below
            // it, it is read as an ordinary value.
            if (!AtEndOfBlock() && std::regex_match(m_lines[m_next], match, hashLine) &&
                ((m_next + 1 >= m_lines.size()) || IsBlank(m_lines[m_next + 1])))
            {
                io_record.expectsHash = true;
                io_record.hashedCount = std::stoull(match[1].str());
                io_record.hash = match[2].str();
                ++m_next;
                return;
            }
            // A line that starts with # is a value here, not a comment.
            while (!AtEndOfBlock())
            {
                const std::string& line = m_lines[m_next];
                if (StartsRecord(line))
                {
                    Malformed(io_record, LineNumber(), "the record runs into the next one");
                    return;
                }
                // A line without a tab is one value whatever the column count, so a row of three
                // columns may also take three lines.
                if (std::string::npos == line.find('\t'))
                {
                    io_record.expected.push_back(line);
                }
                else
                {
                    const std::vector<std::string> row = SplitTabs(line);
                    if (row.size() != columns)
                    {
                        // The loop goes on after a wrong row, which still brings the cursor to the
                        // end of the block.
                        Malformed(io_record, LineNumber(),
                                  std::to_string(row.size()) + " values in a row of " + std::to_string(columns) + " columns");
                    }
                    io_record.expected.insert(io_record.expected.end(), row.begin(), row.end());
                }
                lastLine = m_next;
                ++m_next;
            }
            // The test of columns guards the division. The values 1, 2, 3 under two columns leave
            // 3 % 2 = 1, reported at lastLine + 1 because indexes start at 0 and line numbers at
            // 1. An empty result leaves 0 and passes.
            if ((0 != columns) && (0 != (io_record.expected.size() % columns)))
            {
                Malformed(io_record, lastLine + 1, "values short of the column count");
            }
        }

        std::vector<std::string> m_lines;
        std::string m_runnerName;
        size_t m_next = 0;
        size_t m_hashThreshold = 0;
        std::vector<Record> m_records;
    };
}

std::vector<Record> ReadScript(const std::string& in_text, const std::string& in_runnerName)
{
    // A new Reader per call makes the position and the threshold start from 0 for each script.
    return Reader(in_text, in_runnerName).Read();
}

const char* KindName(RecordKind in_kind)
{
    switch (in_kind)
    {
        case RecordKind::STATEMENT_OK:
            return "statement ok";
        case RecordKind::STATEMENT_ERROR:
            return "statement error";
        case RecordKind::QUERY:
            return "query";
    }
    // Reached when the value is none of the named kinds, which a cast can produce.
    return "?";
}
}
