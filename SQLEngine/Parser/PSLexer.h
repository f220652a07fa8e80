#pragma once
// The scanner of one statement: cuts its UTF-8 text into the parser's tokens, in place.

#include "Support/PlatformAbstraction/TrackedMallocWrapper.h"

#include <cstddef>
#include <string>

// The parser's value and location types (the generated parser header defines them).
union YYSTYPE;
struct YYLTYPE;

namespace Talvo
{
namespace SQLEngine
{
    class PSAbstractParseTreeBuilder;

    /// The tracked memory of one statement: the scanner's object, buffer records and buffer
    /// stack, and the parser's grown stacks. Whatever is still held goes with it.
    class PSLexerAllocator
    {
    public:
        PSLexerAllocator();

        /// A new block; std::bad_alloc when memory runs out (never null).
        void* Malloc(size_t in_size);

        /// A new block, or null when memory runs out (the scanner's own contract).
        void* TryMalloc(size_t in_size);

        /// The block resized, or null when memory runs out (the block is then kept).
        void* TryRealloc(void* in_block, size_t in_size);

        /// Frees a block of this allocator; null is ignored.
        void Free(void* in_block);

        /// Blocks held.
        size_t GetBlockCount() const;

        /// For the out-of-memory tests: after in_count more blocks every request fails.
        void FailAfterBlocks(size_t in_count);

    private:
        /// Counts a request down; false when it is to fail.
        bool MayAllocate();

        Support::TrackedMallocWrapper m_memory;
        size_t m_blocksBeforeFailure;
    };

    /// A token's code and columns (first and last byte column, see the lexical rules).
    struct PSLexerToken
    {
        int m_code;
        int m_firstColumn;
        int m_lastColumn;
    };

    /// The scanner's extra data: its memory and what it keeps from one token to the next.
    class PSLexerContext
    {
    public:
        PSLexerContext();

        PSLexerAllocator& GetAllocator() { return m_allocator; }

        /// The "/*" of the block comment being skipped.
        const PSLexerToken& GetOpenComment() const { return m_openComment; }
        void SetOpenComment(const PSLexerToken& in_opening) { m_openComment = in_opening; }

        /// The last token handed to the parser (code 0 before the first one).
        const PSLexerToken& GetLastToken() const { return m_lastToken; }
        void SetLastToken(const PSLexerToken& in_token) { m_lastToken = in_token; }

        PSLexerContext(const PSLexerContext&) = delete;
        PSLexerContext& operator=(const PSLexerContext&) = delete;

    private:
        PSLexerAllocator m_allocator;
        PSLexerToken m_openComment;
        PSLexerToken m_lastToken;
    };

    /// Owns the reentrant scanner, its memory and the statement it reads. Serves one statement.
    class PSLexer
    {
    public:
        /// Makes the scanner; PSParserLogicException "LexerScannerInitFail" when it cannot.
        PSLexer();

        ~PSLexer();

        /// Copies the UTF-8 statement, followed by the two NUL bytes the scanner ends on, and
        /// points the scanner at the copy.
        void SetStringToParse(const std::string& in_text);

        /// The scanner handle for yylex.
        void* GetScanner() const { return m_scanner; }

        /// The tracked memory of the scanner and of the parser's grown stacks.
        PSLexerAllocator& GetAllocator() { return m_context.GetAllocator(); }

        const PSLexerContext& GetContext() const { return m_context; }

        PSLexer(const PSLexer&) = delete;
        PSLexer& operator=(const PSLexer&) = delete;

    private:
        void* m_bufferState;
        void* m_scanner;
        std::string m_statement;
        PSLexerContext m_context;
    };

    /// Makes each doubled delimiter of a NUL-terminated text one, in place (in_first and
    /// in_second are the delimiters: the same byte twice, or "[" and "]").
    void PSRemoveEscapes(char* io_text, char in_first, char in_second);

    /// Makes each doubled quote inside a character literal one, in place; the outer quotes stay.
    void PSUnescapeCharLiteral(char* io_literal);

    /// The scanner's fatal-error hook: std::bad_alloc when its memory ran out, else the text,
    /// thrown as a C string.
    [[noreturn]] void PSLexerFatalError(const char* in_message);
}
}

/// The next token of the builder's statement: its code (0 at the end), its text in out_value
/// where the grammar reads one, and its columns in io_location.
int yylex(YYSTYPE* out_value, YYLTYPE* io_location, void* in_scanner,
          Talvo::SQLEngine::PSAbstractParseTreeBuilder* in_builder);
