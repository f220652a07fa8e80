#pragma once
// The SQL engine's parser entry.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <cstddef>
#include <string>

namespace Talvo
{
namespace DSI
{
    class IConnection;
}
namespace SQLEngine
{
    class PSParseNode;
    class PSRootParseNode;

    /// The depth of the deepest tree a parse returns (a leaf alone is depth 1), which stages that
    /// walk trees recursively design for. Nested input cannot pass it within the parser's 10000
    /// stack entries (a searched CASE nested in a quantified comparison's operand 4993 deep,
    /// CASE WHEN CASE WHEN ... = ANY (SELECT 1) THEN 1 END ..., makes the deepest tree found:
    /// 29964); left-recursive chains (a OR b OR ..., 1 + 1 + ...) could, and are refused past it.
    constexpr size_t PS_MAX_PARSE_TREE_DEPTH = 30000;

    /// The entries of the parser's stacks (YYMAXDEPTH): each open parenthesis holds one until it
    /// closes, so a statement nesting this many can never parse.
    constexpr size_t PS_MAX_PARSER_STACK_DEPTH = 10000;

    /// How deep in_statement (UTF-8) nests parentheses outside literals, quoted names and
    /// comments, read as the lexer reads them; counting stops at in_stopAt. One pass over the
    /// text, no allocation.
    size_t PSMeasureParenthesisDepth(const std::string& in_statement, size_t in_stopAt);

    /// Throws ErrorException 54001 "StatementParenthesesTooDeep" when in_statement nests
    /// parentheses PS_MAX_PARSER_STACK_DEPTH deep: refused before any other work, in time linear
    /// in the text, where the parse would stop only at its stacks' end.
    void PSCheckParenthesisDepth(const std::string& in_statement);

    /// Refuses in_statement, whose nesting filled the parser's stacks, with 54001: as
    /// "StatementParenthesesTooDeep" naming its depth when its parentheses hold a large part of
    /// the stacks, else as "StatementNestedTooDeepToParse".
    [[noreturn]] void PSRaiseNestedTooDeepToParse(const std::string& in_statement);

    /// The depth of the tree under in_root (1 for a leaf), counted without recursion; counting
    /// stops once it passes in_stopAfter. A node reached through two parents is counted once.
    /// in_nodeCount, when not 0, is how many nodes there are at most (a pool's size): a tree
    /// that keeps within it is walked without keeping a record of the nodes seen.
    size_t PSMeasureTreeDepth(PSParseNode* in_root, size_t in_stopAfter, size_t in_nodeCount = 0);

    class PSParser
    {
    public:
        /// Parses one statement of the engine's dialect with the connection's limits (only the
        /// identifier length with in_ignoreLimits) and reserved words. The root is the caller's.
        /// Throws PSParserException, PSParserLogicException, SESqlErrorException (a limit) or
        /// std::bad_alloc.
        static PSRootParseNode* Parse(DSI::IConnection* in_connection, const Support::talvo_wstring& in_statement,
                                      bool in_ignoreLimits);
    };
}
}
