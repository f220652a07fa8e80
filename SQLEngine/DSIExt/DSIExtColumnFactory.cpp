/*
 * Builds the column object for one column definition. CreateColumn first offers the definition to
 * CreateCustomColumn; if that returns null, it looks up the SQL type for the type name, fills the
 * naming metadata, creates type metadata and lets ApplyTypeParameters shape it. The two metadata
 * objects are then handed to a new result set column. Apart from the engine pointer the factory
 * keeps no state, so one call does not affect the next.
 */
#include "SQLEngine/DSIExt/DSIExtColumnFactory.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IStatement.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;
using Support::NumberConverter;
using Support::talvo_wstring;

namespace
{
    bool TakesFractionalSeconds(talvo_int16 in_sqlType)
    {
        // These are the interval types that end in seconds; only they accept a second parameter.
        return (SQL_INTERVAL_SECOND == in_sqlType) || (SQL_INTERVAL_DAY_TO_SECOND == in_sqlType) ||
            (SQL_INTERVAL_HOUR_TO_SECOND == in_sqlType) || (SQL_INTERVAL_MINUTE_TO_SECOND == in_sqlType);
    }

    bool IsTimeOrTimestamp(talvo_int16 in_sqlType)
    {
        // ODBC 2.x and 3.x use different codes for time and timestamp, so both sets are tested.
        return (SQL_TIME == in_sqlType) || (SQL_TIMESTAMP == in_sqlType) || (SQL_TYPE_TIME == in_sqlType) ||
            (SQL_TYPE_TIMESTAMP == in_sqlType);
    }

    // Applies the parameters written after the type name; false when the type does not take
    // that many.
    bool ApplyTypeParameters(Support::SqlTypeMetadata& io_metadata, const std::vector<talvo_wstring>& in_parameters)
    {
        // Every false return comes before the first setter, so a refused parameter list leaves
        // io_metadata unchanged. A malformed number raises an error instead, possibly after one
        // value has been set.
        const size_t count = in_parameters.size();
        if (0 == count)
        {
            // A bare type name is valid for every type and keeps the values the metadata was
            // created with.
            return true;
        }
        // From here on the count is 1 or 2, which the branches below rely on.
        if (2 < count)
        {
            return false;
        }
        const talvo_int16 sqlType = io_metadata.GetSqlType();
        if (io_metadata.IsCharacterOrBinaryType())
        {
            if (1 != count)
            {
                return false;
            }
            // CHAR(20) sets the length to 20; CHAR(20, 2) has already been refused.
            io_metadata.SetLength(NumberConverter::ConvertWStringToUInt64(in_parameters[0], true));
            return true;
        }
        if (io_metadata.IsIntervalType())
        {
            if ((2 == count) && !TakesFractionalSeconds(sqlType))
            {
                return false;
            }
            // For a day-to-second interval, parameters 3 and 6 give interval precision 3 and
            // precision 6. A year interval takes the 3 alone and refuses the pair.
            io_metadata.SetIntervalPrecision(NumberConverter::ConvertWStringToInt32(in_parameters[0], true));
            if (2 == count)
            {
                io_metadata.SetPrecision(NumberConverter::ConvertWStringToInt16(in_parameters[1], true));
            }
            return true;
        }
        if (IsTimeOrTimestamp(sqlType))
        {
            if (1 != count)
            {
                return false;
            }
            // The single number is the precision, so TIMESTAMP(3) sets it to 3.
            io_metadata.SetPrecision(NumberConverter::ConvertWStringToInt16(in_parameters[0], true));
            return true;
        }
        if ((SQL_NUMERIC == sqlType) || (SQL_DECIMAL == sqlType))
        {
            // DECIMAL(10, 2) sets scale 2 and precision 10; DECIMAL(10) leaves the scale as it was
            // created.
            if (2 == count)
            {
                io_metadata.SetScale(NumberConverter::ConvertWStringToInt16(in_parameters[1], true));
            }
            io_metadata.SetPrecision(NumberConverter::ConvertWStringToInt16(in_parameters[0], true));
            return true;
        }
        // Types such as INTEGER end here: INTEGER(5) is refused, while plain INTEGER returned true
        // at the top.
        return false;
    }
}

DSIExtColumnFactory::DSIExtColumnFactory(DSIExtSqlDataEngine* in_dataEngine) : m_dataEngine(in_dataEngine)
{
    // CreateColumn dereferences this pointer without a further test.
    TALVO_ASSERT(in_dataEngine);
}

AutoPtr<DSI::IColumn> DSIExtColumnFactory::CreateColumn(const talvo_wstring& in_catalogName, const talvo_wstring& in_schemaName,
                                                        const talvo_wstring& in_tableName, const talvo_wstring& in_columnName,
                                                        const talvo_wstring& in_typeName,
                                                        const std::vector<talvo_wstring>& in_typeParameters,
                                                        DSI::DSINullable in_nullable)
{
    // The custom hook runs before the type lookup, so a data store can accept type names that the
    // lookup does not know.
    AutoPtr<DSI::IColumn> custom = CreateCustomColumn(in_catalogName, in_schemaName, in_tableName, in_columnName, in_typeName,
                                                      in_typeParameters, in_nullable);
    if (!custom.IsNull())
    {
        return custom;
    }

    DSIExtDataEngineContext& context = *m_dataEngine->GetContext();
    const talvo_int16 sqlType = context.GetSqlTypeForTypeName(in_typeName);
    // Zero is the lookup's answer for an unknown name.
    if (0 == sqlType)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE_SPECIFIED), {in_typeName}));
    }

    AutoPtr<DSI::DSIColumnMetadata> columnMetadata(new DSI::DSIColumnMetadata());
    columnMetadata->m_catalogName = in_catalogName;
    columnMetadata->m_schemaName = in_schemaName;
    columnMetadata->m_tableName = in_tableName;
    columnMetadata->m_name = in_columnName;
    columnMetadata->m_label = in_columnName;
    // Only a null name marks the column as unnamed; the test does not look at the length.
    columnMetadata->m_unnamed = in_columnName.IsNull();
    columnMetadata->m_nullable = in_nullable;

    AutoPtr<Support::SqlTypeMetadata> metadata =
        context.GetStatement()->GetParentConnection()->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(sqlType, false);
    if (!ApplyTypeParameters(*metadata, in_typeParameters))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_NUM_TYPE_PARAMS), {in_typeName}));
    }
    // Ownership of both objects moves to the column here. Until then the local pointers free them
    // if an error is raised.
    return AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(std::move(metadata), std::move(columnMetadata)));
}

AutoPtr<DSI::IColumn> DSIExtColumnFactory::CreateCustomColumn(const talvo_wstring&, const talvo_wstring&, const talvo_wstring&,
                                                              const talvo_wstring&, const talvo_wstring&,
                                                              const std::vector<talvo_wstring>&, DSI::DSINullable)
{
    return AutoPtr<DSI::IColumn>();
}
}
}
