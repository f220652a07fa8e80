#pragma once
// A scalar function of one argument, read as T.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETFixedArityFn.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename T>
    class ETUnaryFnT : public ETFixedArityFn
    {
    public:
        /// in_arguments holds the arguments in order, in_argsMetadata their types.
        ETUnaryFnT(ETArgsMetadata in_argsMetadata, Support::AutoPtr<ETValueList> in_arguments)
            : ETFixedArityFn(1, in_argsMetadata, std::move(in_arguments)),
              m_argument(m_cachedArguments[0]),
              m_argData(m_requests[0]),
              m_typeData(TypedData<T>(0))
        {
        }

    protected:
        ETValueExpr*& m_argument;
        Support::DataRequest& m_argData;
        T* const m_typeData;
    };
}
}
