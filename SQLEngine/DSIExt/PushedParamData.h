#pragma once
// One piece of data pushed for one parameter before or during execution.

#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Tools/TalvoTypes.h"

#include <map>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    struct PushedParamData
    {
        /// The SQL type the parameter source reported for the piece.
        talvo_int16 m_sqlType = 0;

        /// Bytes in m_data.
        talvo_uint32 m_length = 0;

        /// A private copy of the bytes; may be null.
        Support::AutoArrayPtr<talvo_uint8> m_data;
    };

    /// Pieces of one parameter set, by parameter number.
    typedef std::map<talvo_uint16, std::vector<PushedParamData>> PushedParamSet;

    /// Pieces of every parameter set, by set number (from 1).
    typedef std::map<talvo_uint64, PushedParamSet> PushedParamCache;

    /// Leaves every parameter of the set with one piece, its pieces joined in push order. A
    /// parameter without pieces, pieces of different types, a fixed-length type in several
    /// pieces or a total past 4 GiB raise the engine's pushed-data errors. A piece without bytes
    /// adds nothing, whatever length it reports.
    void FinalizePushedParamSet(PushedParamSet& io_pieces);
}
}
