/*
 * Gives four-argument functions named, typed access to the slots that ETFixedArityFn holds by
 * index. The constructor passes the count 4 to the base and then binds references and typed
 * pointers to entries 0 to 3, so derived code needs no indexes or casts.
 */
#pragma once
// A scalar function of four arguments, read as T1 to T4.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETFixedArityFn.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename T1, typename T2, typename T3, typename T4>
    class ETQuaternaryFnT : public ETFixedArityFn
    {
    public:
        /// in_arguments holds the arguments in order, in_argsMetadata their types.
        ETQuaternaryFnT(ETArgsMetadata in_argsMetadata, Support::AutoPtr<ETValueList> in_arguments)
            : ETFixedArityFn(4, in_argsMetadata, std::move(in_arguments)),
              m_firstArgument(m_cachedArguments[0]),
              m_secondArgument(m_cachedArguments[1]),
              m_thirdArgument(m_cachedArguments[2]),
              m_fourthArgument(m_cachedArguments[3]),
              m_firstData(m_requests[0]),
              m_secondData(m_requests[1]),
              m_thirdData(m_requests[2]),
              m_fourthData(m_requests[3]),
              m_firstTypeData(TypedData<T1>(0)),
              m_secondTypeData(TypedData<T2>(1)),
              m_thirdTypeData(TypedData<T3>(2)),
              m_fourthTypeData(TypedData<T4>(3))
        {
        }

    protected:
        // References to the base's slots, not copies, so a pointer changed in a slot is seen here
        // too. The slots must not move while the node lives.
        ETValueExpr*& m_firstArgument;
        ETValueExpr*& m_secondArgument;
        ETValueExpr*& m_thirdArgument;
        ETValueExpr*& m_fourthArgument;
        Support::DataRequest& m_firstData;
        Support::DataRequest& m_secondData;
        Support::DataRequest& m_thirdData;
        Support::DataRequest& m_fourthData;
        // Fixed at construction and never rebound, so each argument's data must stay at the same
        // address across rows.
        T1* const m_firstTypeData;
        T2* const m_secondTypeData;
        T3* const m_thirdTypeData;
        T4* const m_fourthTypeData;
    };
}
}
