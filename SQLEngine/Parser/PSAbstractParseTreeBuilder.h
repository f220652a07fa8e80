#pragma once
// The base of the parse-tree builders: the statement, its lexer and limit checker, the error
// record, and the factories through which every grammar action makes its nodes. The node
// classes and the limit checker come with it, as every grammar action uses them.

#include "SQLEngine/Parser/PSErrorInfo.h"
#include "SQLEngine/Parser/PSLimitChecker.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "SQLEngine/Parser/PSTypes.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// The parser's location type (the generated parser header defines it).
struct YYLTYPE;

namespace Talvo
{
namespace DSI
{
    class IConnection;
}
namespace SQLEngine
{
    class PSLexer;
    class PSParseNodeArena;

    /// The index of the DEFAULT parameter; numbered markers stay below it.
    constexpr talvo_uint16 PS_DEFAULT_PARAMETER_INDEX = 65535;

    /// The memory a parse may take: this much, and this many bytes more for each byte of the
    /// statement's text. Past it the statement is refused ("StatementTooLargeToParse"). The
    /// algebra tree and the generated text take two to three times the parse again, so the
    /// limit is kept low: 65535 result columns, a chain of 30000 conditions and a chain of cross
    /// joins at the tree's depth limit parse within it, while a literal (7 bytes a byte of text)
    /// parses up to about 16 MB, and an IN list of 300000 literals (20 to 100 bytes a byte) and a
    /// chain of joins with conditions at that depth are refused.
    constexpr size_t PS_PARSE_MEMORY_FLOOR = 48 * 1024 * 1024;
    constexpr size_t PS_PARSE_MEMORY_PER_TEXT_BYTE = 4;

    /// Releases a block of AllocateUTF8Buffer.
    struct CStringDeleter
    {
        void operator()(char* in_buffer) const { delete[] in_buffer; }
    };

    /// Serves one statement: constructed, BuildParseTree once (in a derived class), destroyed.
    /// The factories return null when memory runs out, never a thrown std::bad_alloc.
    class PSAbstractParseTreeBuilder
    {
    public:
        virtual ~PSAbstractParseTreeBuilder();

        /// Takes in_node out of the pool; the result owns it (null when it is not there).
        virtual Support::AutoPtr<PSParseNode> Remove(PSParseNode& in_node) = 0;

        /// Puts in_node into the pool. When that fails the node is deleted and the failure
        /// passes on.
        virtual void Add(PSParseNode* in_node) = 0;

        /// True for the builder of a statement inside a return escape.
        virtual bool IsNested() const = 0;

        /// Where the factories make nodes: the arena that goes with the pool. A node taken out
        /// with Remove lives at most as long as that arena.
        virtual PSParseNodeArena& GetNodeArena() = 0;

        /// Destroys in_node, of in_size bytes, when it is the last node put in the pool (its
        /// memory goes back to the arena); false, and nothing done, otherwise.
        virtual bool DiscardLast(PSParseNode& in_node, size_t in_size);

        PSNonTerminalParseNode* BuildNonTerminalNode(PSNonTerminalType in_type);

        /// The new non-terminal with in_first and in_second as children; null when either is
        /// null or adding fails (the node then stays in the pool).
        PSNonTerminalParseNode* BuildNonTerminalNodeAndAdd(PSNonTerminalType in_type, PSParseNode* in_first,
                                                           PSParseNode* in_second);

        /// in_text is UTF-8 and never null.
        PSIdentifierParseNode* BuildIdentifierNode(const char* in_text, bool in_isQuoted);

        /// A non-reserved keyword read as a name: its length is checked against the identifier
        /// limit here, where the grammar makes it a name, and not where the lexer reads the word.
        PSIdentifierParseNode* BuildKeywordIdentifierNode(const char* in_text);

        /// The next parameter marker: 1, 2, 3 ... in the order the grammar reduces them.
        PSParameterParseNode* BuildParameterNode();

        /// False once 65534 markers are numbered: the next index would be the DEFAULT
        /// parameter's 65535, and the one after it would wrap to 0.
        bool HasParameterIndexLeft() const { return m_parameterCounter < PS_DEFAULT_PARAMETER_INDEX; }

