/*
 * Compares the current values of two data requests through a collator and turns its integer result
 * into a SQL truth value. The Evaluate overload chosen by B settles NULLs first, then
 * CharComparisonValueOf reads buffer and length, and CompareUnTrimmed calls the collator and
 * applies P. The requests are held by reference and read anew at each call, so they must outlive
 * the functor.
 */
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETCharFunctorT.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    const unsigned char CHAR_COMPARISON_EMPTY_TEXT[1] = {0};

    std::pair<const unsigned char*, unsigned int> CharComparisonValueOf(const Support::DataRequest& in_data, bool in_nullIsEmpty)
    {
        Support::SqlData* data = in_data.GetSqlData();
        // Without in_nullIsEmpty the caller must have ruled out NULL already, as the
        // UNKNOWN-giving Evaluate does.
        if (in_nullIsEmpty && data->IsNull())
        {
            return {CHAR_COMPARISON_EMPTY_TEXT, 0};
        }
        return {static_cast<const unsigned char*>(data->GetBuffer()), data->GetLength()};
    }
}

template <bool B, typename P>
ETCharFunctorT<B, P>::ETCharFunctorT(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData,
                                     Support::AutoPtr<DSI::ICollator> in_collator)
    : m_leftData(in_leftData), m_rightData(in_rightData), m_collator(std::move(in_collator))
{
    // Tests the member because in_collator has been moved from by now.
    TALVO_ASSERT(!m_collator.IsNull());
    // The collator receives bytes and lengths but no encoding at each call, so a mismatch has to
    // be caught here.
    TALVO_ASSERT(in_leftData.GetSqlData()->GetMetadata()->GetEncoding() ==
                 in_rightData.GetSqlData()->GetMetadata()->GetEncoding());
}

template <bool B, typename P>
ETBoolean ETCharFunctorT<B, P>::Evaluate(Detail::TreatNullAsEmptyString<false>)
{
    if (m_leftData.GetSqlData()->IsNull() || m_rightData.GetSqlData()->IsNull())
    {
        return ET_UNKNOWN;
    }
    return CompareUnTrimmed(CharComparisonValueOf(m_leftData, false), CharComparisonValueOf(m_rightData, false));
}

template <bool B, typename P>
ETBoolean ETCharFunctorT<B, P>::Evaluate(Detail::TreatNullAsEmptyString<true>)
{
    return CompareUnTrimmed(CharComparisonValueOf(m_leftData, true), CharComparisonValueOf(m_rightData, true));
}

template <bool B, typename P>
ETBoolean ETCharFunctorT<B, P>::CompareUnTrimmed(Value in_untrimmedLeft, Value in_untrimmedRight)
{
    // A zero-length value may come with a null buffer; replacing the pointer before the assertions
    // below keeps them from rejecting a valid empty string.
    if (0 == in_untrimmedLeft.second)
    {
        in_untrimmedLeft.first = CHAR_COMPARISON_EMPTY_TEXT;
    }
    if (0 == in_untrimmedRight.second)
    {
        in_untrimmedRight.first = CHAR_COMPARISON_EMPTY_TEXT;
    }
    TALVO_ASSERT(in_untrimmedLeft.first);
    TALVO_ASSERT(in_untrimmedRight.first);
    const int result = m_collator->Compare(in_untrimmedLeft.first, in_untrimmedLeft.second, in_untrimmedRight.first,
                                           in_untrimmedRight.second);
    // A result of -1 gives TRUE under std::less, as -1 < 0, and FALSE under std::equal_to; a
    // result of 0 gives the reverse.
    return P()(result, 0) ? ET_TRUE : ET_FALSE;
}

// The header declares these instances extern and the member bodies are visible only here, so a new
// predicate needs a line in both places.
template class ETCharFunctorT<false, std::equal_to<int>>;
template class ETCharFunctorT<false, std::not_equal_to<int>>;
template class ETCharFunctorT<false, std::less<int>>;
template class ETCharFunctorT<false, std::less_equal<int>>;
template class ETCharFunctorT<false, std::greater<int>>;
template class ETCharFunctorT<false, std::greater_equal<int>>;
template class ETCharFunctorT<true, std::equal_to<int>>;
template class ETCharFunctorT<true, std::not_equal_to<int>>;
template class ETCharFunctorT<true, std::less<int>>;
template class ETCharFunctorT<true, std::less_equal<int>>;
template class ETCharFunctorT<true, std::greater<int>>;
template class ETCharFunctorT<true, std::greater_equal<int>>;
}
}
