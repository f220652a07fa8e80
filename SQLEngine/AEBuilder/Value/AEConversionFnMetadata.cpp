// The result types of CAST, CONVERT, EXTRACT, TIMESTAMPADD, TIMESTAMPDIFF and the one-argument
// CURRENT_TIME and CURRENT_TIMESTAMP. Until they are built, each is refused as unknown.

#include "SQLEngine/AEBuilder/Value/AEScalarFnMetadataFactory.h"
#include "SQLEngine/AEBuilder/Value/AEScalarFnMetadataUtils.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
bool ValidateIntervalType(const Support::talvo_wstring& in_keyword)
{
    // Unicode case folding, the same under every process locale.
    for (const Support::talvo_wstring& keyword :
         {SE_SCALAR_INTERVAL_FRACTION(), SE_SCALAR_INTERVAL_SECOND(), SE_SCALAR_INTERVAL_MINUTE(),
          SE_SCALAR_INTERVAL_HOUR(), SE_SCALAR_INTERVAL_DAY(), SE_SCALAR_INTERVAL_WEEK(), SE_SCALAR_INTERVAL_MONTH(),
          SE_SCALAR_INTERVAL_QUARTER(), SE_SCALAR_INTERVAL_YEAR()})
    {
        if (keyword.IsEqual(in_keyword, Support::CaseInsensitiveBehaviour::CI_DEFAULT))
        {
            return true;
        }
    }
    return false;
}

#define AE_UNBUILT_SCALAR_FN(handler, name)                                                                      \
    void AEScalarFnMetadataFactory::MakeNewMetadata##handler(AEValueList*, Support::AutoPtr<Support::SqlTypeMetadata>&, \
                                                             Support::AutoPtr<DSI::DSIColumnMetadata>&,                 \
                                                             std::vector<Support::SqlTypeMetadata*>&)                   \
    {                                                                                                             \
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SCALAR_FN_NAME), {Support::talvo_wstring(name)})); \
    }

AE_UNBUILT_SCALAR_FN(Cast, "CAST")
AE_UNBUILT_SCALAR_FN(Convert, "CONVERT")
AE_UNBUILT_SCALAR_FN(Extract, "EXTRACT")
AE_UNBUILT_SCALAR_FN(TimestampAdd, "TIMESTAMPADD")
AE_UNBUILT_SCALAR_FN(TimestampDiff, "TIMESTAMPDIFF")
AE_UNBUILT_SCALAR_FN(CurrentTime1, "CURRENT_TIME")
AE_UNBUILT_SCALAR_FN(CurrentTimestamp1, "CURRENT_TIMESTAMP")
}
}
