/*
 * Turns corpus text into test cases in three layers. The folder reader gathers and sorts the file
 * names and hands each file's text to a line-by-line parser, which moves through the parts of a
 * case and calls small helpers for versions, quoted values and parameter sets. Problems go into an
 * error list shared by all files while parsing carries on, so a case that broke a rule can still
 * be in the result and a caller has to look at the errors too. Settings stay as written; defaults
 * are worked out only when a case is asked for one.
 */
#pragma once
// The held-out translation corpus (corpus/*.txt, format in corpus/README.md): each case gives the
// settings of the connection, the application's SQL, optional typed parameter sets and the text
// the server must receive, byte for byte, or the key of the error the translation raises. This
// reader parses the files into cases and reports every line it cannot read.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>

namespace TalvoTest
{
    /// One value of a parameter set: its SQL type as the case names it (INTEGER, VARCHAR, ...)
    /// and its bytes, or NULL.
    struct CorpusParameter
    {
        std::string m_sqlType;
        // True only for the unquoted word NULL, in which case m_value still holds the text "NULL".
        // A quoted 'NULL' is an ordinary four-character value, so test this flag and not the text.
        bool m_isNull = false;
        std::string m_value;
    };

    struct TranslationCase
    {
        std::string m_file;
        // Counted from 1, the line of the case's "### " header; problems of the case as a whole
        // are reported there.
        std::size_t m_line = 0;
        std::string m_name;
        /// The "# " lines of the case: the rule followed where the rules leave a choice.
        std::vector<std::string> m_comments;
        /// "@key=value" lines, as written.
        std::map<std::string, std::string> m_settings;
        /// The SQL lines, joined by line feeds.
        std::string m_sql;
        // In file order. When a case has several texts, text i belongs to set i.
        std::vector<std::vector<CorpusParameter>> m_parameterSets;
        /// One text, or one per parameter set; empty when an error is expected.
        std::vector<std::string> m_expectedTexts;
        // In a case parsed without errors, exactly one of this and m_expectedTexts is filled.
        std::string m_expectedError;

        /// A setting's value, or its default (TranslationCorpusDefaults) when the case names none.
        std::string Setting(const std::string& in_key) const;
    };

    /// Every setting a case may name, with the value it has when the case names none. The four
    /// "Supports...Natively" flags default as the connection sets them: on from Spark 2.3, and
    /// "SupportsInsertValues" off below Spark 1.5.
    inline const std::map<std::string, std::string>& TranslationCorpusDefaults()
    {
        // This map is also the list of keys the parser accepts, so a new setting must be added
        // here first. The entries with an empty value are placeholders: Setting computes those
        // from the Spark version and does not return the empty text.
        static const std::map<std::string, std::string> DEFAULTS = {
            {"spark", "3.5.0"},
            {"hive", "2.3"},
            {"SupportsAtan2ScalarFuncNatively", ""},
            {"SupportsCharScalarFuncNatively", ""},
            {"SupportsLeftScalarFuncNatively", ""},
            {"SupportsRightScalarFuncNatively", ""},
            {"SupportsInsertValues", ""},
            {"DefaultStringColumnLength", "255"},
            {"ServerSupportsCatalogs", "0"},
            {"ConvertSyntheticCatalogToCurrentCatalogForQuery", "1"},
            {"ExcludeEmptyStringCatalogInQuery", "1"},
            {"IsSyntheticCatalogAllowedInQuery", "0"},
            {"IsEnableTempTableAndViewsEmptyStringCatalogCheck", "1"},
            {"CurrentCatalog", "spark_catalog"},
        };
        return DEFAULTS;
    }

    /// The SQL types a parameter may carry.
    inline const std::set<std::string>& TranslationCorpusParameterTypes()
    {
        static const std::set<std::string> TYPES = {
            "CHAR", "VARCHAR", "LONGVARCHAR", "WCHAR", "WVARCHAR", "WLONGVARCHAR", "BINARY", "VARBINARY",
            "LONGVARBINARY", "NUMERIC", "DECIMAL", "INTEGER", "SMALLINT", "TINYINT", "BIGINT", "FLOAT", "REAL",
            "DOUBLE", "DATE", "TIME", "TIMESTAMP", "BIT", "GUID", "INTERVAL_DAY"};
        return TYPES;
    }

