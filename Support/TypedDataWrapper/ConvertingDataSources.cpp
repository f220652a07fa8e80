// Converting data sources: a value of one SQL type read piece by piece as another.

#include "Support/TypedDataWrapper/SqlConverterFactory.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/DataSource.h"

namespace Talvo
{
namespace Support
{
    AutoPtr<DataSource> SqlConverterFactory::CreateConvertingDataSource(
        DataSource& in_source,
        const unsigned long long& in_counter,
        const SqlTypeMetadata& in_sourceMetadata,
        const SqlTypeMetadata& in_targetMetadata,
        SqlDataFactory& in_sqlDataFactory,
        IWarningListener& in_warningListener)
    {
        return CreateGenericConvertingDataSource(
            in_source, in_counter, in_sourceMetadata, in_targetMetadata, in_sqlDataFactory, in_warningListener);
    }

    AutoPtr<DataSource> SqlConverterFactory::CreateGenericConvertingDataSource(
        DataSource&, const unsigned long long&, const SqlTypeMetadata&, const SqlTypeMetadata&, SqlDataFactory&, IWarningListener&)
    {
        // The converting data sources come with the SQL engine's conversions.
        TALVO_ASSERT_MSG(false, "%s", "converting data sources are not available yet");
        return AutoPtr<DataSource>();
    }
}
}
