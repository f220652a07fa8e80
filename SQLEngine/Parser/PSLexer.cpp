/*
 * Hosts the flex scanner of one statement: it supplies tracked memory, a private writable copy of
 * the text, and the scanner's creation and teardown. The constructor gives the scanner m_context
 * as its extra data, SetStringToParse then attaches a buffer over the copy, and the destructor
 * removes the buffer before the scanner. The free functions at the end shorten quoted tokens in
 * place and turn the scanner's fatal messages into exceptions.
 */
#include "SQLEngine/Parser/PSLexer.h"

#include "SQLEngine/Parser/PSParserException.h"
#include "Support/Exceptions/AssertHelpers.h"

// The generated parser's value and location types come before the generated scanner's header.
#include "SQLEngine/Parser/PSParseTreeGrammar.hpp"
#include "SQLEngine/Parser/PSFlexScanner.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace Talvo
{
namespace SQLEngine
{
PSLexerAllocator::PSLexerAllocator() : m_blocksBeforeFailure(std::numeric_limits<size_t>::max())
{
}

// New blocks and resizes both pass through here. The largest size_t means no countdown and is left
// as it is; after FailAfterBlocks(2) two requests go through, then the count stays at 0 and every
// later one fails.
bool PSLexerAllocator::MayAllocate()
{
    if (std::numeric_limits<size_t>::max() == m_blocksBeforeFailure)
    {
        return true;
    }
    if (0 == m_blocksBeforeFailure)
    {
        return false;
    }
    --m_blocksBeforeFailure;
    return true;
}

void* PSLexerAllocator::Malloc(size_t in_size)
{
    if (!MayAllocate())
    {
        TALVO_TRACE(1, "malloc(%zu) failed", in_size);
        TALVO_THROW(std::bad_alloc());
    }
    return m_memory.Malloc(in_size);
}

void* PSLexerAllocator::TryMalloc(size_t in_size)
{
    try
    {
        return Malloc(in_size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* PSLexerAllocator::TryRealloc(void* in_block, size_t in_size)
{
    if (!MayAllocate())
    {
        TALVO_TRACE(1, "realloc(%zu) failed", in_size);
        return nullptr;
    }
    try
    {
        return m_memory.Realloc(in_block, in_size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void PSLexerAllocator::Free(void* in_block)
{
    m_memory.Free(in_block);
}

size_t PSLexerAllocator::GetBlockCount() const
{
    return m_memory.GetBlockCount();
}

void PSLexerAllocator::FailAfterBlocks(size_t in_count)
{
    m_blocksBeforeFailure = in_count;
}

PSLexerContext::PSLexerContext() : m_openComment{0, 0, 0}, m_lastToken{0, 0, 0}
{
}

PSLexer::PSLexer() : m_bufferState(nullptr), m_scanner(nullptr)
{
    if (0 != yylex_init_extra(&m_context, &m_scanner))
    {
        TALVO_THROW(PSParserLogicException(Support::talvo_wstring(L"LexerScannerInitFail")));
    }
    TALVO_ASSERT_MSG(nullptr != m_scanner, "m_scanner");
}

PSLexer::~PSLexer()
{
    if (nullptr != m_bufferState)
    {
        // Deleting the buffer needs a live scanner, so it comes before yylex_destroy. Flex frees
        // its record alone, as the characters belong to m_statement.
        yy_delete_buffer(static_cast<YY_BUFFER_STATE>(m_bufferState), m_scanner);
    }
    TALVO_FATAL_ASSERT(!yylex_destroy(m_scanner));
}

void PSLexer::SetStringToParse(const std::string& in_text)
{
    m_statement.clear();
    if (nullptr != m_bufferState)
    {
        yy_delete_buffer(static_cast<YY_BUFFER_STATE>(m_bufferState), m_scanner);
        m_bufferState = nullptr;
    }
    try
    {
        // One copy of exactly the room it needs: a long statement is not held twice over.
        std::string().swap(m_statement);
        m_statement.reserve(in_text.size() + 2);
        m_statement.assign(in_text).append(2, '\0');
        // Flex reads and writes this memory directly, so m_statement must not be changed while it
        // is being scanned. The size counts both NUL bytes; without them at the end yy_scan_buffer
        // returns null.
        m_bufferState = yy_scan_buffer(&m_statement[0], m_statement.size(), m_scanner);
        TALVO_ASSERT_MSG(nullptr != m_bufferState, "m_bufferState");
    }
    catch (...)
    {
        m_statement.clear();
        TALVO_RETHROW();
    }
}

void PSRemoveEscapes(char* io_text, char in_first, char in_second)
{
    char* read = io_text;
    while (('\0' != *read) && (in_first != *read) && (in_second != *read))
    {
        ++read;
    }
    // The write position never overtakes the read position, so the text can shrink in place: a]]b
    // becomes a]b.
    char* write = read;
    while ('\0' != *read)
    {
        if ((in_first == *read) || (in_second == *read))
        {
            // The patterns admit a delimiter inside only as a pair.
            TALVO_ASSERT_MSG(read[1] == read[0], "Unpaired delimiter in a quoted name");
            ++read;
        }
        *write++ = *read++;
    }
    *write = '\0';
}

void PSUnescapeCharLiteral(char* io_literal)
{
    const size_t length = std::strlen(io_literal);
    TALVO_ASSERT_MSG((2 <= length) && ('\'' == io_literal[0]) && ('\'' == io_literal[length - 1]),
                     "Not a character literal");
    // Unescape the inside, then put the closing quote back.
    io_literal[length - 1] = '\0';
    PSRemoveEscapes(io_literal + 1, '\'', '\'');
    // For 'it''s' (7 bytes) the text is now 5 bytes long and lacks its end quote, so the quote
    // goes to index 5 and the NUL to index 6, inside the original room.
    const size_t unescaped = std::strlen(io_literal);
    io_literal[unescaped] = '\'';
    io_literal[unescaped + 1] = '\0';
}

void PSLexerFatalError(const char* in_message)
{
    // Only these 21 characters are compared, so a function name that flex adds after them does not
    // matter.
    if (0 == std::strncmp(in_message, "out of dynamic memory", 21))
    {
        TALVO_THROW(std::bad_alloc());
    }
    TALVO_THROW(in_message);
}
}
}