    /// "M.m[.p]" as numbers; false for anything else.
    inline bool ParseCorpusVersion(const std::string& in_text, std::vector<unsigned>& out_parts)
    {
        out_parts.clear();
        std::size_t at = 0;
        while (at < in_text.size())
        {
            const std::size_t dot = in_text.find('.', at);
            const std::string part = in_text.substr(at, (std::string::npos == dot) ? std::string::npos : dot - at);
            // The limit of five digits keeps each part at 99999 or less, so the conversion below
            // cannot overflow.
            if (part.empty() || (std::string::npos != part.find_first_not_of("0123456789")) || (5 < part.size()))
            {
                return false;
            }
            out_parts.push_back(static_cast<unsigned>(std::strtoul(part.c_str(), nullptr, 10)));
            at = (std::string::npos == dot) ? in_text.size() : dot + 1;
            // Catches a trailing dot: for "3.5." the next start equals the length, and the loop
            // would otherwise end with two good parts and accept the text.
            if ((std::string::npos != dot) && (at == in_text.size()))
            {
                return false;
            }
        }
        // An empty text never enters the loop and fails here with no parts, as does a lone "3".
        return (2 <= out_parts.size()) && (out_parts.size() <= 3);
    }

    inline std::string TranslationCase::Setting(const std::string& in_key) const
    {
        // A value written in the case wins over both the computed and the fixed defaults.
        const auto written = m_settings.find(in_key);
        if (m_settings.end() != written)
        {
            return written->second;
        }
        // The prefix test takes in the four function flags. "ServerSupportsCatalogs" does not
        // start with "Supports", so it keeps its fixed default.
        const bool isFlagOfSpark23 = (0 == in_key.compare(0, 8, "Supports")) && ("SupportsInsertValues" != in_key);
        if (!isFlagOfSpark23 && ("SupportsInsertValues" != in_key))
        {
            // A key that is not in the table gives an empty string, not an error.
            const auto found = TranslationCorpusDefaults().find(in_key);
            return (TranslationCorpusDefaults().end() == found) ? std::string() : found->second;
        }
        std::vector<unsigned> spark;
        // This call to itself goes one level deep only, since "spark" is not a flag and returns
        // from a branch above.
        ParseCorpusVersion(Setting("spark"), spark);
        const auto isAtLeast = [&spark](unsigned in_major, unsigned in_minor) {
            // The size check guards the indexing when the version could not be parsed; both flag
            // kinds then come out as "0".
            return (spark.size() >= 2) && ((spark[0] > in_major) || ((spark[0] == in_major) && (spark[1] >= in_minor)));
        };
        // With spark 2.2.1 a function flag is "0", because 2 equals 2 but 2 is below 3, while
        // SupportsInsertValues is "1", because 2 is above 1.
        return (isFlagOfSpark23 ? isAtLeast(2, 3) : isAtLeast(1, 5)) ? "1" : "0";
    }

    namespace TranslationCorpusDetail
    {
        inline int HexDigit(char in_c)
        {
            if (('0' <= in_c) && (in_c <= '9'))
            {
                return in_c - '0';
            }
            if (('a' <= in_c) && (in_c <= 'f'))
            {
                return in_c - 'a' + 10;
            }
            return (('A' <= in_c) && (in_c <= 'F')) ? in_c - 'A' + 10 : -1;
        }

