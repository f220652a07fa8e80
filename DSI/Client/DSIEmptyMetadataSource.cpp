/*
 * Acts as a catalog source with no rows: Move refuses every step, and since no position is kept,
 * CloseCursor has nothing to release.
 */
#include "DSI/Client/DSIEmptyMetadataSource.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
DSIEmptyMetadataSource::DSIEmptyMetadataSource(const std::map<DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions) :
    DSIMetadataSource(in_restrictions)
{
}

DSIEmptyMetadataSource::~DSIEmptyMetadataSource()
{
}

void DSIEmptyMetadataSource::CloseCursor()
{
}

bool DSIEmptyMetadataSource::GetMetadata(
    DSIOutputMetadataColumnTag /* in_columnTag */,
    SqlData* io_data,
    talvo_int64 /* in_offset */,
    talvo_int64 /* in_maxSize */)
{
    TALVO_ASSERT(io_data);
    // Set even though no row is ever current, so a caller that asks anyway finds NULL and not an
    // old value.
    io_data->SetNull(true);
    return false;
}

bool DSIEmptyMetadataSource::Move(DSIDirection /* in_direction */, talvo_int64 /* in_offset */)
{
    return false;
}
}
}
