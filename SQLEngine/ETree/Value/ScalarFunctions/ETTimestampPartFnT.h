#pragma once
// The functions that take one INTEGER part out of a timestamp (DAYOFMONTH to YEAR). A DATE or
// TIME argument arrives converted to TIMESTAMP. Derived supplies static int GetPart(timestamp).

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

namespace Talvo
{
namespace SQLEngine
{
    template <class Derived>
    class ETTimestampPartFnT : public ETUnaryFnT<Support::TDWTimestamp>
    {
    public:
        using ETUnaryFnT<Support::TDWTimestamp>::ETUnaryFnT;

        bool RetrieveData(Support::DataRequest& in_data) override
        {
            if (RetrieveArguments(in_data))
            {
                *static_cast<talvo_int32*>(in_data.GetSqlData()->GetBuffer()) = Derived::GetPart(*m_typeData);
            }
            return false;
        }
    };
}
}
