#pragma once
// The typed comparison functors: one relation over the two values of a node's requests, whose
// addresses are taken once and read in place on every row.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <cmath>
#include <type_traits>

namespace Talvo
{
namespace SQLEngine
{
    /// RelationT names the functor (NAME) and decides the relation of two present values
    /// (Holds).
    template <typename T, typename RelationT>
    class ETComparisonFunctorT
    {
    public:
        typedef T ValueType;

        /// Both addresses are fetched before either is tested, the left one first; a null one
        /// raises the assertion in the functor's name.
        ETComparisonFunctorT(Support::DataRequest& in_leftData, Support::DataRequest& in_rightData)
            : m_leftBuffer(static_cast<const T*>(in_leftData.GetSqlData()->GetBuffer())),
              m_rightBuffer(static_cast<const T*>(in_rightData.GetSqlData()->GetBuffer()))
        {
            if (nullptr == m_leftBuffer)
            {
                Support::Impl::throw_assertion_exception(RelationT::NAME, __FILE__, __LINE__, "%s", "m_leftBuffer");
            }
            if (nullptr == m_rightBuffer)
            {
                Support::Impl::throw_assertion_exception(RelationT::NAME, __FILE__, __LINE__, "%s", "m_rightBuffer");
            }
        }

        /// The current row's values, left against right.
        bool operator()() const { return RelationT::Holds(*m_leftBuffer, *m_rightBuffer); }

    private:
        const T* m_leftBuffer;
        const T* m_rightBuffer;
    };

    /// Equality as every comparison of T sees it. Two floating values are equal when IEEE says so
    /// or both are NaN, as the sort order has it, so that = agrees with hashing and DISTINCT.
    template <typename T>
    inline bool ETComparisonEqual(const T& in_left, const T& in_right)
    {
        if constexpr (std::is_floating_point<T>::value)
        {
            return (in_left == in_right) || (std::isnan(in_left) && std::isnan(in_right));
        }
        else
        {
            return in_left == in_right;
        }
    }

    /// The negation of ETComparisonEqual for floating values; the type's own <> otherwise.
    template <typename T>
    inline bool ETComparisonNotEqual(const T& in_left, const T& in_right)
    {
        if constexpr (std::is_floating_point<T>::value)
        {
            return !ETComparisonEqual(in_left, in_right);
        }
        else
        {
            return in_left != in_right;
        }
    }
}
}
