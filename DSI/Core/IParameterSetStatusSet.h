#pragma once
// The outcome of every parameter set of one execution.

#include "DSI/Core/DSIParamSetStatus.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    /// Statuses by 1-based parameter-set number.
    class IParameterSetStatusSet
    {
    public:
        virtual ~IParameterSetStatusSet() {}

        virtual DSIParamSetStatus GetStatus(talvo_uint64 in_statusIndex) = 0;

        virtual void SetStatus(talvo_uint64 in_statusIndex, DSIParamSetStatus in_status) = 0;

        virtual talvo_uint64 GetStatusSetCount() = 0;

        virtual bool IsEmpty() = 0;

    protected:
        IParameterSetStatusSet() {}
    };
}
}
