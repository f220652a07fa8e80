/*
 * Gives the parser access to its result and records the literal's string without its quotes.
 */
#include "Support/IntervalParser/IntervalParserContext.h"

#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace Support
{
IntervalParserContext::IntervalParserContext(void*& in_scanner)
    : m_scanner(in_scanner), m_intervalData(nullptr)
{
}

IntervalData& IntervalParserContext::GetIntervalData()
{
    TALVO_ASSERT(m_intervalData);
    return *m_intervalData;
}

void IntervalParserContext::OnIntervalStringParsed(
    talvo_thirdparty_zrk::span<const char> in_intervalString)
{
    TALVO_ASSERT(in_intervalString.data());
    // talvo_interval_parser_parse does not clear this member, so it has to be empty before each
    // parse.
    TALVO_ASSERT(!m_intervalString);
    TALVO_ASSERT(in_intervalString.size() >= 2);
    TALVO_ASSERT(('\'' == in_intervalString.front()) && ('\'' == in_intervalString.back()));
    // '5' of size 3 leaves one character and '' leaves an empty span; both still point into the
    // scanned text.
    m_intervalString = talvo_thirdparty_zrk::span<const char>(in_intervalString.data() + 1,
                                                              in_intervalString.size() - 2);
}
}  // namespace Support
}  // namespace Talvo
