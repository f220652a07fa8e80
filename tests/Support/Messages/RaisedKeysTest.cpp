// Every message key the driver's libraries raise must have a text in the message file of the
// component it is raised with; a missing one reaches the user as "message key was not found".
//
// The sources are read with a small scanner rather than one regular expression per raising
// helper: keys reach the exception through helpers of every shape (a key parameter passed on to
// an ErrorException with a component, a key kept in a local variable, a constructor's
// initializer list), and a helper written tomorrow must be covered without editing this test.

#include <gtest/gtest.h>

#include "common/FileText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Named apart: the test executable joins several test files into one unit.
namespace RaisedKeys
{

// Component constants as the sources name them.
const std::map<std::string, int> COMPONENTS = {
    { "ODBC_ERROR", 1 },     { "DSI_ERROR", 2 },           { "SUPPORT_ERROR", 3 },
    { "SQL_ENGINE_ERROR", 4 }, { "FENRO_ERROR", 100 },     { "DRIVER_SUPPORT_ERROR", 110 },
    { "THRIFT_EXTENSION_ERROR", 200 }, { "OAUTH_ERROR", 870 },
};

// Calls that only turn their one argument into another string type.
const std::set<std::string> WRAPPERS = { "talvo_wstring", "wstring", "string", "Wide", "talvo_string" };

const std::set<std::string> KEYWORDS = { "if", "for", "while", "switch", "catch", "return", "sizeof", "decltype",
                                         "static_assert", "defined", "alignof", "noexcept" };

struct Token
{
    enum Kind
    {
        IDENT,
        STRING,
        PUNCT
    };
    Kind m_kind;
    std::string m_text; // identifier (with its "::" qualifiers), literal contents, or punctuation
    int m_line;
};

std::string LastPart(const std::string& in_name)
{
    const size_t at = in_name.rfind("::");
    return (std::string::npos == at) ? in_name : in_name.substr(at + 2);
}

bool IsIdentChar(char in_char)
{
    return std::isalnum(static_cast<unsigned char>(in_char)) || ('_' == in_char);
}

void AppendMacro(std::string in_directive, int in_line, std::vector<Token>& io_tokens);

// Identifiers, string literals (adjacent ones joined) and punctuation; comments, character
// literals, numbers and preprocessor lines other than macro definitions are dropped.
std::vector<Token> Tokenize(const std::string& in_text)
{
    std::vector<Token> tokens;
    int line = 1;
    bool lineStart = true;
    const size_t n = in_text.size();
    size_t i = 0;
    auto readQuoted = [&](char in_quote) {
        std::string value;
        ++i;
        while ((i < n) && (in_text[i] != in_quote) && ('\n' != in_text[i]))
        {
            if (('\\' == in_text[i]) && (i + 1 < n))
            {
                value += in_text[i];
                ++i;
            }
            value += in_text[i];
            ++i;
        }
        ++i;
        return value;
    };
    while (i < n)
    {
        const char c = in_text[i];
        if ('\n' == c)
        {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)))
        {
            ++i;
            continue;
        }
        if (lineStart && ('#' == c))
        {
            // A directive, with its continuation lines.
            const size_t start = i;
            const int at = line;
            while ((i < n) && !(('\n' == in_text[i]) && ('\\' != in_text[i - 1])))
            {
                line += ('\n' == in_text[i]) ? 1 : 0;
                ++i;
            }
            AppendMacro(in_text.substr(start, i - start), at, tokens);
            continue;
        }
        lineStart = false;
        if (('/' == c) && (i + 1 < n) && ('/' == in_text[i + 1]))
        {
            i = in_text.find('\n', i);
            i = (std::string::npos == i) ? n : i;
            continue;
        }
        if (('/' == c) && (i + 1 < n) && ('*' == in_text[i + 1]))
        {
            const size_t end = in_text.find("*/", i + 2);
            const size_t stop = (std::string::npos == end) ? n : end + 2;
            for (; i < stop; ++i)
            {
                line += ('\n' == in_text[i]) ? 1 : 0;
            }
            continue;
        }
        if ('"' == c)
        {
            const int at = line;
            const std::string value = readQuoted('"');
            if (!tokens.empty() && (Token::STRING == tokens.back().m_kind))
            {
                tokens.back().m_text += value;
            }
            else
            {
                tokens.push_back({ Token::STRING, value, at });
            }
            continue;
        }
        if ('\'' == c)
        {
            readQuoted('\'');
            continue;
        }
        if (IsIdentChar(c))
        {
            size_t end = i;
            while ((end < n) && IsIdentChar(in_text[end]))
            {
                ++end;
            }
            const std::string word = in_text.substr(i, end - i);
            if ((end < n) && ('"' == in_text[end]) && ("L" == word || "u8" == word || "u" == word || "U" == word))
            {
                i = end; // a literal's encoding prefix
                continue;
            }
            if ((end < n) && ('"' == in_text[end]) && ("R" == word || "LR" == word || "u8R" == word))
            {
                // A raw literal: R"delimiter( ... )delimiter".
                const size_t open = in_text.find('(', end);
                const std::string close = ")" + in_text.substr(end + 1, open - end - 1) + "\"";
                const size_t stop = in_text.find(close, open);
                const size_t last = (std::string::npos == stop) ? n : stop + close.size();
                for (; i < last; ++i)
                {
                    line += ('\n' == in_text[i]) ? 1 : 0;
                }
                tokens.push_back({ Token::STRING, std::string(), line });
                continue;
            }
            i = end;
            if (std::isdigit(static_cast<unsigned char>(word[0])))
            {
                tokens.push_back({ Token::PUNCT, "0", line });
                continue;
            }
            // A qualified name is one token.
            if ((tokens.size() >= 2) && ("::" == tokens.back().m_text) &&
                (Token::IDENT == tokens[tokens.size() - 2].m_kind))
            {
                tokens.pop_back();
                tokens.back().m_text += "::" + word;
            }
            else if (!tokens.empty() && ("::" == tokens.back().m_text))
            {
                tokens.back() = { Token::IDENT, "::" + word, line };
            }
            else
            {
                tokens.push_back({ Token::IDENT, word, line });
            }
            continue;
        }
        if ((':' == c) && (i + 1 < n) && (':' == in_text[i + 1]))
        {
            tokens.push_back({ Token::PUNCT, "::", line });
            i += 2;
            continue;
        }
        if (('-' == c) && (i + 1 < n) && ('>' == in_text[i + 1]))
        {
            tokens.push_back({ Token::PUNCT, "->", line });
            i += 2;
            continue;
        }
        tokens.push_back({ Token::PUNCT, std::string(1, c), line });
        ++i;
    }
    return tokens;
}

