#pragma once
// Reads an SQL interval literal such as INTERVAL '1-2' YEAR TO MONTH or
// {INTERVAL -'3 04' DAY(3) TO HOUR}: its type, sign, quoted string and precisions.

#include "Support/IntervalParser/IntervalData.h"
#include "Support/IntervalParser/IntervalParserContext.h"
#include "Support/PlatformAbstraction/span.h"

#include <string>

namespace Talvo
{
namespace Support
{
/// Not thread-safe: one parse at a time.
class IntervalParser
{
public:
    IntervalParser();
    ~IntervalParser();

    /// True when the text is a complete interval literal; out then holds the result, and its
    /// string lives in this parser until the next parse. False on a syntax error.
    bool Parse(talvo_thirdparty_zrk::span<const char> in_text, IntervalData& out_data);

private:
    IntervalParser(const IntervalParser&) = delete;
    IntervalParser& operator=(const IntervalParser&) = delete;

    // Declared before the context, which keeps a reference to it.
    void* m_scanner;
    IntervalParserContext m_context;

    /// Each input is copied here, followed by the two NULs the scanner ends at.
    std::string m_scanBuff;
};
}  // namespace Support
}  // namespace Talvo