        /// The DEFAULT parameter: index 65535; the counter does not move.
        PSParameterParseNode* BuildDefaultParameterNode();

        PSLiteralParseNode* BuildLiteralNode(const char* in_text, PSLiteralType in_type);

        /// The values of an IN list, from its first: a number (signed or not), a string literal
        /// or NULL starts a list of literals (one node for them all), any other value a value
        /// list. Null when memory runs out.
        PSParseNode* BuildInValueList(PSParseNode* in_value);

        /// in_value appended to an IN list's values; a list of literals that meets another value
        /// becomes a value list of literal nodes. The list, or null when memory runs out.
        PSParseNode* AppendInValue(PSParseNode* in_list, PSParseNode* in_value);

        /// Gives back a list of literals' spare room once its last value is read.
        void FinishInValueList(PSParseNode* in_list);
        PSScalarOrAggrFnParseNode* BuildScalarOrAggrFnNode(const char* in_name, bool in_isQuoted = false);
        PSFlagParseNode* BuildFlagNode(PSNonTerminalType in_type, PSFlagValue in_value);
        PSNullParseNode* BuildNullNode();

        /// A PS_NT_DATA_TYPE node over an interval data type node; precisions default to 9.
        /// An out-of-range precision throws PSParserException (HY000).
        PSNonTerminalParseNode* BuildIntervalDataTypeNode(PSIntervalDataType in_type, PSParseNode* in_leadingPrecision,
                                                          PSParseNode* in_fractionalPrecision);

        /// An interval literal; precisions default to 2 and 6 (0 without a seconds field). An
        /// out-of-range precision throws PSParserException (HY000).
        PSIntervalLiteralParseNode* BuildIntervalLiteralNode(PSLiteralType in_type, PSParseNode* in_sign,
                                                             PSParseNode* in_quotedString,
                                                             PSParseNode* in_leadingPrecision,
                                                             PSParseNode* in_fractionalPrecision);

        /// The return escape: parses the quoted statement into this builder's pool and checks
        /// it against the connection; null when the nested parse gave no node.
        PSNonTerminalParseNode* BuildReturnEscapeNode(PSParseNode* in_columnNameList, PSParseNode* in_quotedQuery);

        /// Appends the parts of a data type node to a CAST or CONVERT node.
        void AdaptDataTypeNodeForCastConvertParams(PSParseNode* in_target, PSParseNode* in_dataTypeNode);

        /// A zero-filled buffer of in_length bytes, kept until the end of the parse; throws
        /// std::bad_alloc when memory runs out, and as a node does past the parse's memory.
        char* AllocateUTF8Buffer(size_t in_length);

        /// The bytes the parse holds so far, as its nodes and texts count them.
        size_t GetParseBytes() const { return m_parseBytes; }

        void SetRoot(PSParseNode* in_root) { m_root = in_root; }
        PSLexer* GetLexer() { return m_lexer.Get(); }
        PSLimitChecker* GetLimitChecker() { return m_limitChecker; }
        DSI::IConnection* GetConnection() const { return m_connection; }

        /// A grammar action could not make or link a node: Parse throws std::bad_alloc.
        void SetOutOfMemory() { m_isOutOfMemory = true; }
        bool IsOutOfMemory() const { return m_isOutOfMemory; }

        /// The parser's stacks are full: Parse refuses the statement as nested too deeply.
        void SetStacksFull() { m_isStacksFull = true; }

        /// Notes a query that took a LIMIT without parentheses around it, with the column that
        /// marks the LIMIT; a parenthesised query drops its note, as its LIMIT is its own.
        void NoteBareLimit(const PSParseNode* in_query, int in_column) { m_bareLimits[in_query] = in_column; }
        void DropBareLimit(const PSParseNode* in_query) { m_bareLimits.erase(in_query); }

        /// The column noted for in_query, or 0 when it took no bare LIMIT.
        int GetBareLimitColumn(const PSParseNode* in_query) const;

