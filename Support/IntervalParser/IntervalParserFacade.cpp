/*
 * Makes the parser on the first Parse and passes that call and later ones to it.
 */
#include "Support/IntervalParser/IntervalParserFacade.h"

#include "Support/IntervalParser/IntervalParser.h"

namespace Talvo
{
namespace Support
{
IntervalParserFacade::IntervalParserFacade() {}

// Defined where IntervalParser is a complete type, which m_parser needs to delete it.
IntervalParserFacade::~IntervalParserFacade() {}

bool IntervalParserFacade::Parse(talvo_thirdparty_zrk::span<const char> in_text,
                                 IntervalData& out_data)
{
    if (!m_parser.Get())
    {
        m_parser = AutoPtr<IntervalParser>(new IntervalParser());
    }
    return m_parser->Parse(in_text, out_data);
}
}  // namespace Support
}  // namespace Talvo