        /// A quoted value's bytes: \\ \' \n \t \r \0 and \xHH; false for any other escape or an
        /// unclosed quote. io_at is past the closing quote afterwards.
        inline bool ReadQuoted(const std::string& in_line, std::size_t& io_at, std::string& out_value)
        {
            out_value.clear();
            // On entry io_at must stand on the opening quote, which the first increment steps
            // over.
            for (++io_at; io_at < in_line.size(); ++io_at)
            {
                const char c = in_line[io_at];
                if ('\'' == c)
                {
                    ++io_at;
                    return true;
                }
                if ('\\' != c)
                {
                    out_value += c;
                    continue;
                }
                // A backslash as the last character has nothing to escape, so the value counts as
                // unclosed.
                if (++io_at >= in_line.size())
                {
                    return false;
                }
                switch (in_line[io_at])
                {
                    case '\\': out_value += '\\'; break;
                    case '\'': out_value += '\''; break;
                    case 'n': out_value += '\n'; break;
                    case 't': out_value += '\t'; break;
                    case 'r': out_value += '\r'; break;
                    // The NUL becomes part of the value, so readers must use the string's length
                    // and not treat it as a C string.
                    case '0': out_value += '\0'; break;
                    case 'x':
                    {
                        // io_at stands on the x here, so both digits exist only if io_at + 2 is
                        // still inside the line.
                        const int high = (io_at + 2 < in_line.size()) ? HexDigit(in_line[io_at + 1]) : -1;
                        const int low = (io_at + 2 < in_line.size()) ? HexDigit(in_line[io_at + 2]) : -1;
                        if ((high < 0) || (low < 0))
                        {
                            return false;
                        }
                        // For \x41 this is 4 * 16 + 1 = 65, the letter A.
                        out_value += static_cast<char>(high * 16 + low);
                        // Moves to the second digit; the loop's own increment then leaves the
                        // escape.
                        io_at += 2;
                        break;
                    }
                    default: return false;
                }
            }
            return false;
        }

        /// "set TYPE:VALUE TYPE:VALUE ...": VALUE is NULL, a word without blanks, or a quoted text.
        inline bool ReadParameterSet(const std::string& in_line, std::vector<CorpusParameter>& out_set, std::string& out_error)
        {
            out_set.clear();
            // Skips "set ", a prefix the caller must have checked already.
            std::size_t at = 4;
            while (at < in_line.size())
            {
                if (' ' == in_line[at])
                {
                    ++at;
                    continue;
                }
                // The first colon ends the type, so later ones stay in the value: TIME:12:30:00
                // gives TIME and 12:30:00. A word lacking its colon runs on to the next one, so
                // "INTEGER VARCHAR:x" is reported as the unknown type "INTEGER VARCHAR".
                const std::size_t colon = in_line.find(':', at);
                if (std::string::npos == colon)
                {
                    out_error = "a parameter without TYPE:";
                    return false;
                }
                CorpusParameter parameter;
                parameter.m_sqlType = in_line.substr(at, colon - at);
                if (0 == TranslationCorpusParameterTypes().count(parameter.m_sqlType))
                {
                    out_error = "unknown parameter type " + parameter.m_sqlType;
                    return false;
                }
                at = colon + 1;
                // Only the quoted form can hold blanks or be empty; an empty unquoted value is
                // refused below.
                if ((at < in_line.size()) && ('\'' == in_line[at]))
                {
                    if (!ReadQuoted(in_line, at, parameter.m_value))
                    {
                        out_error = "a quoted value that does not close or has an unknown escape";
                        return false;
                    }
                }
                else
                {
                    const std::size_t end = in_line.find(' ', at);
                    parameter.m_value = in_line.substr(at, (std::string::npos == end) ? std::string::npos : end - at);
                    parameter.m_isNull = ("NULL" == parameter.m_value);
                    at = (std::string::npos == end) ? in_line.size() : end;
                    if (parameter.m_value.empty())
                    {
                        out_error = "a parameter without a value";
                        return false;
                    }
                }
                out_set.push_back(parameter);
            }
            // Reached with an empty set when only blanks follow "set ".
            if (out_set.empty())
            {
                out_error = "a parameter set without parameters";
                return false;
            }
            return true;
        }