// A macro definition read as code: "#define NAME(a, b) body" as the function "NAME(a, b) { body; }"
// and "#define NAME L"text"" as a constant of that text, so that keys raised in macro bodies or
// named by macros are seen. A body whose brackets do not balance is dropped.
void AppendMacro(std::string in_directive, int in_line, std::vector<Token>& io_tokens)
{
    for (size_t at = in_directive.find("\\\n"); at != std::string::npos; at = in_directive.find("\\\n", at))
    {
        in_directive.replace(at, 2, "  ");
    }
    size_t at = in_directive.find_first_not_of(" \t", 1);
    if ((std::string::npos == at) || (0 != in_directive.compare(at, 6, "define")))
    {
        return;
    }
    const size_t name = in_directive.find_first_not_of(" \t", at + 6);
    size_t end = name;
    while ((end < in_directive.size()) && IsIdentChar(in_directive[end]))
    {
        ++end;
    }
    if ((std::string::npos == name) || (end == name))
    {
        return;
    }
    std::string head = in_directive.substr(name, end - name);
    size_t body = end;
    if ((end < in_directive.size()) && ('(' == in_directive[end]))
    {
        const size_t close = in_directive.find(')', end);
        if (std::string::npos == close)
        {
            return;
        }
        head += in_directive.substr(end, close + 1 - end);
        body = close + 1;
    }
    const std::string text = in_directive.substr(body);
    std::vector<Token> bodyTokens = Tokenize(text);
    std::vector<Token> macro;
    if ((head.find('(') == std::string::npos) && (1 == bodyTokens.size()) && (Token::STRING == bodyTokens[0].m_kind))
    {
        macro = Tokenize("const talvo_wstring " + head + "(\"" + bodyTokens[0].m_text + "\");");
    }
    else
    {
        macro = Tokenize(head + ((head.find('(') == std::string::npos) ? "()" : "") + " { " + text + " ; }");
    }
    int depth = 0;
    for (const Token& token : macro)
    {
        if (Token::PUNCT == token.m_kind)
        {
            depth += ("(" == token.m_text || "{" == token.m_text || "[" == token.m_text) ? 1 : 0;
            depth -= (")" == token.m_text || "}" == token.m_text || "]" == token.m_text) ? 1 : 0;
        }
        if (depth < 0)
        {
            return;
        }
    }
    if (0 != depth)
    {
        return;
    }
    for (Token& token : macro)
    {
        token.m_line += in_line - 1;
        io_tokens.push_back(token);
    }
}

/// A key raised with a component at a place in the sources.
struct Raise
{
    int m_component;
    std::string m_key;
    std::string m_where;
    // Whether the raise may give the message parameters: an argument after the key that is no
    // row or column number.
    bool m_mayFill;
    // Whether the key stands in the raising call itself, not in a helper's.
    bool m_isDirect;
};

/// What the scan learns: raises with a literal key, helpers that raise one of their parameters
/// with a component, and calls that may reach such helpers.
struct Facts
{
    struct Arg
    {
        Token::Kind m_kind;
        std::string m_text;
        int m_paramOfEnclosing;                // the enclosing function's parameter it names, or -1
        std::vector<std::string> m_assigned;   // literals a local variable of that name was given
    };
    struct Call
    {
        std::string m_file;
        int m_line;
        std::string m_callee;
        std::string m_declaredType; // the type before the callee: a variable it constructs
        std::string m_enclosing;  // the function the call is in ("" at file level)
        size_t m_enclosingMinArgs; // its parameters without a default
        size_t m_enclosingMaxArgs; // all its parameters
        std::vector<Arg> m_args;  // one per argument; PUNCT for anything not a single name or literal
    };
    /// A function (overloads told apart by the argument counts they take) that raises its
    /// parameter m_param with m_component.
    struct Helper
    {
        std::string m_file;
        std::string m_name;
        size_t m_minArgs;
        size_t m_maxArgs;
        size_t m_param;
        int m_component;
        // Whether it gives message parameters of its own, and which of its parameters it passes
        // on as message parameters.
        bool m_isFilling;
        std::set<size_t> m_fillParams;
        bool operator<(const Helper& in_other) const
        {
            return std::tie(m_file, m_name, m_minArgs, m_maxArgs, m_param, m_component, m_isFilling, m_fillParams) <
                std::tie(in_other.m_file, in_other.m_name, in_other.m_minArgs, in_other.m_maxArgs, in_other.m_param,
                         in_other.m_component, in_other.m_isFilling, in_other.m_fillParams);
        }
    };
    std::vector<Raise> m_raises;
    std::set<Helper> m_helpers;
    std::vector<Call> m_calls;
    /// Text constants defined outside functions ("const talvo_wstring NAME(L"...")" or
    /// "... NAME = L"...""): unqualified name -> (file, text) of each definition.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> m_constants;
    /// Declarations (a header's, with the defaults its definition leaves out): name -> (least,
    /// most) arguments of each.
    std::map<std::string, std::vector<std::pair<size_t, size_t>>> m_declared;
};