        /// Records the error: the message (its text from message component 4, or the message
        /// itself when the component has none) at a byte column of the statement.
        void SetErrorMessageAndPosition(const Support::talvo_wstring& in_message, int in_position);

        /// The same for a message with parameters.
        void SetErrorMessageAndPosition(const Support::talvo_wstring& in_message,
                                        const std::vector<Support::talvo_wstring>& in_params, int in_position);

        const PSErrorInfo& GetErrorInfo() const { return m_errorInfo; }

        /// The statement as the parser reads it (UTF-8).
        const std::string& GetStatement() const { return m_statement; }

        /// Refuses the statement ("StatementTooLargeToParse") when the character literal
        /// in_literal (in_length bytes, quotes included) cannot become a node within what the
        /// parse may still take, before its token is copied.
        void CheckCharLiteralFits(const char* in_literal, size_t in_length);

        PSAbstractParseTreeBuilder(const PSAbstractParseTreeBuilder&) = delete;
        PSAbstractParseTreeBuilder& operator=(const PSAbstractParseTreeBuilder&) = delete;

    protected:
        /// Makes the lexer, converts the statement to UTF-8 and checks its length (which may
        /// throw).
        PSAbstractParseTreeBuilder(DSI::IConnection& in_connection, PSLimitChecker& in_checker,
                                   const Support::talvo_wstring& in_statement);

        /// Runs the parser over the statement. Throws on every failure; returns only after a
        /// successful parse, with the root set.
        void Parse();

        /// The statement's top node, set by the grammar; not owned here.
        PSParseNode* m_root;

        DSI::IConnection* m_connection;

        /// Throws PSParserException "ParsingFailure" (42000) with the recorded message and the
        /// statement marked at the recorded position.
        [[noreturn]] void ThrowParsingFailure();

    private:
        /// The node of the literal at in_index, under a minus sign when it has one; null when
        /// memory runs out.
        PSParseNode* BuildInValue(const PSLiteralValues& in_values, size_t in_index);

        /// A node of type T in the arena of the pool.
        template <typename T, typename... Args>
        T* NewNode(Args&&... in_args);

        /// Puts in_node into the pool and returns it; then counts its bytes, and throws
        /// ErrorException 54001 "StatementTooLargeToParse" once the parse holds more than its
        /// share of memory (the node stays in the pool).
        template <typename T>
        T* AddNode(T* in_node);

        // Adds in_bytes to the parse's count and refuses the statement past its limit.
        void CountParseBytes(size_t in_bytes);

        [[noreturn]] void ThrowTooLargeToParse() const;

        // A node's text (UTF-8) as a wide string; refuses the statement first when the text's
        // copies would not fit in what the parse may still take.
        Support::talvo_wstring NodeText(const char* in_text);

        /// The node in_make makes, put into the pool; null when memory ran out.
        template <typename Make>
        auto MakeNode(Make in_make) -> decltype(in_make());

        Support::AutoPtr<PSLexer> m_lexer;
        PSLimitChecker* m_limitChecker;
        std::string m_statement;
        talvo_uint16 m_parameterCounter;
        // Set with the parameter counter; nothing reads it yet.
        talvo_uint16 m_secondCounter;
        PSErrorInfo m_errorInfo;
        bool m_isOutOfMemory;
        bool m_isStacksFull;
        // Blocks of the token texts; the last one's free part.
        Support::AutoVector<char, CStringDeleter> m_utf8Buffers;
        char* m_textBlock;
        size_t m_textBlockLeft;
        // Size of the last block cut from, 0 before the first.
        size_t m_textBlockSize;
        std::unordered_map<const PSParseNode*, int> m_bareLimits;
        // The bytes the parse holds, and the most it may.
        size_t m_parseBytes;
        size_t m_parseBytesLimit;
    };
}
}

/// The parser's error entry: records in_message (a message key or the parser's own text) at
/// the location's last column.
void yyerror(const YYLTYPE* in_location, Talvo::SQLEngine::PSAbstractParseTreeBuilder* in_builder,
             const char* in_message);
