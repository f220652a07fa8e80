#include "Fenro/DataEngine/FenroTypeInfoMetadataSource.h"

#include "Fenro/Utils/FenroSettings.h"
#include "Support/Logging/LogHelpers.h"

#include <sqlext.h>

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVTypeInfoMetadataSource";

    constexpr talvo_int32 SKIP_TYPE = 0;
    constexpr talvo_int32 LAST_ROW_OF_TYPE = 1;
    constexpr talvo_int32 MORE_ROWS_OF_TYPE = 2;

    /// The row under the server's name.
    talvo_int32 Named(SQLEngine::SqlTypeInfo& io_info, const wchar_t* in_name)
    {
        io_info.m_typeName = Support::talvo_wstring(in_name);
        io_info.m_localTypeName = io_info.m_typeName;
        io_info.m_nullable = SQL_NULLABLE;
        return LAST_ROW_OF_TYPE;
    }
}

FenroTypeInfoMetadataSource::FenroTypeInfoMetadataSource(
    std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
    Support::ILogger& in_log,
    FenroSettings& in_settings,
    bool in_useODBC3DatetimeTypes) :
    DSIExtTypeInfoMetadataSource(in_restrictions, in_useODBC3DatetimeTypes),
    m_log(in_log),
    m_settings(in_settings),
    m_isVoidRowPending(in_settings.m_isExtendedProtocolServer),
    m_isTimestampNtzRowPending(in_settings.m_isTimestampNtzSupported),
    m_isVarcharRowPending(in_settings.m_hiveTypeLevel > 2)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GVTypeInfoMetadataSource");
}

FenroTypeInfoMetadataSource::~FenroTypeInfoMetadataSource()
{
}

talvo_int32 FenroTypeInfoMetadataSource::PrepareType(SQLEngine::SqlTypeInfo& io_info)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "PrepareType");
    const talvo_int32 level = m_settings.m_hiveTypeLevel;
    const bool unicode = m_settings.m_useUnicodeSqlCharacterTypes;
    switch (io_info.m_dataType)
    {
        case SQL_CHAR:
        case SQL_WCHAR:
            if ((4 != level) || (unicode != (SQL_WCHAR == io_info.m_dataType)))
            {
                return SKIP_TYPE;
            }
            return Named(io_info, L"CHAR");
        case SQL_BIGINT:
            return Named(io_info, L"BIGINT");
        case SQL_BIT:
            return Named(io_info, L"BOOLEAN");
        case SQL_DECIMAL:
            return (level >= 2) ? Named(io_info, L"DECIMAL") : SKIP_TYPE;
        case SQL_DOUBLE:
            return Named(io_info, L"DOUBLE");
        case SQL_INTEGER:
            return Named(io_info, L"INT");
        case SQL_REAL:
            return Named(io_info, L"FLOAT");
        case SQL_SMALLINT:
            return Named(io_info, L"SMALLINT");
        case SQL_TINYINT:
            return Named(io_info, L"TINYINT");
        case SQL_DATE:
        case SQL_TYPE_DATE:
            return (level >= 3) ? Named(io_info, L"DATE") : SKIP_TYPE;
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP:
            if (level < 1)
            {
                return SKIP_TYPE;
            }
            // Spark's timestamps hold microseconds: the size and scale its result columns report.
            io_info.m_columnSize = 26;
            io_info.m_maximumScale = 6;
            if (m_settings.m_isTimestampNtzSupported && m_isTimestampNtzRowPending)
            {
                Named(io_info, L"TIMESTAMP_NTZ");
                m_isTimestampNtzRowPending = false;
                return MORE_ROWS_OF_TYPE;
            }
            return Named(io_info, L"TIMESTAMP");
        case SQL_VARBINARY:
            if (level < 1)
            {
                return SKIP_TYPE;
            }
            io_info.m_columnSize = m_settings.m_binaryColumnLength;
            // Spark's BINARY takes no length: BINARY(n) is a syntax error there.
            io_info.m_createParams = Support::talvo_wstring();
            // Spark reads 0x4142 as a name; X'4142' is its binary literal, which the engine
            // reads too.
            io_info.m_literalPrefix = Support::talvo_wstring(L"X'");
            io_info.m_literalSuffix = Support::talvo_wstring(L"'");
            return Named(io_info, L"BINARY");
        case SQL_VARCHAR:
        case SQL_WVARCHAR:
        {
            if (unicode != (SQL_WVARCHAR == io_info.m_dataType))
            {
                return SKIP_TYPE;
            }
            if (m_isVarcharRowPending)
            {
                Named(io_info, L"VARCHAR");
                io_info.m_columnSize = m_settings.m_defaultStringColumnLength;
                io_info.m_userDataType = 1;
                m_isVarcharRowPending = false;
                return MORE_ROWS_OF_TYPE;
            }
            if (m_isVoidRowPending)
            {
                // Keeps what the previous row of the type left, a VARCHAR row's user type too.
                Named(io_info, L"VOID");
                io_info.m_columnSize = 0;
                io_info.m_createParams = Support::talvo_wstring(L"");
                io_info.m_caseSensitive = false;
                m_isVoidRowPending = false;
                return MORE_ROWS_OF_TYPE;
            }
            Named(io_info, L"STRING");
            io_info.m_userDataType = 0;
            io_info.m_columnSize = m_settings.m_defaultStringColumnLength;
            // STRING takes no length either (VARCHAR requires one).
            io_info.m_createParams = Support::talvo_wstring();
            io_info.m_caseSensitive = true;
            return LAST_ROW_OF_TYPE;
        }
        default:
            return SKIP_TYPE;
    }
}
}
}
