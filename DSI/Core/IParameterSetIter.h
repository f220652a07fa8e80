#pragma once
// Walks the parameter sets of one execution.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    class IParameterSet;

    /// The first Next moves to the first set; sets are numbered from 1.
    class IParameterSetIter
    {
    public:
        virtual ~IParameterSetIter() {}

        /// Moves to the next set; false when none remains.
        virtual bool Next() = 0;

        /// The current set (not owned).
        virtual IParameterSet* GetParameterSet() = 0;

        /// The 1-based number of the current set.
        virtual talvo_uint64 GetParameterSetIndex() = 0;

        virtual talvo_uint64 GetParameterSetCount() = 0;

        /// True when the sets carry no parameter.
        virtual bool IsEmpty() = 0;

    protected:
        IParameterSetIter() {}
    };
}
}
