#include "SQLEngine/Parser/PSParser.h"

#include "SQLEngine/Parser/PSLimitChecker.h"
#include "SQLEngine/Parser/PSParseTreeBuilder.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
size_t PSMeasureTreeDepth(PSParseNode* in_root, size_t in_stopAfter, size_t in_nodeCount)
{
    if (nullptr == in_root)
    {
        return 0;
    }
    if (0 != in_nodeCount)
    {
        // A tree visits each node once: a plain walk, until it visits more nodes than there are.
        std::vector<std::pair<PSParseNode*, size_t>> pending;
        // Room for a short statement's nodes in one request, not one for each doubling.
        pending.reserve(std::min<size_t>(in_nodeCount, 64));
        pending.emplace_back(in_root, 1);
        size_t visits = 0;
        size_t deepest = 0;
        while (!pending.empty() && (++visits <= in_nodeCount))
        {
            const std::pair<PSParseNode*, size_t> entry = pending.back();
            pending.pop_back();
            deepest = std::max(deepest, entry.second);
            if (deepest > in_stopAfter)
            {
                return deepest;
            }
            for (size_t i = 0; i < entry.first->GetChildCount(); ++i)
            {
                pending.emplace_back(entry.first->GetChild(i), entry.second + 1);
            }
        }
        if (pending.empty())
        {
            return deepest;
        }
    }
    // Each node's height once, so a node reached through two parents is not walked twice; the
    // path from the root is the stack, which is cut off past in_stopAfter.
    std::unordered_map<PSParseNode*, size_t> heights;
    std::vector<std::pair<PSParseNode*, size_t>> path;
    path.emplace_back(in_root, 0);
    while (!path.empty())
    {
        if (path.size() > in_stopAfter)
        {
            return path.size();
        }
        std::pair<PSParseNode*, size_t>& top = path.back();
        PSParseNode* node = top.first;
        if (top.second < node->GetChildCount())
        {
            PSParseNode* child = node->GetChild(top.second++);
            if (heights.end() == heights.find(child))
            {
                path.emplace_back(child, 0);
            }
            continue;
        }
        size_t height = 1;
        for (size_t i = 0; i < node->GetChildCount(); ++i)
        {
            height = std::max(height, heights[node->GetChild(i)] + 1);
        }
        heights[node] = height;
        path.pop_back();
    }
    return heights[in_root];
}

size_t PSMeasureParenthesisDepth(const std::string& in_statement, size_t in_stopAt)
{
    const size_t size = in_statement.size();
    const char* const text = in_statement.data();
    // Where the quoted run opened at in_at ends: after its closing in_close (a doubled one stays
    // inside), or in_at + 1 when it never closes, as the lexer then reads the quote alone. Once
    // a kind of quote has found no closing, the next of that kind is not looked for again: a
    // text of unclosed quotes would otherwise be read once for each of them.
    bool isUnclosed[4] = { false, false, false, false };
    const auto quotedEnd = [&](size_t in_at, char in_close) {
        const size_t kind = ('\'' == in_close) ? 0 : (('"' == in_close) ? 1 : (('`' == in_close) ? 2 : 3));
        bool& unclosed = isUnclosed[kind];
        for (size_t at = in_at + 1; !unclosed && (at < size); ++at)
        {
            if (in_close == text[at])
            {
                if ((at + 1 < size) && (in_close == text[at + 1]))
                {
                    ++at;
                    continue;
                }
                return at + 1;
            }
        }
        unclosed = true;
        return in_at + 1;
    };
    size_t depth = 0;
    size_t deepest = 0;
    size_t at = 0;
    while ((at < size) && (deepest < in_stopAt))
    {
        const char c = text[at];
        const char next = (at + 1 < size) ? text[at + 1] : '\0';
        if (('-' == c) && ('-' == next))
        {
            // The vendor marker --(* is a token, not a comment.
            if ((at + 3 < size) && ('(' == text[at + 2]) && ('*' == text[at + 3]))
            {
                at += 4;
                continue;
            }
            const void* end = std::memchr(text + at, '\n', size - at);
            at = (nullptr == end) ? size
                                  : static_cast<size_t>(static_cast<const char*>(end) - text);
            continue;
        }
        if (('/' == c) && ('*' == next))
        {
            // An unclosed comment ends the statement for the lexer too (with an error).
            const size_t close = in_statement.find("*/", at + 2);
            at = (std::string::npos == close) ? size : close + 2;
            continue;
        }
        if (('*' == c) && (')' == next) && (at + 3 < size) && ('-' == text[at + 2]) &&
            ('-' == text[at + 3]))
        {
            // The vendor marker's end *)-- is a token too; its parenthesis closes nothing.
            at += 4;
            continue;
        }
        switch (c)
        {
            case '\'':
            case '"':
            case '`':
                at = quotedEnd(at, c);
                continue;
            case '[':
                at = quotedEnd(at, ']');
                continue;
            case '(':
                deepest = std::max(deepest, ++depth);
                break;
            case ')':
                depth -= (0 == depth) ? 0 : 1;
                break;
            default:
                break;
        }
        ++at;
    }
    return std::min(deepest, in_stopAt);
}

void PSCheckParenthesisDepth(const std::string& in_statement)
{
    constexpr size_t LIMIT = PS_MAX_PARSER_STACK_DEPTH;
    if (PSMeasureParenthesisDepth(in_statement, LIMIT) >= LIMIT)
    {
        const Support::talvo_wstring key(L"StatementParenthesesTooDeep");
        const Support::talvo_wstring limit = Support::NumberConverter::ConvertUInt64ToWString(LIMIT);
        TALVO_THROW(SESqlEngineException(Support::SQLState("54001"), key, { limit }));
    }
}

void PSRaiseNestedTooDeepToParse(const std::string& in_statement)
{
    // An open parenthesis holds at least two stack entries until it closes (its own and the
    // construct's around it): parentheses this deep are most of what filled the stacks.
    constexpr size_t NAMED_DEPTH = PS_MAX_PARSER_STACK_DEPTH / 4;
    const size_t depth = PSMeasureParenthesisDepth(in_statement, PS_MAX_PARSER_STACK_DEPTH);
    if (depth >= NAMED_DEPTH)
    {
        const Support::talvo_wstring key(L"StatementParenthesesTooDeep");
        TALVO_THROW(SESqlEngineException(Support::SQLState("54001"), key,
                                         {Support::NumberConverter::ConvertUInt64ToWString(depth)}));
    }
    TALVO_THROW(SESqlEngineException(Support::SQLState("54001"), Support::talvo_wstring(L"StatementNestedTooDeepToParse"),
                                     std::vector<Support::talvo_wstring>()));
}

PSRootParseNode* PSParser::Parse(DSI::IConnection* in_connection, const Support::talvo_wstring& in_statement,
                                 bool in_ignoreLimits)
{
    TALVO_ASSERT(nullptr != in_connection);
    PSLimitChecker checker(in_connection, true, in_ignoreLimits);
    PSParseTreeBuilder builder(*in_connection, checker, in_statement);
    return builder.BuildParseTree();
}
}
}