        /// A setting's value is of its kind: versions, flags 0 or 1, a length, any catalog name.
        inline bool IsValidSetting(const std::string& in_key, const std::string& in_value)
        {
            std::vector<unsigned> version;
            if ("spark" == in_key)
            {
                // A case must give all three parts, so "3.5" is refused here although
                // ParseCorpusVersion accepts it. Hive takes exactly two.
                return ParseCorpusVersion(in_value, version) && (3 == version.size());
            }
            if ("hive" == in_key)
            {
                return ParseCorpusVersion(in_value, version) && (2 == version.size());
            }
            if ("DefaultStringColumnLength" == in_key)
            {
                return !in_value.empty() && (std::string::npos == in_value.find_first_not_of("0123456789"));
            }
            if ("CurrentCatalog" == in_key)
            {
                return true;
            }
            // Every other key is treated as a flag, which is why the caller checks that the key is
            // known before calling this.
            return ("0" == in_value) || ("1" == in_value);
        }
    }

    /// The cases of one file's text. Each problem is reported as "file:line: what".
    inline std::vector<TranslationCase> ParseTranslationCorpus(const std::string& in_file, const std::string& in_text,
                                                               std::vector<std::string>& io_errors)
    {
        using namespace TranslationCorpusDetail;
        // Where the parser stands. OUTSIDE lasts until the first header; from then on cases.back()
        // is the open case. HEAD covers comments, settings and SQL, and PARAMETERS may be left
        // out.
        enum class Part
        {
            OUTSIDE,
            HEAD,
            PARAMETERS,
            EXPECTATION
        };
        std::vector<TranslationCase> cases;
        Part part = Part::OUTSIDE;
        std::istringstream lines(in_text);
        std::string line;
        std::size_t number = 0;
        const auto fail = [&](const std::string& in_what) {
            io_errors.push_back(in_file + ":" + std::to_string(number) + ": " + in_what);
        };
        // Checks the open case as a whole once its last line has been read. It must run before the
        // next case is added, because it looks at cases.back().
        const auto close = [&]() {
            if (Part::OUTSIDE == part)
            {
                return;
            }
            const TranslationCase& c = cases.back();
            const std::string at = in_file + ":" + std::to_string(c.m_line) + ": case \"" + c.m_name + "\" ";
            if (c.m_sql.empty())
            {
                io_errors.push_back(at + "has no SQL");
            }
            // Equal emptiness means that the case has neither texts nor an error, or that it has
            // both.
            if (c.m_expectedTexts.empty() == c.m_expectedError.empty())
            {
                io_errors.push_back(at + "needs either texts or one error");
            }
            // A single text may stand for any number of parameter sets; two texts need exactly two
            // sets.
            if ((1 < c.m_expectedTexts.size()) && (c.m_expectedTexts.size() != c.m_parameterSets.size()))
            {
                io_errors.push_back(at + "has more than one text but not one per parameter set");
            }
        };
        while (std::getline(lines, line))
        {
            ++number;
            // Tested before the current part is looked at, so a line starting with "### " opens a
            // new case even in the middle of SQL.
            if (0 == line.compare(0, 4, "### "))
            {
                close();
                TranslationCase c;
                c.m_file = in_file;
                c.m_line = number;
                c.m_name = line.substr(4);
                cases.push_back(c);
                part = Part::HEAD;
                continue;
            }
            // Blank lines are dropped in every part, so they never reach m_sql. Before the first
            // header, lines starting with # are free remarks.
            if (line.empty() || (Part::OUTSIDE == part))
            {
                if (!line.empty() && ('#' != line[0]))
                {
                    fail("text outside a case");
                }
                continue;
            }
            TranslationCase& c = cases.back();
            if ("--- params" == line)
            {
                if ((Part::HEAD != part) || c.m_sql.empty())
                {
                    fail("parameter sets belong after the SQL");
                }
                // The part changes even after a failure, so the lines that follow are read as
                // parameter sets and not added to the SQL.
                part = Part::PARAMETERS;
            }
            else if ("---" == line)
            {
                if (Part::EXPECTATION == part)
                {
                    fail("a second ---");
                }
                part = Part::EXPECTATION;
            }
            else if (Part::EXPECTATION == part)
            {
                // The length check keeps the two bars apart: "text |" alone also ends in a bar but
                // has only six characters. "text |a|" has eight, so substr(6, 1) gives "a", and
                // "text ||" expects an empty text. Bars and blanks between the outer bars are
                // kept.
                if ((0 == line.compare(0, 6, "text |")) && (7 <= line.size()) && ('|' == line.back()))
                {
                    c.m_expectedTexts.push_back(line.substr(6, line.size() - 7));
                }
                else if ((0 == line.compare(0, 6, "error ")) && (6 < line.size()) && c.m_expectedError.empty())
                {
                    c.m_expectedError = line.substr(6);
                }
                else
                {
                    fail("an expectation is \"text |...|\" or one \"error KEY\"");
                }
            }
            else if (Part::PARAMETERS == part)
            {
                std::vector<CorpusParameter> set;
                std::string error;
                if ((0 != line.compare(0, 4, "set ")) || !ReadParameterSet(line, set, error))
                {
                    // error is still empty when the "set " prefix was missing, since
                    // ReadParameterSet did not run.
                    fail(error.empty() ? "a parameter set is \"set TYPE:VALUE ...\"" : error);
                    continue;
                }
                c.m_parameterSets.push_back(set);
            }
            else if ((0 == line.compare(0, 2, "# ")) && c.m_sql.empty())
            {
                c.m_comments.push_back(line.substr(2));
            }
            else if (('@' == line[0]) && c.m_sql.empty())
            {
                const std::size_t equals = line.find('=');
                // For "@spark=2.3.0" the equals sign is at 6, so substr(1, 5) gives "spark". Only
                // the first equals sign splits, so a value may contain more.
                const std::string key = line.substr(1, (std::string::npos == equals) ? std::string::npos : equals - 1);
                const std::string value = (std::string::npos == equals) ? std::string() : line.substr(equals + 1);
                if ((std::string::npos == equals) || (0 == TranslationCorpusDefaults().count(key)) ||
                    !IsValidSetting(key, value) || (0 != c.m_settings.count(key)))
                {
                    fail("a setting is @KEY=VALUE with a known key, a value of its kind, named once");
                    continue;
                }
                c.m_settings[key] = value;
            }
            else
            {
                c.m_sql += (c.m_sql.empty() ? "" : "\n") + line;
            }
        }
        // The last case has no header after it to trigger its checks.
        close();
        return cases;
    }