class Scanner
{
public:
    Scanner(const std::string& in_file, Facts& io_facts) : m_file(in_file), m_facts(io_facts) {}

    void Scan(const std::vector<Token>& in_tokens)
    {
        m_frames.push_back(Frame{ "", true, "", { ArgState() } });
        for (size_t i = 0; i < in_tokens.size(); ++i)
        {
            const Token& t = in_tokens[i];
            const Token* previous = (i > 0) ? &in_tokens[i - 1] : nullptr;
            if (Token::PUNCT == t.m_kind && ("(" == t.m_text || "{" == t.m_text || "[" == t.m_text))
            {
                OpenFrame(t, previous, i, in_tokens);
                continue;
            }
            if (Token::PUNCT == t.m_kind && (")" == t.m_text || "}" == t.m_text || "]" == t.m_text))
            {
                m_pending = Signature();
                CloseFrame(t);
                continue;
            }
            if (":" == t.m_text && !m_pending.m_name.empty() && m_pending.m_isStatementLevel)
            {
                m_initializer = m_pending; // a constructor's initializer list follows
            }
            if ((";" == t.m_text) && !m_pending.m_name.empty() && m_pending.m_isStatementLevel)
            {
                m_facts.m_declared[m_pending.m_name].push_back({ m_pending.m_minArgs, m_pending.m_maxArgs });
            }
            if (!m_pending.m_name.empty() && !IsSignatureTail(t))
            {
                m_pending = Signature();
            }
            if (";" == t.m_text)
            {
                m_initializer = Signature();
            }
            Frame& top = m_frames.back();
            if (Token::PUNCT == t.m_kind && ("," == t.m_text || ";" == t.m_text))
            {
                if (top.m_isBrace && (";" == t.m_text))
                {
                    EndStatement();
                }
                if (!top.m_isBrace)
                {
                    top.m_args.push_back(ArgState());
                }
                continue;
            }
            // A block's own tokens matter only as statements; an argument keeps its tokens.
            if (top.m_isBrace)
            {
                m_statement.push_back(t);
            }
            else
            {
                top.m_args.back().m_tokens.push_back(t);
            }
        }
    }

private:
    struct ArgState
    {
        std::vector<Token> m_tokens;
        bool m_hasLifted = false;
        Token m_lifted{ Token::PUNCT, "", 0 };
    };
    struct Frame
    {
        std::string m_callee;
        bool m_isBrace;
        std::string m_declaredType;
        std::vector<ArgState> m_args;
        int m_line = 0;
        bool m_isStatementLevel = false;
    };
    struct Signature
    {
        std::string m_name;
        std::vector<std::string> m_params;
        bool m_isStatementLevel = false;
        size_t m_minArgs = 0; // parameters without a default
        size_t m_maxArgs = 0; // SIZE_MAX after "..."
    };
    struct Function
    {
        Signature m_signature;
        size_t m_depth; // frames below its body
        std::map<std::string, std::vector<std::string>> m_variables;
    };

    static bool IsSignatureTail(const Token& in_token)
    {
        static const std::set<std::string> tails = { "const", "noexcept", "override", "final", "mutable", ":", "->" };
        return tails.count(in_token.m_text) != 0 || (Token::IDENT == in_token.m_kind);
    }

    void OpenFrame(const Token& in_token, const Token* in_previous, size_t in_index, const std::vector<Token>& in_tokens)
    {
        std::string callee;
        if ("(" == in_token.m_text && nullptr != in_previous)
        {
            if (Token::IDENT == in_previous->m_kind)
            {
                callee = in_previous->m_text;
            }
            else if (("]" == in_previous->m_text) && !m_lambdaName.empty())
            {
                callee = m_lambdaName;
            }
        }
        if ("[" == in_token.m_text)
        {
            // "auto raise = [..](..) {": the lambda takes the variable's name.
            m_lambdaName = (in_index >= 2 && "=" == in_tokens[in_index - 1].m_text &&
                            Token::IDENT == in_tokens[in_index - 2].m_kind)
                ? in_tokens[in_index - 2].m_text
                : std::string();
        }
        if ("{" == in_token.m_text)
        {
            const Signature& signature = m_pending.m_name.empty() ? m_initializer : m_pending;
            if (!signature.m_name.empty())
            {
                m_functions.push_back(Function{ signature, m_frames.size(), {} });
            }
            m_initializer = Signature();
            m_statement.clear();
        }
        m_pending = Signature();
        Frame frame{ LastPart(callee), "{" == in_token.m_text, "", { ArgState() } };
        if (!callee.empty() && (in_index >= 2) && (Token::IDENT == in_tokens[in_index - 2].m_kind))
        {
            frame.m_declaredType = LastPart(in_tokens[in_index - 2].m_text);
        }
        frame.m_line = in_token.m_line;
        frame.m_isStatementLevel = m_frames.back().m_isBrace;
        m_frames.push_back(frame);
    }

