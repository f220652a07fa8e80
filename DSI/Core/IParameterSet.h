#pragma once
// The parameter values of one parameter set, as the data store reads them.

#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IParameterSource;

    /// One row of parameter values; the same source objects serve every set of an execution.
    class IParameterSet
    {
    public:
        virtual ~IParameterSet() {}

        /// Fills io_sources with the set's sources in parameter order (not owned).
        virtual void GetParamSources(std::vector<IParameterSource*>& io_sources) = 0;

        virtual talvo_uint16 GetTotalNumParams() = 0;

    protected:
        IParameterSet() {}
    };
}
}
