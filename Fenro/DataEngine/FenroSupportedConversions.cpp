#include "Fenro/DataEngine/FenroSupportedConversions.h"

#include <sqlext.h>

namespace Talvo
{
namespace Fenro
{
bool FenroSupportedConversions::IsSupportedConversion(talvo_int16 in_sourceType, talvo_int16 in_targetType) const
{
    if ((SQL_TIMESTAMP != in_sourceType) && (SQL_TYPE_TIMESTAMP != in_sourceType))
    {
        return SQLEngine::DSIExtSupportedConversions::IsSupportedConversion(in_sourceType, in_targetType);
    }
    // CHAR, NUMERIC, DECIMAL, INTEGER, SMALLINT, REAL, DOUBLE, VARCHAR, VARBINARY, BIT, TINYINT,
    // BIGINT, DATE, TIMESTAMP, WCHAR, WVARCHAR.
    constexpr talvo_uint32 TIMESTAMP_TARGETS = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x40 | 0x80 | 0x100 | 0x800 | 0x1000 |
        0x2000 | 0x4000 | 0x8000 | 0x20000 | 0x200000 | 0x800000;
    return 0 != (TIMESTAMP_TARGETS & SqlTypeToBitMask(in_targetType));
}
}
}