    void CloseFrame(const Token& in_token)
    {
        if (m_frames.size() <= 1)
        {
            return; // unbalanced text: ignore
        }
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        if (frame.m_isBrace)
        {
            if (!m_functions.empty() && (m_functions.back().m_depth == m_frames.size()))
            {
                m_functions.pop_back();
            }
            m_statement.clear();
            if (!m_frames.back().m_isBrace)
            {
                m_frames.back().m_args.back().m_tokens.push_back({ Token::PUNCT, "{}", in_token.m_line });
            }
            return;
        }
        if ("]" == in_token.m_text)
        {
            if (!m_frames.back().m_isBrace)
            {
                m_frames.back().m_args.back().m_tokens.push_back({ Token::PUNCT, "[]", in_token.m_line });
            }
            return;
        }
        if (frame.m_args.size() == 1 && frame.m_args[0].m_tokens.empty() && !frame.m_args[0].m_hasLifted)
        {
            frame.m_args.clear();
        }
        if (!frame.m_callee.empty() && (KEYWORDS.count(frame.m_callee) == 0))
        {
            Record(frame);
            const Token* single = (1 == frame.m_args.size()) ? Single(frame.m_args[0]) : nullptr;
            if (frame.m_isStatementLevel && m_functions.empty() && (nullptr != single) &&
                (Token::STRING == single->m_kind) && IsConstantDefinition())
            {
                m_facts.m_constants[frame.m_callee].push_back({ m_file, single->m_text });
            }
            // A call at statement level followed by "{" or ":" is a definition.
            Signature signature{ frame.m_callee, {}, frame.m_isStatementLevel };
            for (const ArgState& arg : frame.m_args)
            {
                std::string name;
                bool hasDefault = false;
                for (const Token& t : arg.m_tokens)
                {
                    if ("=" == t.m_text)
                    {
                        hasDefault = true;
                        break;
                    }
                    if (Token::IDENT == t.m_kind)
                    {
                        name = t.m_text;
                    }
                    else if ("." == t.m_text)
                    {
                        signature.m_maxArgs = SIZE_MAX;
                    }
                }
                signature.m_params.push_back(name);
                signature.m_minArgs += hasDefault ? 0 : 1;
            }
            signature.m_maxArgs = (SIZE_MAX == signature.m_maxArgs) ? SIZE_MAX : signature.m_params.size();
            m_pending = signature;
        }
        if (m_frames.back().m_isBrace)
        {
            return;
        }
        ArgState& parent = m_frames.back().m_args.back();
        Token lifted{ Token::PUNCT, "()", in_token.m_line };
        if (WRAPPERS.count(frame.m_callee) != 0 && frame.m_args.size() == 1)
        {
            const Token* single = Single(frame.m_args[0]);
            if (nullptr != single)
            {
                lifted = *single;
            }
        }
        if ((parent.m_tokens.size() == 1) && (Token::IDENT == parent.m_tokens[0].m_kind) &&
            (Token::PUNCT != lifted.m_kind))
        {
            parent.m_tokens.clear();
            parent.m_hasLifted = true;
            parent.m_lifted = lifted;
        }
        else
        {
            parent.m_tokens.push_back({ Token::PUNCT, "()", in_token.m_line });
        }
    }

    static const Token* Single(const ArgState& in_arg)
    {
        if (in_arg.m_hasLifted && in_arg.m_tokens.empty())
        {
            return &in_arg.m_lifted;
        }
        if (!in_arg.m_hasLifted && in_arg.m_tokens.size() == 1 && Token::PUNCT != in_arg.m_tokens[0].m_kind)
        {
            return &in_arg.m_tokens[0];
        }
        return nullptr;
    }

    // "name = literal ..." and "type name = literal ..." in a function: the literals a local
    // variable may hold.
    void EndStatement()
    {
        if (m_functions.empty())
        {
            // "const ... NAME = L"text";" outside a function.
            for (size_t i = 0; (i + 2 < m_statement.size()) && IsConstantDefinition(); ++i)
            {
                if ((Token::IDENT == m_statement[i].m_kind) && ("=" == m_statement[i + 1].m_text) &&
                    (Token::STRING == m_statement[i + 2].m_kind) && (i + 3 == m_statement.size()))
                {
                    m_facts.m_constants[LastPart(m_statement[i].m_text)].push_back({ m_file, m_statement[i + 2].m_text });
                }
            }
            m_statement.clear();
            return;
        }
        for (size_t i = 0; i + 1 < m_statement.size(); ++i)
        {
            if ((Token::IDENT == m_statement[i].m_kind) && ("=" == m_statement[i + 1].m_text))
            {
                for (size_t j = i + 2; j < m_statement.size(); ++j)
                {
                    if (Token::STRING == m_statement[j].m_kind)
                    {
                        m_functions.back().m_variables[m_statement[i].m_text].push_back(m_statement[j].m_text);
                    }
                }
                break;
            }
        }
        m_statement.clear();
    }

    bool IsConstantDefinition() const
    {
        for (const Token& token : m_statement)
        {
            if ("const" == token.m_text || "constexpr" == token.m_text)
            {
                return true;
            }
        }
        return false;
    }

