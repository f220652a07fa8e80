#include "SQLEngine/Metadata/DSIExtMetadataSupport.h"

#include "DSI/Core/IConnection.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"

#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <limits>
#include <string>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    const talvo_int32 NO_TOTAL = -4;
    const talvo_uint64 MAX_INT32 = static_cast<talvo_uint64>(std::numeric_limits<talvo_int32>::max());

    /// A size that fits a signed 32-bit cell, else -4.
    talvo_int32 SizeOrNoTotal(talvo_uint64 in_size)
    {
        return (in_size <= MAX_INT32) ? static_cast<talvo_int32>(in_size) : NO_TOTAL;
    }

    /// Bytes per code point of the application's C character data for in_type: 4 outside ODBC,
    /// 0 when the encoding is unknown.
    talvo_uint8 MaxSqlCCodepointSize(DSI::IConnection& in_connection, const Support::SqlTypeMetadata& in_type)
    {
        DSI::IConnection::DataAccessApiContext& context = in_connection.GetDataAccessApiContext();
        if (0 != context.GetApiCode())
        {
            return 4;
        }
        const DSI::IConnection::OdbcContext& odbc = static_cast<const DSI::IConnection::OdbcContext&>(context);
        const Support::EncodingType encoding =
            in_type.IsWideCharacterType() ? odbc.GetSqlCWCharEncoding() : odbc.GetSqlCCharEncoding();
        return (Support::ENC_INVALID == encoding) ? 0 : Support::EncodingInfo::GetMaxBytesInCodePoint(encoding);
    }
}

Support::talvo_wstring DSIExtGetRestriction(
    const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
    DSI::DSIOutputMetadataColumnTag in_tag)
{
    const auto found = in_restrictions.find(in_tag);
    return (in_restrictions.end() == found) ? Support::talvo_wstring() : found->second;
}

bool DSIExtOutputColumnSize(const Support::SqlTypeMetadata& in_type, Support::SqlData* io_data)
{
    if (in_type.IsApproximateNumericType() && (2 == in_type.GetNumPrecRadix()))
    {
        return DSIExtOutputInt32(in_type.GetPrecision(), io_data);
    }
    return DSIExtOutputInt32(in_type.HasDefinedLength() ? SizeOrNoTotal(in_type.GetColumnSize()) : NO_TOTAL, io_data);
}

bool DSIExtOutputBufferLength(DSI::IConnection& in_connection, const Support::SqlTypeMetadata& in_type,
                              Support::SqlData* io_data)
{
    if (!in_type.HasDefinedLength())
    {
        return DSIExtOutputInt32(NO_TOTAL, io_data);
    }
    if (in_type.IsAnyCharacterType())
    {
        const talvo_uint64 characters = in_type.GetLength();
        const talvo_uint64 perCharacter = MaxSqlCCodepointSize(in_connection, in_type);
        // The product must fit without overflowing.
        if ((0 == perCharacter) || (characters > (MAX_INT32 / perCharacter)))
        {
            return DSIExtOutputInt32(NO_TOTAL, io_data);
        }
        return DSIExtOutputInt32(static_cast<talvo_int32>(characters * perCharacter), io_data);
    }
    return DSIExtOutputInt32(SizeOrNoTotal(in_type.GetOctetLength()), io_data);
}

bool DSIExtOutputCharOctetLength(const Support::SqlTypeMetadata& in_type, Support::SqlData* io_data)
{
    if (in_type.IsCharacterOrBinaryType())
    {
        return DSIExtOutputInt32(SizeOrNoTotal(in_type.GetOctetLength()), io_data);
    }
    return DSIExtOutputNull(io_data);
}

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
