#pragma once
// Holds one interval literal parser, made on first use and reused.

#include "Support/IntervalParser/IntervalData.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/span.h"

namespace Talvo
{
namespace Support
{
class IntervalParser;

/// Not thread-safe: each caller keeps its own facade.
class IntervalParserFacade
{
public:
    IntervalParserFacade();
    ~IntervalParserFacade();

    /// IntervalParser::Parse on the facade's parser, created on the first call.
    bool Parse(talvo_thirdparty_zrk::span<const char> in_text, IntervalData& out_data);

private:
    IntervalParserFacade(const IntervalParserFacade&) = delete;
    IntervalParserFacade& operator=(const IntervalParserFacade&) = delete;

    AutoPtr<IntervalParser> m_parser;
};
}  // namespace Support
}  // namespace Talvo
