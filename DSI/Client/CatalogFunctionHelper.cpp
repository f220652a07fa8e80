#include "DSI/Client/CatalogFunctionHelper.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIOutputMetadataColumnInfo.h"
#include "DSI/Core/IConnection.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <string>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    // A connection that reports no limit (0) still needs a finite column length.
    constexpr talvo_uint16 UNLIMITED_NAME_LENGTH = 1024;
}

CatalogFunctionHelper::CatalogFunctionHelper(IConnection* in_connection) : m_connection(in_connection)
{
}

CatalogFunctionHelper::~CatalogFunctionHelper()
{
}

talvo_uint16 CatalogFunctionHelper::GetColumnSize(DSIOutputMetadataColumnTag in_tag, DSIMetadataTableID) const
{
    const DSIOutputMetadataColumnInfo* info = GetOutputMetadataColumnInfo(in_tag);
    if (nullptr == info)
    {
        ThrowInvalidColumnTag(in_tag);
    }
    if (info->m_sizeProperty < 0)
    {
        return info->m_fixedSize;
    }

    TALVO_ASSERT(m_connection);
    const talvo_uint16 size =
        m_connection->GetProperty(static_cast<DSIConnPropertyKey>(info->m_sizeProperty))->GetUInt16Value();
    return (0 == size) ? UNLIMITED_NAME_LENGTH : size;
}

SharedPtr<ICollation> CatalogFunctionHelper::GetStringCollation(DSIOutputMetadataColumnTag, DSIMetadataTableID) const
{
    return DSIColumnMetadata::GetDefaultCollation();
}

void CatalogFunctionHelper::ThrowInvalidColumnTag(talvo_int32 in_tag)
{
    TALVO_THROW(DSIException(LocalizableDiagnostic(
        DSI_ERROR, L"InvalidColumnTag", LocalizableStringVecBuilder(1).AddParameter(std::to_string(in_tag)).GetParameters())));
}
}
}
