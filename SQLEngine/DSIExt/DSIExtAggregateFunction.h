#pragma once
// An aggregate function that a data store supplies: its name, its set quantifier and the result
// type it gives for its operand.

#include "SQLEngine/Core/SEDefinitions.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <cstddef>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class DSIExtAggregateFunction : public Support::UnsafeSharedObject
    {
    public:
        ~DSIExtAggregateFunction() override {}

        virtual void GetName(Support::talvo_wstring& out_name) = 0;

        /// The current result type; kept by the function, callers copy it.
        virtual const Support::SqlTypeMetadata* GetOutputMetadata() = 0;

        virtual SESetQuantifier GetSetQuantifier() = 0;

        /// Tells the function its operand types; true when its result type changed.
        virtual bool UpdateMetadata(const Support::SqlTypeMetadata* const* in_operandTypes, size_t in_operandCount,
                                    bool in_isFirstCall) = 0;
    };
}
}
