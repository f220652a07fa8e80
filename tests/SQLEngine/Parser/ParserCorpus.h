#pragma once
// The parser corpus: cases of SQL text, optional connection properties and the expected result,
// kept as data files (corpus/*.txt, one per area) and checked by ParserCorpusTest.
//
// A file holds cases one after another:
//   # a comment line (anywhere; no SQL or result line starts with #)
//   ### the case's title
//   @DSI_CONN_MAX_COLUMNS_IN_SELECT=2      a connection property by its name, as text
//   @ignore-limits                         parse with the limits ignored
//   SELECT a, b, c                         the SQL, one or more lines, joined with "\n";
//   FROM t                                 \u{HEX} stands for one code point (\u{0} for NUL)
//   ---
//   the expected result: the printed tree (ParseTreePrinter.h), or an error:
//   error SESqlErrorException MaxColumnsInSelectExceeded 42000
//   param "2"                              each message parameter, quoted as the printer quotes
// A case whose expected result is empty fails and shows what the parser gave, ready to paste.

#include "ParseTreePrinter.h"
#include "ParserTestConnection.h"

#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorException.h"

#include "common/FileText.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace TalvoTest
{
    struct CorpusCase
    {
        std::string file;
        int line = 0;
        std::string title;
        std::vector<std::pair<std::string, std::string>> properties;
        bool ignoreLimits = false;
        // UTF-8, escapes decoded.
        std::string sql;
        // Each line ended by "\n".
        std::string expected;
    };

    /// The UTF-8 bytes of one code point.
    inline std::string CorpusUtf8(unsigned long in_codePoint)
    {
        std::string out;
        if (in_codePoint < 0x80)
        {
            out += static_cast<char>(in_codePoint);
        }
        else if (in_codePoint < 0x800)
        {
            out += static_cast<char>(0xC0 | (in_codePoint >> 6));
            out += static_cast<char>(0x80 | (in_codePoint & 0x3F));
        }
        else if (in_codePoint < 0x10000)
        {
            out += static_cast<char>(0xE0 | (in_codePoint >> 12));
            out += static_cast<char>(0x80 | ((in_codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (in_codePoint & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (in_codePoint >> 18));
            out += static_cast<char>(0x80 | ((in_codePoint >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((in_codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (in_codePoint & 0x3F));
        }
        return out;
    }

    /// in_sql with each \u{HEX} replaced by its code point in UTF-8.
    inline std::string DecodeCorpusSql(const std::string& in_sql)
    {
        std::string out;
        size_t at = 0;
        while (at < in_sql.size())
        {
            if (0 == in_sql.compare(at, 3, "\\u{"))
            {
                const size_t close = in_sql.find('}', at + 3);
                if ((std::string::npos == close) || (close == at + 3))
                {
                    throw std::runtime_error("unclosed \\u{ in " + in_sql);
                }
                out += CorpusUtf8(std::stoul(in_sql.substr(at + 3, close - at - 3), nullptr, 16));
                at = close + 1;
                continue;
            }
            out += in_sql[at++];
        }
        return out;
    }

    /// The cases of one corpus file; a malformed file throws std::runtime_error naming the line.
    inline std::vector<CorpusCase> ReadCorpus(const std::string& in_text, const std::string& in_file)
    {
        std::vector<CorpusCase> cases;
        enum class Part
        {
            NONE,
            SQL,
            EXPECTED
        } part = Part::NONE;
        std::vector<std::string> sqlLines;
        auto fail = [&in_file](int in_line, const std::string& in_why) {
            throw std::runtime_error(in_file + ":" + std::to_string(in_line) + ": " + in_why);
        };
        auto finish = [&](int in_line) {
            if (Part::SQL == part)
            {
                fail(in_line, "case \"" + cases.back().title + "\" has no --- line");
            }
            if (Part::EXPECTED == part)
            {
                // Blank lines after the expectation separate cases.
                std::string& expected = cases.back().expected;
                while (!expected.empty() && ('\n' == expected.back()) &&
                       ((1 == expected.size()) || ('\n' == expected[expected.size() - 2])))
                {
                    expected.pop_back();
                }
            }
        };
        std::istringstream lines(in_text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line))
        {
            ++number;
            if (0 == line.compare(0, 4, "### "))
            {
                finish(number);
                CorpusCase next;
                next.file = in_file;
                next.line = number;
                next.title = line.substr(4);
                cases.push_back(next);
                sqlLines.clear();
                part = Part::SQL;
                continue;
            }
            if ('#' == line.c_str()[0])
            {
                continue;
            }
            switch (part)
            {
                case Part::NONE:
                    if (!line.empty())
                    {
                        fail(number, "text before the first ### line");
                    }
                    break;
                case Part::SQL:
                    if ("---" == line)
                    {
                        if (sqlLines.empty())
                        {
                            fail(number, "case \"" + cases.back().title + "\" has no SQL");
                        }
                        std::string sql;
                        for (size_t i = 0; i < sqlLines.size(); ++i)
                        {
                            sql += (0 == i ? "" : "\n") + sqlLines[i];
                        }
                        cases.back().sql = DecodeCorpusSql(sql);
                        part = Part::EXPECTED;
                    }
                    else if (sqlLines.empty() && ("@ignore-limits" == line))
                    {
                        cases.back().ignoreLimits = true;
                    }
                    else if (sqlLines.empty() && ('@' == line.c_str()[0]))
                    {
                        const size_t equals = line.find('=');
                        if (std::string::npos == equals)
                        {
                            fail(number, "a property line reads @NAME=VALUE");
                        }
                        cases.back().properties.emplace_back(line.substr(1, equals - 1), line.substr(equals + 1));
                    }
                    else
                    {
                        sqlLines.push_back(line);
                    }
                    break;
                case Part::EXPECTED:
                    cases.back().expected += line + "\n";
                    break;
            }
        }
        finish(number + 1);
        return cases;
    }

    /// An error as the corpus writes it: "error Class Key SQLSTATE", then "param" lines.
    inline std::string CorpusError(const std::string& in_class, const Talvo::Support::ErrorException& in_error)
    {
        std::string out = "error " + in_class + " " +
                          in_error.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8) + " " +
                          Talvo::Support::GetSQLStateText(in_error.GetStateKey()) + "\n";
        for (const Talvo::Support::LocalizableString& parameter : in_error.GetMessageParams())
        {
            out += "param " + QuoteParseText(parameter.GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8)) + "\n";
        }
        return out;
    }

    /// Parses one statement and gives the printed tree or CorpusError's text.
    using CorpusParse =
        std::function<std::string(ParserTestConnection& io_connection, const Talvo::Support::talvo_wstring& in_sql,
                                  bool in_ignoreLimits)>;

    /// Empty when the case gives its expected result; else what differs, for the test's message.
    inline std::string CheckCorpusCase(const CorpusCase& in_case, const CorpusParse& in_parse)
    {
        ParserTestConnection connection;
        for (const auto& property : in_case.properties)
        {
            if (!connection.Set(property.first, property.second))
            {
                return in_case.file + ":" + std::to_string(in_case.line) + ": unknown property " + property.first;
            }
        }
        const Talvo::Support::talvo_wstring sql(in_case.sql.data(), static_cast<talvo_int32>(in_case.sql.size()),
                                                Talvo::Support::ENC_UTF8);
        const std::string actual = in_parse(connection, sql, in_case.ignoreLimits);
        if (!in_case.expected.empty() && (actual == in_case.expected))
        {
            return std::string();
        }
        return in_case.file + ":" + std::to_string(in_case.line) + ": " + in_case.title + "\n" + in_case.sql +
               "\n--- expected:\n" + (in_case.expected.empty() ? std::string("(nothing written yet)\n") : in_case.expected) +
               "--- actual:\n" + actual;
    }
    /// Every case of the corpus files (*.txt) in in_folder, the files in name order.
    inline std::vector<CorpusCase> ReadCorpusFolder(const std::filesystem::path& in_folder)
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(in_folder))
        {
            if (entry.is_regular_file() && (".txt" == entry.path().extension()))
            {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        std::vector<CorpusCase> cases;
        for (const std::filesystem::path& file : files)
        {
            const std::vector<CorpusCase> ofFile = ReadCorpus(ReadFileText(file), file.filename().string());
            if (ofFile.empty())
            {
                throw std::runtime_error("no case in " + file.string());
            }
            cases.insert(cases.end(), ofFile.begin(), ofFile.end());
        }
        return cases;
    }
}
