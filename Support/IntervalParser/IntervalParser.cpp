/*
 * Runs a generated scanner and grammar over a private copy of an interval literal. One scanner is
 * created with the object, reused by each Parse call and released by the destructor. Parse lends
 * the caller's IntervalData to the context only while the grammar runs.
 */
#include "Support/IntervalParser/IntervalParser.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/IntervalParser/IntervalParserGrammar.h"

namespace Talvo
{
namespace Support
{
// The context is bound to m_scanner while that is still null, and sees the handle once
// lex_init_extra has stored it.
IntervalParser::IntervalParser() : m_scanner(nullptr), m_context(m_scanner)
{
    const int result = talvo_interval_parser_lex_init_extra(&m_context, &m_scanner);
    TALVO_ASSERT_MSG((0 == result) && (nullptr != m_scanner), "m_scanner");
}

IntervalParser::~IntervalParser()
{
    if (0 != talvo_interval_parser_lex_destroy(m_scanner))
    {
        TALVO_FATAL_ASSERT(!"talvo_interval_parser_lex_destroy");
    }
}

bool IntervalParser::Parse(talvo_thirdparty_zrk::span<const char> in_text, IntervalData& out_data)
{
    out_data.m_string.reset();
    m_scanBuff.assign(in_text.data(), in_text.size());
    // Flex scans a buffer in place only if its last two bytes are NUL, and the size must include
    // them: 10 characters give 12.
    m_scanBuff.push_back('\0');
    m_scanBuff.push_back('\0');
    // The scanner counts its buffer in int.
    const int length = talvo_number_cast<int>(m_scanBuff.size());

    void* m_state =
        talvo_interval_parser__scan_buffer(&m_scanBuff[0], static_cast<size_t>(length), m_scanner);
    TALVO_ASSERT(m_state);
    m_context.m_intervalData = &out_data;
    m_context.m_intervalString.reset();
    try
    {
        bool parsed = false;
        if (0 == talvo_interval_parser_parse(&m_context))
        {
            TALVO_ASSERT(m_context.m_intervalString);
            TALVO_ASSERT(m_context.m_intervalString->data() >= m_scanBuff.data());
            TALVO_ASSERT(m_context.m_intervalString->data() + m_context.m_intervalString->size() <=
                         m_scanBuff.data() + m_scanBuff.size());
            out_data.m_string = m_context.m_intervalString;
            parsed = true;
        }
        m_context.m_intervalData = nullptr;
        // Frees the scanner's buffer record, not the characters, which stay in m_scanBuff for
        // m_string to point at.
        talvo_interval_parser__delete_buffer(m_state, m_scanner);
        return parsed;
    }
    catch (...)
    {
        // Repeats the cleanup so that no buffer or pointer to the caller's data outlasts a failed
        // parse.
        m_context.m_intervalData = nullptr;
        talvo_interval_parser__delete_buffer(m_state, m_scanner);
        TALVO_RETHROW();
    }
}
}  // namespace Support
}  // namespace Talvo