    int ParamOfEnclosing(const std::string& in_name) const
    {
        if (m_functions.empty())
        {
            return -1;
        }
        const std::vector<std::string>& params = m_functions.back().m_signature.m_params;
        for (size_t i = 0; i < params.size(); ++i)
        {
            if (params[i] == in_name)
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void Record(const Frame& in_frame)
    {
        // Inside a constructor's initializer list the constructor is the enclosing function.
        const bool inInitializerList = !m_initializer.m_name.empty();
        const Signature* enclosing = inInitializerList ? &m_initializer
            : (m_functions.empty() ? nullptr : &m_functions.back().m_signature);
        Facts::Call call{ m_file,
                          in_frame.m_line,
                          in_frame.m_callee,
                          in_frame.m_declaredType,
                          enclosing ? enclosing->m_name : "",
                          enclosing ? enclosing->m_minArgs : 0,
                          enclosing ? enclosing->m_maxArgs : 0,
                          {} };
        for (const ArgState& arg : in_frame.m_args)
        {
            const Token* single = Single(arg);
            Facts::Arg out{ Token::PUNCT, "", -1, {} };
            if ((nullptr == single) && !arg.m_hasLifted && (1 == arg.m_tokens.size()))
            {
                out.m_text = arg.m_tokens[0].m_text; // a number ("0"), a brace list ("{}")
            }
            if (nullptr != single)
            {
                out.m_kind = single->m_kind;
                out.m_text = single->m_text;
                if (Token::IDENT == single->m_kind)
                {
                    if (inInitializerList)
                    {
                        for (size_t p = 0; p < m_initializer.m_params.size(); ++p)
                        {
                            out.m_paramOfEnclosing =
                                (m_initializer.m_params[p] == single->m_text) ? static_cast<int>(p) : out.m_paramOfEnclosing;
                        }
                    }
                    else
                    {
                        out.m_paramOfEnclosing = ParamOfEnclosing(single->m_text);
                        if (!m_functions.empty())
                        {
                            const auto found = m_functions.back().m_variables.find(single->m_text);
                            if (found != m_functions.back().m_variables.end())
                            {
                                out.m_assigned = found->second;
                            }
                        }
                    }
                }
            }
            call.m_args.push_back(out);
        }
        m_facts.m_calls.push_back(call);
    }

    std::string m_file;
    Facts& m_facts;
    std::vector<Frame> m_frames;
    std::vector<Function> m_functions;
    Signature m_pending;     // the call just closed, while a definition may follow
    Signature m_initializer; // the constructor whose initializer list is being read
    std::string m_lambdaName;
    std::vector<Token> m_statement;
};

// Reads what the calls say: a component constant followed by a key, and keys passed to helpers
// (found the same way, to a fixed point) that raise a parameter with a component.
void Resolve(Facts& io_facts)
{
    auto component = [](const Facts::Arg& in_arg) {
        const auto found = (Token::IDENT == in_arg.m_kind) ? COMPONENTS.find(LastPart(in_arg.m_text)) : COMPONENTS.end();
        return (found == COMPONENTS.end()) ? -1 : found->second;
    };
    auto folder = [](const std::string& in_file) { return in_file.substr(0, in_file.find('/')); };
    // An argument that is no message parameter: a row or column number.
    auto isNumber = [](const Facts::Arg& in_arg) {
        static const std::set<std::string> NUMBERS = { "NO_ROW_NUMBER", "NO_COLUMN_NUMBER" };
        return ((Token::PUNCT == in_arg.m_kind) && ("0" == in_arg.m_text)) ||
               ((Token::IDENT == in_arg.m_kind) && (NUMBERS.count(LastPart(in_arg.m_text)) != 0));
    };
    // What the arguments after in_from give: whether they may be message parameters of their own,
    // and which of the enclosing function's parameters they pass on.
    auto fillOf = [&](const Facts::Call& in_call, size_t in_from, bool& out_isFilling, std::set<size_t>& out_params) {
        for (size_t i = in_from; i < in_call.m_args.size(); ++i)
        {
            const Facts::Arg& arg = in_call.m_args[i];
            if (isNumber(arg))
            {
                continue;
            }
            if ((Token::IDENT == arg.m_kind) && (arg.m_paramOfEnclosing >= 0))
            {
                out_params.insert(static_cast<size_t>(arg.m_paramOfEnclosing));
                continue;
            }
            out_isFilling = true;
        }
    };
    // in_isFilling and in_fillParams: what fills the message's parameters when the key is the
    // argument in_index of the call.
    auto raiseArg = [&](const Facts::Call& in_call, size_t in_index, int in_component, bool in_isFilling,
                        const std::set<size_t>& in_fillParams, bool in_isDirect) {
        const Facts::Arg& in_arg = in_call.m_args[in_index];
        const std::string where = in_call.m_file + ":" + std::to_string(in_call.m_line);
        const bool mayFill = in_isFilling || !in_fillParams.empty();
        if (Token::STRING == in_arg.m_kind)
        {
            io_facts.m_raises.push_back({ in_component, in_arg.m_text, where, mayFill, in_isDirect });
        }
        for (const std::string& key : in_arg.m_assigned)
        {
            io_facts.m_raises.push_back({ in_component, key, where, mayFill, in_isDirect });
        }
        // A constant: its definitions in the raising file, or else all of them.
        const auto constant = (Token::IDENT == in_arg.m_kind) && (in_arg.m_paramOfEnclosing < 0) && in_arg.m_assigned.empty()
            ? io_facts.m_constants.find(LastPart(in_arg.m_text))
            : io_facts.m_constants.end();
        if (constant != io_facts.m_constants.end())
        {
            bool inFile = false;
            for (const auto& definition : constant->second)
            {
                inFile = inFile || (definition.first == in_call.m_file);
            }
            for (const auto& definition : constant->second)
            {
                if (!inFile || (definition.first == in_call.m_file))
                {
                    io_facts.m_raises.push_back({ in_component, definition.second, where, mayFill, in_isDirect });
                }
            }
        }
        if ((in_arg.m_paramOfEnclosing >= 0) && !in_call.m_enclosing.empty())
        {
            io_facts.m_helpers.insert({ in_call.m_file, in_call.m_enclosing, in_call.m_enclosingMinArgs,
                                        in_call.m_enclosingMaxArgs, static_cast<size_t>(in_arg.m_paramOfEnclosing),
                                        in_component, in_isFilling, in_fillParams });
        }
    };
    for (const Facts::Call& call : io_facts.m_calls)
    {
        for (size_t i = 0; i + 1 < call.m_args.size(); ++i)
        {
            const int id = component(call.m_args[i]);
            if (id >= 0)
            {
                // A diagnostic builder takes its parameters from the calls chained after it.
                bool isFilling = ("LocalizableDiagnosticBuilder" == call.m_callee) ||
                                 ("LocalizableDiagnosticBuilder" == call.m_declaredType);
                std::set<size_t> params;
                fillOf(call, i + 2, isFilling, params);
                raiseArg(call, i + 1, id, isFilling, params, true);
            }
        }
    }
    // Helpers by name: those of the caller's own file first, then of its library, then any.
    std::set<std::pair<const Facts::Call*, Facts::Helper>> done;
    for (bool grew = true; grew;)
    {
        grew = false;
        std::map<std::string, std::vector<Facts::Helper>> byName;
        for (const Facts::Helper& helper : io_facts.m_helpers)
        {
            byName[helper.m_name].push_back(helper);
        }
        for (const Facts::Call& call : io_facts.m_calls)
        {
            const auto named = byName.find(call.m_callee);
            if (named == byName.end())
            {
                continue;
            }
            std::vector<Facts::Helper> matches[3];
            for (const Facts::Helper& helper : named->second)
            {
                // A definition names no defaults: a declaration of as many parameters may.
                size_t least = helper.m_minArgs;
                const auto declared = io_facts.m_declared.find(helper.m_name);
                for (size_t d = 0; (declared != io_facts.m_declared.end()) && (d < declared->second.size()); ++d)
                {
                    least = (declared->second[d].second == helper.m_maxArgs) ? std::min(least, declared->second[d].first)
                                                                            : least;
                }
                if ((call.m_args.size() < least) || (call.m_args.size() > helper.m_maxArgs))
                {
                    continue;
                }
                const int rank = (helper.m_file == call.m_file) ? 0 : (folder(helper.m_file) == folder(call.m_file)) ? 1 : 2;
                matches[rank].push_back(helper);
            }
            for (const std::vector<Facts::Helper>& best : matches)
            {
                for (const Facts::Helper& helper : best)
                {
                    if ((helper.m_param < call.m_args.size()) && done.insert({ &call, helper }).second)
                    {
                        // The helper's own parameters that fill the message, as this call gives them.
                        bool isFilling = helper.m_isFilling;
                        std::set<size_t> params;
                        for (const size_t param : helper.m_fillParams)
                        {
                            if (param >= call.m_args.size())
                            {
                                continue; // left to its default
                            }
                            const Facts::Arg& arg = call.m_args[param];
                            if ((Token::IDENT == arg.m_kind) && (arg.m_paramOfEnclosing >= 0))
                            {
                                params.insert(static_cast<size_t>(arg.m_paramOfEnclosing));
                            }
                            else if (!isNumber(arg))
                            {
                                isFilling = true;
                            }
                        }
                        const size_t before = io_facts.m_helpers.size();
                        raiseArg(call, helper.m_param, helper.m_component, isFilling, params, false);
                        grew = grew || (io_facts.m_helpers.size() != before);
                    }
                }
                if (!best.empty())
                {
                    break;
                }
            }
        }
    }
}

void ScanText(const std::string& in_file, const std::string& in_text, Facts& io_facts)
{
    Scanner(in_file, io_facts).Scan(Tokenize(in_text));
}

// (component number, key) -> the message's text, from every message file.
std::map<std::pair<int, std::string>, std::string> LoadMessageTexts(const fs::path& in_folder)
{
    std::map<std::pair<int, std::string>, std::string> texts;
    for (const auto& entry : fs::directory_iterator(in_folder))
    {
        const std::string xml = TalvoTest::ReadFileText(entry.path().string());
        const std::string open = "<Component ID=\"";
        for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at))
        {
            at += open.size();
            const int id = std::atoi(xml.c_str() + at);
            const size_t end = xml.find("</Component>", at);
            const std::string tag = "<Message Key=\"";
            for (size_t key = xml.find(tag, at); key < end; key = xml.find(tag, key))
            {
                key += tag.size();
                std::string name = xml.substr(key, xml.find('"', key) - key);
                for (size_t amp = name.find("&amp;"); amp != std::string::npos; amp = name.find("&amp;", amp + 1))
                {
                    name.replace(amp, 5, "&");
                }
                const size_t textStart = xml.find('>', key) + 1;
                texts[{ id, name }] = xml.substr(textStart, xml.find("</Message>", textStart) - textStart);
            }
        }
    }
    return texts;
}

