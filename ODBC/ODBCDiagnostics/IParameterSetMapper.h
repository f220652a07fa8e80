#pragma once
// Maps a row numbered among the parameter sets the data store saw back to the application's row.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace ODBC
{
    /// Implemented by the parameter sets of an execution, which skip rows the application marked
    /// as ignored.
    class IParameterSetMapper
    {
    public:
        virtual ~IParameterSetMapper() {}

        virtual talvo_int64 MapDSIIParameterSetToApplicationParameterSet(talvo_int64 in_row) const = 0;
    };
}
}
