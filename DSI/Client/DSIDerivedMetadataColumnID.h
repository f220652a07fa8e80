#pragma once
// Where the values of a catalog result column come from.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    enum DSIDerivedMetadataColumnID : talvo_int32
    {
        /// Read from the metadata source under the column's tag.
        DSI_DERIVED_NONE = 200,
        /// NULL in every row; the source is never asked.
        DSI_DERIVED_NULL = 201
    };
}
}
