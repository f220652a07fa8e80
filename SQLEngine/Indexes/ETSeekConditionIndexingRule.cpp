// Which conversions an index seek allows is the algebra side's rule, the same the index matching
// applies; the execution tree reads it here, where the algebra side's headers may be read.
#include "SQLEngine/ETree/Value/ETSeekConditionDataSource.h"

#include "SQLEngine/Indexes/AEIndexUtilities.h"

namespace Talvo
{
namespace SQLEngine
{
bool ETConvertingSeekConditionDataSource::IsSupportedConversionForIndexing(const Support::SqlTypeMetadata& in_valueType,
                                                                           const Support::SqlTypeMetadata& in_columnType)
{
    return AEIndexUtilities::IsSupportedConversionForIndexing(in_valueType, in_columnType);
}
}
}
