#include "SQLEngine/Metadata/DSIExtMetadataSupport.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
void DSIExtCheckForwardOnly(DSI::DSIDirection in_direction)
{
    if (DSI::DSI_DIR_NEXT != in_direction)
    {
        TALVO_THROW(DSI::DSIException(Support::LocalizableDiagnostic(
            Support::DSI_ERROR, L"ResultSetTraverseDirNotSupported",
            Support::LocalizableStringVecBuilder(1).AddParameter(std::to_string(in_direction)).GetParameters())));
    }
}
}
}