// component number -> keys with a text, from every message file.
std::map<int, std::set<std::string>> LoadMessageFiles(const fs::path& in_folder)
{
    std::map<int, std::set<std::string>> catalogue;
    for (const auto& text : LoadMessageTexts(in_folder))
    {
        catalogue[text.first.first].insert(text.first.second);
    }
    return catalogue;
}

// The raises of the driver's libraries, with the helpers of the lower ones learnt too.
Facts ScanLibraries(const fs::path& in_source)
{
    Facts facts;
    for (const char* library : { "Tools", "Support", "DSI", "ODBC", "DriverSupport", "ThriftExtension",
                                 "DriverOAuthSupport", "SQLEngine", "Fenro" })
    {
        if (!fs::exists(in_source / library))
        {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(in_source / library))
        {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
            {
                ScanText(fs::relative(entry.path(), in_source).string(), TalvoTest::ReadFileText(entry.path().string()),
                         facts);
            }
        }
    }
    Resolve(facts);
    return facts;
}

std::string Describe(const std::vector<Raise>& in_raises)
{
    std::set<std::pair<int, std::string>> seen;
    for (const Raise& raise : in_raises)
    {
        seen.insert({ raise.m_component, raise.m_key });
    }
    std::string text;
    for (const auto& item : seen)
    {
        text += (text.empty() ? "" : " ") + std::to_string(item.first) + ":" + item.second;
    }
    return text;
}
}
}

