/*
 * Supplies the one step that differs between timestamp part functions, a static GetPart, to a base
 * that takes this class as its template argument.
 */
#pragma once
// MINUTE: the minute, 0 to 59.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampPartFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETMinuteFn : public ETTimestampPartFnT<ETMinuteFn>
    {
    public:
        using ETTimestampPartFnT<ETMinuteFn>::ETTimestampPartFnT;

        Support::talvo_wstring GetLogString() const override;

        static talvo_int32 GetPart(const Support::TDWTimestamp& in_value);
    };
}
}
