#pragma once
// Character cells of an index column, through the collator of the column's collation.

#include "SQLEngine/DSIExt/ICellComparator.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"

namespace Talvo
{
namespace DSI
{
    class ICollator;
}
namespace SQLEngine
{
    class ETTrimCharCellComparator : public ICellComparator
    {
    public:
        /// Takes the collator over; a null one raises the invalid-argument error. The encoding
        /// is the collator's already and is not kept.
        ETTrimCharCellComparator(Support::AutoPtr<DSI::ICollator> in_collator, Support::EncodingType in_encoding);

        ~ETTrimCharCellComparator() override;

        /// The collator's comparison, unchanged; trimming padding is the collator's.
        talvo_int32 Compare(const void* in_left, talvo_uint32 in_leftLength, const void* in_right,
                            talvo_uint32 in_rightLength) const override;

    private:
        Support::AutoPtr<DSI::ICollator> m_collator;
    };
}
}