using namespace RaisedKeys;

// The scanner itself, on the shapes of raise the libraries use, macros and constants included.
TEST(RaisedKeysTest, ScannerFindsKeysThroughHelpersVariablesAndInitializerLists)
{
    const std::string text = R"(
        #define IN_MACRO(x) ErrorException(DIAG, FENRO_ERROR, L"InMacro")
        #define RAISE_KEY(key) \
            ThrowTE(key)
        #define NAMED_KEY L"ThroughMacroConstant"
        #define RAISE_CONSTANT() ErrorException(DIAG, Support::SQL_ENGINE_ERROR, ::Talvo::KEY_CONSTANT)
        #include "Ignored.h"
        const Support::talvo_wstring KEY_CONSTANT(L"ThroughConstant");
        const wchar_t* const OTHER_CONSTANT = L"ThroughAssignedConstant";
        const Support::talvo_wstring UNRAISED(L"NeverRaised");
        Declared::Declared(const talvo_wstring& in_key, int in_row = 0);
        Declared::Declared(const talvo_wstring& in_key, int in_row) : ErrorException(DIAG_X, ODBC_ERROR, in_key, in_row) {}
        namespace
        {
            [[noreturn]] void ThrowTE(const wchar_t* in_key, std::vector<talvo_wstring> in_parameters = {})
            {
                TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(in_key), in_parameters));
            }
            void Forward(int in_state, const char* in_name, const char* in_key) { ThrowTE(in_key, { Wide(in_name) }); }
        }
        Derived::Derived(const talvo_wstring& in_key) : ErrorException(DIAG_X, Support::ODBC_ERROR, in_key) {}
        void Use()
        {
            // ErrorException(DIAG, FENRO_ERROR, L"InComment")
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, Support::FENRO_ERROR, talvo_wstring(L"Direct"), { L"NotAKey" }));
            ThrowTE(L"ThroughHelper");
            Forward(1, "NotAKeyEither", "TwoHelpersDeep");
            TALVO_THROW(Derived(L"ThroughInitializer"));
            const wchar_t* key = L"Assigned";
            if (other) { key = flag ? L"AssignedToo" : L"AssignedThree"; }
            auto raise = [](DiagState in_state, const wchar_t* in_key) { ThrowError(in_state, DRIVER_SUPPORT_ERROR, in_key); };
            raise(DIAG_X, L"ThroughLambda");
            throw ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, key);
            Log("FENRO_ERROR", FENRO_ERROR);
            RAISE_KEY(L"ThroughMacro");
            throw Declared(L"ThroughDeclaredDefault");
            throw ErrorException(DIAG_X, SQL_ENGINE_ERROR, OTHER_CONSTANT);
            throw ErrorException(DIAG_X, SQL_ENGINE_ERROR, NAMED_KEY);
        }
    )";
    Facts facts;
    ScanText("Fenro/Fixture.cpp", text, facts);
    Resolve(facts);
    EXPECT_EQ("1:ThroughDeclaredDefault 1:ThroughInitializer 4:ThroughAssignedConstant 4:ThroughConstant 4:ThroughMacroConstant "
              "100:Assigned 100:AssignedThree 100:AssignedToo 100:Direct 100:InMacro 110:ThroughLambda "
              "200:ThroughHelper 200:ThroughMacro 200:TwoHelpersDeep",
              Describe(facts.m_raises));
}

// Which raises give message parameters: an argument after the key other than a row or column
// number, a helper's parameter passed on when the call gives it, a diagnostic builder.
TEST(RaisedKeysTest, ScannerTellsTheRaisesThatGiveParameters)
{
    const std::string text = R"(
        namespace
        {
            [[noreturn]] void ThrowTE(const wchar_t* in_key, std::vector<talvo_wstring> in_parameters = {})
            {
                TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(in_key), in_parameters));
            }
            [[noreturn]] void ThrowNamed(const wchar_t* in_key, const char* in_name)
            {
                ThrowTE(in_key, { Wide(in_name) });
            }
        }
        void Use()
        {
            throw ErrorException(DIAG_X, FENRO_ERROR, L"WithParameters", parameters);
            throw ErrorException(DIAG_X, FENRO_ERROR, L"WithRowNumbers", NO_ROW_NUMBER, NO_COLUMN_NUMBER);
            m_diag->PostError(DIAG_X, ODBC_ERROR, "WithNumbers", 0, 0);
            ThrowTE(L"HelperWithout");
            ThrowTE(L"HelperWith", { L"x" });
            ThrowNamed(L"TwoHelpersDeep", "n");
            throw ErrorException(DIAG_X, LocalizableDiagnosticBuilder(FENRO_ERROR, L"Built").AddParameter(x).Build());
            LocalizableDiagnosticBuilder builder(FENRO_ERROR, L"BuiltInAVariable");
        }
    )";
    Facts facts;
    ScanText("Fenro/Fixture.cpp", text, facts);
    Resolve(facts);
    std::set<std::string> fills;
    for (const Raise& raise : facts.m_raises)
    {
        fills.insert(raise.m_key + (raise.m_mayFill ? "+" : "-") + (raise.m_isDirect ? "" : " (helper)"));
    }
    EXPECT_EQ((std::set<std::string>{ "Built+", "BuiltInAVariable+", "HelperWith+ (helper)", "HelperWithout- (helper)",
                                      "TwoHelpersDeep+ (helper)", "WithNumbers-", "WithParameters+", "WithRowNumbers-" }),
              fills);
}

