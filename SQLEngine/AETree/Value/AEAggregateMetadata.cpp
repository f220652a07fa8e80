/*
 * Turns a set quantifier into the text that ends an aggregate's log string; an unknown value fails
 * an assertion, with an empty string as the fallback result.
 */
#include "SQLEngine/AETree/Value/AEAggregateMetadata.h"

#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring AESetQuantifierText(SESetQuantifier in_setQuantifier)
{
    switch (in_setQuantifier)
    {
        case SE_SQ_ALL:
            return SE_ALL_STR();
        case SE_SQ_DISTINCT:
            return SE_DISTINCT_STR();
        default:
            break;
    }
    TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_setQuantifier));
    return Support::talvo_wstring();
}
}
}