    /// The cases of every .txt file of a folder, in file-name order.
    inline std::vector<TranslationCase> ReadTranslationCorpus(const std::string& in_folder, std::vector<std::string>& io_errors)
    {
        std::vector<std::string> names;
        if (DIR* folder = opendir(in_folder.c_str()))
        {
            while (const dirent* entry = readdir(folder))
            {
                const std::string name = entry->d_name;
                // The length test leaves out a file named just ".txt".
                if ((4 < name.size()) && (0 == name.compare(name.size() - 4, 4, ".txt")))
                {
                    names.push_back(name);
                }
            }
            closedir(folder);
        }
        else
        {
            io_errors.push_back(in_folder + ": cannot be read");
        }
        // readdir promises no order; sorting keeps the cases and errors in the same order on each
        // run.
        std::sort(names.begin(), names.end());
        std::vector<TranslationCase> cases;
        for (const std::string& name : names)
        {
            // Binary mode hands the bytes over without line-end translation, as the expected texts
            // are compared byte for byte.
            std::ifstream file(in_folder + "/" + name, std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            // The loop variable is a non-const reference so that each case can be moved out of the
            // temporary list. Only the bare file name is passed on, so errors show it without the
            // folder.
            for (TranslationCase& c : ParseTranslationCorpus(name, text.str(), io_errors))
            {
                cases.push_back(std::move(c));
            }
        }
        return cases;
    }
}
