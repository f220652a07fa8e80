#pragma once
// The clock functions with a precision argument, giving T (a TDWTime or a TDWTimestamp): the local
// time is read once per Open with its microseconds, and each row's fraction is cut to the
// precision's digits. A NULL precision gives NULL.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarUtils.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <ctime>
#include <type_traits>

namespace Talvo
{
namespace SQLEngine
{
    template <typename T>
    class ETPreciseClockFnT : public ETUnaryFnT<int>
    {
    public:
        ETPreciseClockFnT(ETArgsMetadata in_argsMetadata, Support::AutoPtr<ETValueList> in_arguments)
            : ETUnaryFnT<int>(in_argsMetadata, std::move(in_arguments)), m_time(), m_fraction(0)
        {
        }

        /// Opens the precision argument, then samples the clock.
        void Open() override
        {
            ETUnaryFnT<int>::Open();
            ETScalarUtils::SampleLocalTime(m_time, m_fraction);
        }

        bool RetrieveData(Support::DataRequest& in_data) override
        {
            if (RetrieveArguments(in_data))
            {
                const talvo_uint32 fraction = ETScalarUtils::CutFraction(m_fraction, *m_typeData);
                T* result = static_cast<T*>(in_data.GetSqlData()->GetBuffer());
                if constexpr (std::is_same<T, Support::TDWTime>::value)
                {
                    *result = ETScalarUtils::ToTime(m_time, fraction);
                }
                else
                {
                    *result = ETScalarUtils::ToTimestamp(m_time, fraction);
                }
            }
            return false;
        }

    private:
        std::tm m_time;
        talvo_uint32 m_fraction;
    };
}
}
