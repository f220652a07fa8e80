/*
 * Orders character cells by passing their bytes and lengths to the collator that the constructor
 * took over, so text keys follow the collation and not their raw byte values.
 */
#include "SQLEngine/ETree/Tables/ETCharCellComparator.h"

#include "DSI/Client/ICollator.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
ETCharCellComparator::ETCharCellComparator(Support::AutoPtr<DSI::ICollator> in_collator)
    : m_collator(std::move(in_collator))
{
    // Checked once here, because Compare uses the collator without testing it.
    if (m_collator.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

ETCharCellComparator::~ETCharCellComparator() {}

talvo_int32 ETCharCellComparator::Compare(const void* in_left, talvo_uint32 in_leftLength, const void* in_right,
                                          talvo_uint32 in_rightLength) const
{
    TALVO_ASSERT(in_left);
    TALVO_ASSERT(in_right);
    return m_collator->Compare(static_cast<const unsigned char*>(in_left), in_leftLength,
                               static_cast<const unsigned char*>(in_right), in_rightLength);
}
}
}
