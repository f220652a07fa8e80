#pragma once
// The rows an index search or a row cache selected, given to a table as bookmarks.

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtBookmarkSource
    {
    public:
        virtual ~DSIExtBookmarkSource() {}

        virtual bool IsInBookmarkComparatorOrder() const = 0;

        /// Moves to the next bookmark; false when none is left.
        virtual bool MoveNext() = 0;

        virtual bool MustRespectOrder() const = 0;

        /// Restarts the sequence; true when it may differ from the previous one.
        virtual bool Reset() = 0;

        /// The current bookmark; without one, the invalid-operation error.
        const talvo_uint8* GetBookmark() const
        {
            if (nullptr == m_bookmark)
            {
                SE_THROW_INVALID_OPR("GetBookmark");
            }
            return m_bookmark;
        }

    protected:
        const talvo_uint8* m_bookmark = nullptr;
    };
}
}
