/*
 * Reads the leading words of SQL statements to keep a record of what they change in a session:
 * settings, and temporary views, functions and variables. NoteStatement splits the text with
 * Words, picks a branch by the first keyword and passes what it finds to SetSetting, AddObject or
 * RemoveObject. Settings are pairs of a key and the whole statement; objects are strings made of a
 * kind and a name. Both lists are guarded by m_lock, which is taken for the list work and not
 * while parsing. StartNewSession empties the objects but keeps the settings it is not told to
 * drop.
 */
#include "Fenro/HiveClient/FenroSessionChanges.h"

#include <algorithm>
#include <cctype>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    // Each kind ends in a blank because the name is appended directly. The kind is part of the
    // string compared, so dropping a function "f" leaves a view "f" on record.
    const char* const TEMPORARY_VIEW = "temporary view ";
    const char* const GLOBAL_TEMPORARY_VIEW = "global temporary view ";
    const char* const TEMPORARY_FUNCTION = "temporary function ";
    const char* const SESSION_VARIABLE = "session variable ";

    // The cast matters: std::isalnum is undefined for a negative char, which a byte above 127 can
    // be.
    bool IsWordByte(char in_byte)
    {
        return std::isalnum(static_cast<unsigned char>(in_byte)) || ('_' == in_byte);
    }

    /// The words of a statement as the server's parser splits them, blanks and comments left
    /// out: bare words, backquoted names whole, and one punctuation byte at a time.
    class Words
    {
    public:
        // Keeps a reference, so the text must outlive this object; a temporary string would dangle
        // after the constructor.
        explicit Words(const std::string& in_text) : m_text(in_text) {}

        /// The next word, "" at the end.
        std::string Next()
        {
            Skip();
            const size_t start = m_at;
            if (m_at >= m_text.size())
            {
                return std::string();
            }
            if ('`' == m_text[m_at])
            {
                // A doubled backquote stands for one inside the name.
                for (++m_at; m_at < m_text.size(); ++m_at)
                {
                    if ('`' == m_text[m_at])
                    {
                        if ((m_at + 1 < m_text.size()) && ('`' == m_text[m_at + 1]))
                        {
                            // Steps over the second backquote while the loop steps over the first,
                            // so `a``b` comes back as one word, outer quotes included. An unclosed
                            // name runs to the end of the text.
                            ++m_at;
                            continue;
                        }
                        ++m_at;
                        break;
                    }
                }
            }
            else if (IsWordByte(m_text[m_at]))
            {
                while ((m_at < m_text.size()) && IsWordByte(m_text[m_at]))
                {
                    ++m_at;
                }
            }
            else
            {
                // One byte at a time lets callers test for "." or "(" without a blank around it.
                ++m_at;
            }
            return m_text.substr(start, m_at - start);
        }

        /// True, and past it, when the next word is in_keyword in any letter case.
        bool Take(const char* in_keyword)
        {
            const size_t before = m_at;
            const std::string word = Next();
            // The text's byte alone is folded to upper case, so in_keyword must be written in
            // capitals. A backquoted word does not match, since its quotes are part of it.
            if ((word.size() == std::char_traits<char>::length(in_keyword)) &&
                std::equal(word.begin(), word.end(), in_keyword,
                           [](char in_a, char in_b) { return std::toupper(static_cast<unsigned char>(in_a)) == in_b; }))
            {
                return true;
            }
            // Going back on a mismatch is what lets callers try one keyword after another at the
            // same place.
            m_at = before;
            return false;
        }

        /// A name of one or more parts joined by dots, as written; "" where none stands.
        std::string Name()
        {
            std::string name;
            for (;;)
            {
                // Each look ahead is undone when the word does not belong to the name, so the
                // caller goes on right after it. For "db . v AS" the result is "db.v" and the next
                // word is "AS".
                const size_t before = m_at;
                const std::string part = Next();
                if (part.empty() || !(IsWordByte(part[0]) || ('`' == part[0])))
                {
                    m_at = before;
                    return name;
                }
                name += part;
                const size_t beforeDot = m_at;
                if ("." != Next())
                {
                    m_at = beforeDot;
                    return name;
                }
                name += '.';
            }
        }

        /// The rest of the text from here, without blanks or a ";" at either end.
        std::string Rest()
        {
            // Steps past leading comments too, so a text with nothing but a comment left gives "".
            Skip();
            size_t end = m_text.size();
            while ((end > m_at) && (std::isspace(static_cast<unsigned char>(m_text[end - 1])) || (';' == m_text[end - 1])))
            {
                --end;
            }
            return m_text.substr(m_at, end - m_at);
        }

    private:
        void Skip()
        {
            // Repeats because blanks and comments can follow each other in any order; it ends at
            // the first byte that starts neither.
            for (;;)
            {
                while ((m_at < m_text.size()) && std::isspace(static_cast<unsigned char>(m_text[m_at])))
                {
                    ++m_at;
                }
                // At the end of the text, compare sees an empty piece and does not match; a
                // position beyond the end would throw.
                if (0 == m_text.compare(m_at, 2, "--"))
                {
                    const size_t end = m_text.find('\n', m_at);
                    m_at = (std::string::npos == end) ? m_text.size() : end + 1;
                }
                else if (0 == m_text.compare(m_at, 2, "/*"))
                {
                    const size_t end = m_text.find("*/", m_at + 2);
                    m_at = (std::string::npos == end) ? m_text.size() : end + 2;
                }
                else
                {
                    return;
                }
            }
        }

        const std::string& m_text;
        // Stays between 0 and the text's size, which substr and compare rely on.
        size_t m_at = 0;
    };

    std::string Trim(const std::string& in_text)
    {
        size_t start = 0;
        size_t end = in_text.size();
        while ((start < end) && std::isspace(static_cast<unsigned char>(in_text[start])))
        {
            ++start;
        }
        while ((end > start) && std::isspace(static_cast<unsigned char>(in_text[end - 1])))
        {
            --end;
        }
        return in_text.substr(start, end - start);
    }

    /// A name as Spark matches it: without backquotes, in any letter case.
    std::string Normalized(const std::string& in_object)
    {
        // Makes "temporary view `Sales`" and "temporary view SALES" equal, both "temporary view
        // sales". It serves comparison; the lists keep the name as written.
        std::string normalized;
        for (const char c : in_object)
        {
            if ('`' != c)
            {
                normalized += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        return normalized;
    }
}

// A branch gives up at the first word that does not fit its pattern, leaving the lists as they
// were. Statements with other first words fall through all branches without effect.
void FenroSessionChanges::NoteStatement(const std::string& in_statement)
{
    Words words(in_statement);
    if (words.Take("SET"))
    {
        if (words.Take("TIME"))
        {
            if (words.Take("ZONE") && !words.Rest().empty())
            {
                // This form has no "=", so it is filed under a fixed key, and a later time zone
                // statement replaces it.
                SetSetting("TIME ZONE", in_statement);
            }
            return;
        }
        // A variable's value goes with the variable; "SET -v" and "SET key" read.
        if (words.Take("VAR") || words.Take("VARIABLE"))
        {
            return;
        }
        const std::string rest = words.Rest();
        const size_t equals = rest.find('=');
        // For "SET a.b = 1;" the rest is "a.b = 1", "=" is at 4 and the key is "a.b". Without "="
        // the key stays empty and nothing is stored.
        const std::string key = (std::string::npos == equals) ? std::string() : Trim(rest.substr(0, equals));
        if (!key.empty() && ('-' != key[0]))
        {
            SetSetting(key, in_statement);
        }
        return;
    }
    if (words.Take("RESET"))
    {
        const std::string key = words.Rest();
        CriticalSectionLock lock(m_lock);
        m_settings.erase(std::remove_if(m_settings.begin(), m_settings.end(),
                                        [&key](const std::pair<std::string, std::string>& in_setting) {
                                            // A bare RESET has an empty key and removes every
                                            // setting, the time zone included; otherwise the key
                                            // must match exactly, letter case included.
                                            return key.empty() || (key == in_setting.first);
                                        }),
                         m_settings.end());
        return;
    }
    if (words.Take("CREATE"))
    {
        // OR counts only when REPLACE follows it; without OR the REPLACE test is not reached.
        if (words.Take("OR") && !words.Take("REPLACE"))
        {
            return;
        }
        const bool isGlobal = words.Take("GLOBAL");
        if (!words.Take("TEMPORARY") && !words.Take("TEMP"))
        {
            return;
        }
        const bool isView = words.Take("VIEW");
        // GLOBAL goes with views alone here, so the test stops before looking for FUNCTION when it
        // was given.
        if (!isView && (isGlobal || !words.Take("FUNCTION")))
        {
            return;
        }
        if (words.Take("IF"))
        {
            // The results are ignored, as these words are passed over just to reach the name.
            words.Take("NOT");
            words.Take("EXISTS");
        }
        const std::string name = words.Name();
        if (!name.empty())
        {
            // A global one is named, and dropped, in global_temp.
            AddObject(isView ? (isGlobal ? (GLOBAL_TEMPORARY_VIEW + std::string("global_temp.") + name)
                                         : (TEMPORARY_VIEW + name))
                             : (TEMPORARY_FUNCTION + name));
        }
        return;
    }
    if (words.Take("CACHE"))
    {
        // With a query it makes a temporary view of that name; without one it caches a table.
        words.Take("LAZY");
        if (!words.Take("TABLE"))
        {
            return;
        }
        const std::string name = words.Name();
        if (words.Take("OPTIONS"))
        {
            int depth = 0;
            // Skips the bracketed list by depth: "(" raises it to 1 and the matching ")" brings it
            // back to 0, which ends the loop. The empty-word test stops it when the text ends
            // before the brackets close.
            do
            {
                const std::string word = words.Next();
                if (word.empty())
                {
                    break;
                }
                depth += ("(" == word) ? 1 : ((")" == word) ? -1 : 0);
            } while (0 < depth);
        }
        // Text after the name is taken as the query. "CACHE TABLE t AS SELECT 1" records a view
        // "t", while "CACHE TABLE t;" leaves an empty rest and records nothing.
        if (!name.empty() && !words.Rest().empty())
        {
            AddObject(TEMPORARY_VIEW + name);
        }
        return;
    }
    if (words.Take("DECLARE"))
    {
        if (words.Take("OR") && !words.Take("REPLACE"))
        {
            return;
        }
        // The keyword may be left out: "DECLARE x INT" records "session variable x".
        if (!words.Take("VARIABLE"))
        {
            words.Take("VAR");
        }
        const std::string name = words.Name();
        if (!name.empty())
        {
            AddObject(SESSION_VARIABLE + name);
        }
        return;
    }
    if (words.Take("DROP"))
    {
        const bool isTemporary = words.Take("TEMPORARY") || words.Take("TEMP");
        const char* kind = nullptr;
        // Views are dropped without TEMPORARY, functions and variables with it, so the word
        // decides which kinds are tried.
        if (!isTemporary && words.Take("VIEW"))
        {
            kind = TEMPORARY_VIEW;
        }
        else if (isTemporary && words.Take("FUNCTION"))
        {
            kind = TEMPORARY_FUNCTION;
        }
        else if (isTemporary && (words.Take("VARIABLE") || words.Take("VAR")))
        {
            kind = SESSION_VARIABLE;
        }
        if (nullptr == kind)
        {
            return;
        }
        if (words.Take("IF"))
        {
            words.Take("EXISTS");
        }
        const std::string name = words.Name();
        if (!name.empty())
        {
            RemoveObject(kind + name);
            // Compares pointers, which works because kind was set from this same constant. DROP
            // VIEW does not say which sort of view it means, so both are removed: "global_temp.v"
            // matches the global entry.
            if (TEMPORARY_VIEW == kind)
            {
                RemoveObject(GLOBAL_TEMPORARY_VIEW + name);
            }
        }
    }
}

std::vector<std::pair<std::string, std::string>> FenroSessionChanges::GetSettings() const
{
    // The copy is made under the lock, so the caller can walk it without holding m_lock.
    CriticalSectionLock lock(m_lock);
    return m_settings;
}

std::vector<std::string> FenroSessionChanges::GetTemporaryObjects() const
{
    CriticalSectionLock lock(m_lock);
    return m_objects;
}

void FenroSessionChanges::StartNewSession(const std::vector<std::string>& in_unset)
{
    CriticalSectionLock lock(m_lock);
    // Temporary objects are forgotten with the old session, whereas settings stay unless in_unset
    // names their key exactly.
    m_objects.clear();
    m_settings.erase(std::remove_if(m_settings.begin(), m_settings.end(),
                                    [&in_unset](const std::pair<std::string, std::string>& in_setting) {
                                        return in_unset.end() !=
                                               std::find(in_unset.begin(), in_unset.end(), in_setting.first);
                                    }),
                     m_settings.end());
}

void FenroSessionChanges::SetSetting(const std::string& in_key, const std::string& in_statement)
{
    CriticalSectionLock lock(m_lock);
    // Erasing before appending keeps one entry per key, placed by its latest statement: SET a=1,
    // SET b=2, SET a=3 leaves b, then a=3.
    m_settings.erase(std::remove_if(m_settings.begin(), m_settings.end(),
                                    [&in_key](const std::pair<std::string, std::string>& in_setting) {
                                        return in_key == in_setting.first;
                                    }),
                     m_settings.end());
    m_settings.emplace_back(in_key, in_statement);
}

void FenroSessionChanges::AddObject(const std::string& in_object)
{
    // Takes m_lock itself, so it is called before the lock below. The new entry goes to the end
    // with its latest spelling.
    RemoveObject(in_object);
    CriticalSectionLock lock(m_lock);
    m_objects.push_back(in_object);
}

void FenroSessionChanges::RemoveObject(const std::string& in_object)
{
    // Normalized once outside the lock; the held names are normalized as they are compared. A name
    // not on record changes nothing.
    const std::string normalized = Normalized(in_object);
    CriticalSectionLock lock(m_lock);
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [&normalized](const std::string& in_held) { return normalized == Normalized(in_held); }),
                    m_objects.end());
}
}
}
