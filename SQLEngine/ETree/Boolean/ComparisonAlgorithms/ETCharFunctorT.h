#pragma once
// Comparison of two character values of one encoding through a collator, with either NULL
// treatment: B set reads a NULL as the empty string, B clear lets it make the answer UNKNOWN.
// The character comparison nodes, quantified and IN nodes included, evaluate through these.

#include "DSI/Client/ICollator.h"
#include "SQLEngine/ETree/ETBoolean.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <functional>
#include <utility>

namespace Talvo
{
namespace Support
{
    class DataRequest;
}

namespace SQLEngine
{
    namespace Detail
    {
        /// Selects the NULL treatment at compile time.
        template <bool B>
        struct TreatNullAsEmptyString
        {
        };
    }

    /// P is the predicate on the collator's result against 0.
    template <bool B, typename P>
    class ETCharFunctorT
    {
    public:
        /// Refuses an absent collator, and requests whose values differ in encoding.
        ETCharFunctorT(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData,
                       Support::AutoPtr<DSI::ICollator> in_collator);

        /// The answer for the values the two requests hold now; it retrieves nothing.
        ETBoolean Evaluate() { return Evaluate(Detail::TreatNullAsEmptyString<B>()); }

        /// UNKNOWN when either value is NULL.
        ETBoolean Evaluate(Detail::TreatNullAsEmptyString<false>);

        /// A NULL is the empty string; never UNKNOWN.
        ETBoolean Evaluate(Detail::TreatNullAsEmptyString<true>);

    private:
        typedef std::pair<const unsigned char*, unsigned int> Value;

        // A zero-length value is the empty string whatever its buffer, so it reaches the collator
        // as a present empty buffer.
        ETBoolean CompareUnTrimmed(Value in_untrimmedLeft, Value in_untrimmedRight);

        Support::DataRequest& m_leftData;
        Support::DataRequest& m_rightData;
        Support::AutoPtr<DSI::ICollator> m_collator;
    };

    template <bool B>
    using ETEQCharFunctorT = ETCharFunctorT<B, std::equal_to<int>>;
    template <bool B>
    using ETNECharFunctorT = ETCharFunctorT<B, std::not_equal_to<int>>;
    template <bool B>
    using ETLTCharFunctorT = ETCharFunctorT<B, std::less<int>>;
    template <bool B>
    using ETLECharFunctorT = ETCharFunctorT<B, std::less_equal<int>>;
    template <bool B>
    using ETGTCharFunctorT = ETCharFunctorT<B, std::greater<int>>;
    template <bool B>
    using ETGECharFunctorT = ETCharFunctorT<B, std::greater_equal<int>>;

    // The twelve instances are compiled once, in ETCharFunctorT.cpp.
    extern template class ETCharFunctorT<false, std::equal_to<int>>;
    extern template class ETCharFunctorT<false, std::not_equal_to<int>>;
    extern template class ETCharFunctorT<false, std::less<int>>;
    extern template class ETCharFunctorT<false, std::less_equal<int>>;
    extern template class ETCharFunctorT<false, std::greater<int>>;
    extern template class ETCharFunctorT<false, std::greater_equal<int>>;
    extern template class ETCharFunctorT<true, std::equal_to<int>>;
    extern template class ETCharFunctorT<true, std::not_equal_to<int>>;
    extern template class ETCharFunctorT<true, std::less<int>>;
    extern template class ETCharFunctorT<true, std::less_equal<int>>;
    extern template class ETCharFunctorT<true, std::greater<int>>;
    extern template class ETCharFunctorT<true, std::greater_equal<int>>;
}
}
