#pragma once
// The rows an index seek wants: one key segment per leading index column, and optionally a
// condition on the index column after them. The seek-condition generators refresh it before
// every seek.

#include "SQLEngine/DSIExt/DSIExtColumnCondition.h"
#include "SQLEngine/DSIExt/DSIExtKeyBuffer.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class IUseableIndexMetadata;

    class DSIExtSeekCondition
    {
    public:
        /// in_segmentCount NULL segments and an optional last column condition (owned). The
        /// invalid-argument error refuses a seek the index cannot take: nothing to seek, more
        /// keys than index columns, a partial key on a full-key index, or a condition type the
        /// index does not accept on that column.
        DSIExtSeekCondition(const IUseableIndexMetadata& in_index, talvo_uint16 in_segmentCount,
                            Support::AutoPtr<DSIExtColumnCondition> in_lastColumnCondition);

        DSIExtSeekCondition(const DSIExtSeekCondition&) = delete;
        DSIExtSeekCondition& operator=(const DSIExtSeekCondition&) = delete;

        const IUseableIndexMetadata& GetIndex() const { return m_index; }

        /// Sets the key value at in_position (invalid operation past the count). in_copy asks
        /// for an owned copy; an owning buffer stays owning.
        void SetSegment(talvo_uint16 in_position, const DSIExtKeySegment& in_value, bool in_copy);

        const std::vector<DSIExtKeySegment>& GetSegments() const { return m_segments; }

        bool HasLastColumnCondition() const { return !m_lastColumnCondition.IsNull(); }

        /// Invalid operation while none is held.
        DSIExtColumnCondition& GetLastColumnCondition();
        const DSIExtColumnCondition& GetLastColumnCondition() const;
        Support::AutoPtr<DSIExtColumnCondition> TakeLastColumnCondition();

        /// Only while none is held (invalid operation); a null one is an invalid argument.
        void SetLastColumnCondition(Support::AutoPtr<DSIExtColumnCondition> in_condition);

    private:
        const IUseableIndexMetadata& m_index;
        std::vector<DSIExtKeySegment> m_segments;
        Support::AutoPtr<DSIExtColumnCondition> m_lastColumnCondition;
        /// An empty slot until its segment is first set.
        std::vector<Support::AutoPtr<DSIExtKeyBuffer>> m_keyBuffers;
    };
}
}
