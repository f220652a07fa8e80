#include "Fenro/DataEngine/FenroCustomBehaviorProvider.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "Fenro/DataEngine/FenroSupportedConversions.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
FenroEmptyProcedure::FenroEmptyProcedure(const talvo_wstring& in_catalogName, const talvo_wstring& in_schemaName,
                                         const talvo_wstring& in_procedureName) :
    DSIExtProcedure(in_catalogName, in_schemaName, in_procedureName)
{
}

FenroEmptyProcedure::~FenroEmptyProcedure()
{
}

void FenroEmptyProcedure::Execute(std::vector<SQLEngine::DSIExtParameterValue>* /*in_arguments*/)
{
}

const std::vector<SQLEngine::DSIExtParameterMetadata*>* FenroEmptyProcedure::GetParameters()
{
    return nullptr;
}

DSI::IResults* FenroEmptyProcedure::DoGetResults()
{
    return nullptr;
}

FenroColumnFactory::FenroColumnFactory(SQLEngine::DSIExtSqlDataEngine* in_dataEngine) :
    DSIExtColumnFactory(in_dataEngine)
{
}

AutoPtr<DSI::IColumn> FenroColumnFactory::CreateColumn(const talvo_wstring& in_catalogName,
                                                       const talvo_wstring& in_schemaName,
                                                       const talvo_wstring& in_tableName,
                                                       const talvo_wstring& in_columnName,
                                                       const talvo_wstring& in_typeName,
                                                       const std::vector<talvo_wstring>& in_typeParameters,
                                                       DSI::DSINullable in_nullable)
{
    AutoPtr<DSI::IColumn> column = DSIExtColumnFactory::CreateColumn(
        in_catalogName, in_schemaName, in_tableName, in_columnName, in_typeName, in_typeParameters, in_nullable);
    AutoPtr<SqlTypeMetadata> type = column->GetMetadata()->Clone();
    AutoPtr<DSI::DSIColumnMetadata> columnMetadata = column->GetColumnMetadata()->Clone();
    column.Attach(nullptr);
    if (in_typeName.IsEqual(talvo_wstring(L"VARCHAR"), false))
    {
        type->SetUserDataType(1);
    }
    FenroHiveResultSetUtilities::RectifyTypeName(*type);
    return AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(std::move(type), std::move(columnMetadata)));
}

namespace
{
    /// The longer of two binary types (LONGVARBINARY before any other), or null when either is
    /// missing or no binary type.
    const SqlTypeMetadata* WiderBinary(const SqlTypeMetadata* in_first, const SqlTypeMetadata* in_second)
    {
        if ((nullptr == in_first) || (nullptr == in_second) || !in_first->IsBinaryType() ||
            !in_second->IsBinaryType())
        {
            return nullptr;
        }
        if ((SQL_LONGVARBINARY == in_first->GetSqlType()) != (SQL_LONGVARBINARY == in_second->GetSqlType()))
        {
            return (SQL_LONGVARBINARY == in_first->GetSqlType()) ? in_first : in_second;
        }
        return (in_first->GetLength() < in_second->GetLength()) ? in_second : in_first;
    }
}

SQLEngine::ICoercionHandler::TypePtr FenroCoercionHandler::CoerceComparisonType(Type in_left, Type in_right)
{
    const SqlTypeMetadata* type = WiderBinary(in_left, in_right);
    return (nullptr == type) ? TypePtr() : type->Clone();
}

SQLEngine::ICoercionHandler::TypePtr FenroCoercionHandler::CoerceInType(
    Type in_left, talvo_thirdparty_zrk::span<const SqlTypeMetadata* const> in_list)
{
    const SqlTypeMetadata* type = in_list.empty() ? nullptr : in_left;
    for (const SqlTypeMetadata* candidate : in_list)
    {
        type = WiderBinary(type, candidate);
    }
    return (nullptr == type) ? TypePtr() : type->Clone();
}

void FenroCustomBehaviorProvider::InitializeCoercionHandler()
{
    m_coercionHandler.Attach(new FenroCoercionHandler());
}

void FenroCustomBehaviorProvider::InitializeColumnFactory(SQLEngine::DSIExtSqlDataEngine* in_dataEngine)
{
    m_columnFactory.Attach(new FenroColumnFactory(in_dataEngine));
}

void FenroCustomBehaviorProvider::InitializeSupportedConversions()
{
    m_supportedConversions.Attach(new FenroSupportedConversions());
}
}
}
