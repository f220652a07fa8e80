#pragma once
// What the interval literal scanner and parser read and fill during one parse.

#include "Support/IntervalParser/IntervalData.h"
#include "Support/PlatformAbstraction/TrackedMallocWrapper.h"
#include "Support/PlatformAbstraction/span.h"

#include <optional>

namespace Talvo
{
namespace Support
{
class IntervalParserContext
{
public:
    /// in_scanner is the parser's scanner handle, which outlives the context's use of it.
    explicit IntervalParserContext(void*& in_scanner);

    /// The result of the parse in progress; asserts that there is one.
    IntervalData& GetIntervalData();

    /// Records the quoted string token (quotes included); called once per parse.
    void OnIntervalStringParsed(talvo_thirdparty_zrk::span<const char> in_intervalString);

    void*& m_scanner;

    /// The result being filled, set only while a parse runs.
    IntervalData* m_intervalData;

    /// The text between the quotes of the string found by the parse in progress.
    std::optional<talvo_thirdparty_zrk::span<const char>> m_intervalString;

    /// All memory of the scanner comes from here, so whatever is left is freed with the context.
    TrackedMallocWrapper m_allocator;

private:
    IntervalParserContext(const IntervalParserContext&) = delete;
    IntervalParserContext& operator=(const IntervalParserContext&) = delete;
};
}  // namespace Support
}  // namespace Talvo
