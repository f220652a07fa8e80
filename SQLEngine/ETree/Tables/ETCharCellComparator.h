#pragma once
// Character cells through the collator of the key column's collation.

#include "SQLEngine/DSIExt/ICellComparator.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace DSI
{
    class ICollator;
}
namespace SQLEngine
{
    class ETCharCellComparator : public ICellComparator
    {
    public:
        /// Takes the collator over; a null one raises the invalid-argument error.
        explicit ETCharCellComparator(Support::AutoPtr<DSI::ICollator> in_collator);

        ~ETCharCellComparator() override;

        /// The collator's comparison of the two byte strings; padding is the collator's business.
        talvo_int32 Compare(const void* in_left, talvo_uint32 in_leftLength, const void* in_right,
                            talvo_uint32 in_rightLength) const override;

    private:
        Support::AutoPtr<DSI::ICollator> m_collator;
    };
}
}