TEST(RaisedKeysTest, EveryRaisedKeyHasATextInItsComponentsFile)
{
    const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
    ASSERT_NE(nullptr, root);
    const fs::path source(root);
    const auto catalogue = LoadMessageFiles(source / "Support/Messages/xml/en-US");
    ASSERT_FALSE(catalogue.empty());

    // Helpers of the lower libraries (exception classes, diagnostics) are learnt too; only the
    // raises of the checked libraries are checked.
    const std::set<std::string> checked = { "Fenro", "ThriftExtension", "DriverSupport", "ODBC", "SQLEngine" };
    const Facts facts = ScanLibraries(source);

    std::map<std::string, size_t> perLibrary;
    for (const Raise& raise : facts.m_raises)
    {
        const std::string library = raise.m_where.substr(0, raise.m_where.find('/'));
        if (checked.count(library) == 0)
        {
            continue;
        }
        ++perLibrary[library];
        const auto keys = catalogue.find(raise.m_component);
        EXPECT_TRUE((keys != catalogue.end()) && (keys->second.count(raise.m_key) != 0))
            << "component " << raise.m_component << " key \"" << raise.m_key << "\" raised at " << raise.m_where;
    }
    // The scan must see the raise sites of every checked library, or it proves nothing.
    for (const std::string& library : checked)
    {
        EXPECT_GT(perLibrary[library], 5u) << library;
    }
}

// A message with a placeholder (%1%) raised without parameters shows the placeholder as it
// stands ("The connection string is not valid: %1%"). Every raise that names such a key itself
// (a component and the key, or a support error's code) gives parameters, and every such key has
// a raise that gives some; a raise through a helper is judged by the helper's raises, which the
// scan does not tell apart by the path they take.
TEST(RaisedKeysTest, EveryRaiseOfAKeyWithPlaceholdersGivesParameters)
{
    const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
    ASSERT_NE(nullptr, root);
    const fs::path source(root);
    const auto texts = LoadMessageTexts(source / "Support/Messages/xml/en-US");
    const Facts facts = ScanLibraries(source);
    struct Fill
    {
        bool m_isAnyFilling = false;
        std::string m_unfilledDirect; // the places of direct raises without parameters
    };
    std::map<std::pair<int, std::string>, Fill> fills;
    const auto note = [&](int in_component, const std::string& in_key, bool in_mayFill, bool in_isDirect,
                          const std::string& in_where) {
        Fill& fill = fills[{ in_component, in_key }];
        fill.m_isAnyFilling = fill.m_isAnyFilling || in_mayFill;
        fill.m_unfilledDirect += (in_isDirect && !in_mayFill) ? " " + in_where : "";
    };
    for (const Raise& raise : facts.m_raises)
    {
        note(raise.m_component, raise.m_key, raise.m_mayFill, raise.m_isDirect, raise.m_where);
    }
    // The support library's errors by code: a row of its table gives the key, and an exception
    // made of SupportError(code) takes the parameters after it.
    const std::string table = TalvoTest::ReadFileText((source / "Support/Exceptions/SupportError.cpp").string());
    const std::regex row(R"re(\{\s*(QV_ERR_\w+)\s*,\s*DIAG_\w+\s*,\s*"(\w+)"\s*\})re");
    std::map<std::string, std::string> keyOfCode;
    for (auto match = std::sregex_iterator(table.begin(), table.end(), row); match != std::sregex_iterator(); ++match)
    {
        keyOfCode[(*match)[1]] = (*match)[2];
    }
    ASSERT_FALSE(keyOfCode.empty());
    const std::regex thrown(R"re(\w+Exception\(\s*(?:Support::)?SupportError\(\s*(?:Support::)?(QV_ERR_\w+)\s*\)\s*([,)]))re");
    for (const char* library : { "Support", "DSI", "ODBC", "DriverSupport", "ThriftExtension", "SQLEngine", "Fenro" })
    {
        for (const auto& entry : fs::recursive_directory_iterator(source / library))
        {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || ((ext != ".cpp") && (ext != ".h")))
            {
                continue;
            }
            const std::string text = TalvoTest::ReadFileText(entry.path().string());
            if (std::string::npos == text.find("SupportError("))
            {
                continue;
            }
            for (auto match = std::sregex_iterator(text.begin(), text.end(), thrown); match != std::sregex_iterator();
                 ++match)
            {
                const auto key = keyOfCode.find((*match)[1]);
                if (key != keyOfCode.end())
                {
                    const std::string where = fs::relative(entry.path(), source).string() + ":" +
                        std::to_string(1 + std::count(text.begin(), text.begin() + match->position(), '\n'));
                    note(3, key->second, "," == (*match)[2], true, where);
                }
            }
        }
    }
    size_t placeholders = 0;
    for (const auto& raised : fills)
    {
        const auto text = texts.find(raised.first);
        if ((text == texts.end()) || (std::string::npos == text->second.find("%1%")))
        {
            continue;
        }
        ++placeholders;
        const std::string what = "component " + std::to_string(raised.first.first) + " key \"" +
                                 raised.first.second + "\": \"" + text->second + "\"";
        EXPECT_TRUE(raised.second.m_isAnyFilling) << what << " is raised without parameters only";
        EXPECT_EQ("", raised.second.m_unfilledDirect) << what << " is raised without parameters at";
    }
    // The scan must see keys with placeholders raised, or it proves nothing.
    EXPECT_GT(placeholders, 50u);
}
