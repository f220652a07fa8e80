#pragma once
// Base of a data-engine table's opened index. The implementation keeps the bookmark of the
// table row it is positioned on as it moves.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtIndex
    {
    public:
        virtual ~DSIExtIndex() = default;

        DSIExtIndex(const DSIExtIndex&) = delete;
        DSIExtIndex& operator=(const DSIExtIndex&) = delete;

        /// The bookmark of the current row's table row; invalid operation while on no row.
        const talvo_uint8* GetTableBookmark() const;

    protected:
        DSIExtIndex() = default;

        /// Null while the index is on no row.
        const talvo_uint8* m_tableBookmark = nullptr;
    };
}
}
