#pragma once
// A scalar function of two arguments, read as T1 and T2.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETFixedArityFn.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename T1, typename T2>
    class ETBinaryFnT : public ETFixedArityFn
    {
    public:
        /// in_arguments holds the arguments in order, in_argsMetadata their types.
        ETBinaryFnT(ETArgsMetadata in_argsMetadata, Support::AutoPtr<ETValueList> in_arguments)
            : ETFixedArityFn(2, in_argsMetadata, std::move(in_arguments)),
              m_firstArgument(m_cachedArguments[0]),
              m_secondArgument(m_cachedArguments[1]),
              m_firstData(m_requests[0]),
              m_secondData(m_requests[1]),
              m_firstTypeData(TypedData<T1>(0)),
              m_secondTypeData(TypedData<T2>(1))
        {
        }

    protected:
        ETValueExpr*& m_firstArgument;
        ETValueExpr*& m_secondArgument;
        Support::DataRequest& m_firstData;
        Support::DataRequest& m_secondData;
        T1* const m_firstTypeData;
        T2* const m_secondTypeData;
    };
}
}
