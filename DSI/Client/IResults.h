#pragma once
// The sequence of results one execution produced.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    class IResult;

    /// The statement layer reads the current result and moves on with Next.
    class IResults
    {
    public:
        virtual ~IResults() {}

        /// The current result, still owned by this object; null when there is none.
        virtual IResult* GetCurrentResult() = 0;

        /// Whether the current result came from a known parameter set (numbered from 1), and
        /// which one. By default no set is known and out_paramSet is not written.
        virtual bool GetSourceParameterSet(talvo_uintnative& out_paramSet) const
        {
            (void)out_paramSet;
            return false;
        }

        virtual talvo_uint16 GetResultsCount() = 0;

        /// Moves to the next result; false when there is none.
        virtual bool Next() = 0;

        /// Moves back to the first result.
        virtual void Reset() = 0;

    protected:
        IResults() {}

    private:
        IResults(const IResults&) = delete;
        IResults& operator=(const IResults&) = delete;
    };
}
}
