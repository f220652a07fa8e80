#include "DSI/Client/DSISqlToCBulkConverterFactory.h"

#include "DSI/Client/DSISqlToCBulkConverterRows.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/ISqlToCBulkConverter.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace Impl
{
namespace
{
    /// Cells of the single-value table that no standard C description reaches (no standard
    /// description carries TDW_C_LONG), so the bulk tables leave them empty.
    bool IsSingleValueOnlyCell(TDWType in_sqlType, TDWType in_cType)
    {
        return (TDW_C_LONG == in_cType) &&
            ((TDW_SQL_CHAR == in_sqlType) || (TDW_SQL_NUMERIC == in_sqlType) || (TDW_SQL_DECIMAL == in_sqlType));
    }
}

    void DefaultSqlToCBulkBuilderFuncGenerator::FillRows(SqlToCBulkBuilderFunc (*io_rows)[TDW_TYPE_COUNT], TDWType in_first, TDWType in_last)
    {
        const SqlToCBulkRowList lists[] = {
            GetCharacterSqlToCBulkRows(), GetOtherSqlToCBulkRows(), GetIntegerSqlToCBulkRows(),
            GetIntervalDayHourSqlToCBulkRows(), GetIntervalMinuteYearSqlToCBulkRows()};
        for (const SqlToCBulkRowList& list : lists)
        {
            for (std::size_t i = 0; i < list.m_count; ++i)
            {
                const SqlToCBulkRow& row = list.m_rows[i];
                if ((in_first <= row.m_source) && (row.m_source <= in_last) && !IsSingleValueOnlyCell(row.m_source, row.m_target))
                {
                    io_rows[row.m_source - in_first][row.m_target] = row.m_builder;
                }
            }
        }
    }
}

    template <typename Generator, TDWType StartSqlType, TDWType EndSqlType>
    DSISqlToCBulkConverterFactoryForSqlRange<Generator, StartSqlType, EndSqlType>::DSISqlToCBulkConverterFactoryForSqlRange(
        IConnection& in_connection) :
        m_connection(&in_connection),
        m_builders()
    {
        Generator::FillRows(m_builders, StartSqlType, EndSqlType);
    }

    template <typename Generator, TDWType StartSqlType, TDWType EndSqlType>
    AutoPtr<ISqlToCBulkConverter> DSISqlToCBulkConverterFactoryForSqlRange<Generator, StartSqlType, EndSqlType>::Create(
        const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IWarningListener&) const
    {
        const talvo_int32 sourceType = in_sqlMetadata.GetTDWType();
        talvo_int32 targetType = in_cMetadata.GetTDWType();
        const bool isDefault = (TDW_C_DEFAULT == targetType);
        if (isDefault)
        {
            targetType = m_connection->GetTypeConversionInfo().GetCDefaultType(static_cast<TDWType>(sourceType));
        }
        TALVO_ASSERT(sourceType >= StartSqlType);
        // Only the cells of real C types are filled; anything else has no converter.
        if ((EndSqlType < sourceType) || (targetType < TDW_C_CHAR) || (TDW_C_CUSTOM < targetType))
        {
            return AutoPtr<ISqlToCBulkConverter>();
        }
        const SqlToCBulkBuilderFunc builder = m_builders[sourceType - StartSqlType][targetType];
        if (nullptr == builder)
        {
            return AutoPtr<ISqlToCBulkConverter>();
        }
        if (isDefault && in_sqlMetadata.IsCharacterOrBinaryType())
        {
            // The row path writes text and bytes by the resolved C type (its encoding), not by
            // the SQL_C_DEFAULT description: so does the routine built here.
            AutoPtr<SqlCTypeMetadata> resolved = m_connection->GetSqlCTypeMetadataFactory().CreateNewSqlCTypeMetadata(
                TypeConversionInfo::GetSqlTypeForTDWType(static_cast<TDWType>(targetType)));
            resolved->SetBufferLength(in_cMetadata.GetBufferLength());
            resolved->SetLength(in_cMetadata.GetLength());
            return builder(*m_connection, in_sqlMetadata, *resolved);
        }
        return builder(*m_connection, in_sqlMetadata, in_cMetadata);
    }

    template <typename Generator>
    DSIMultiPartDefaultSqlToCBulkConverterFactory<Generator>::DSIMultiPartDefaultSqlToCBulkConverterFactory(IConnection& in_connection) :
        m_charToFloat(InitializeDSIDefaultSqlToCBulkConverterFactory_CharToFloat(in_connection)),
        m_doubleToMax(InitializeDSIDefaultSqlToCBulkConverterFactory_DoubleToMax(in_connection))
    {
    }

    template <typename Generator>
    AutoPtr<ISqlToCBulkConverter> DSIMultiPartDefaultSqlToCBulkConverterFactory<Generator>::Create(
        const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IWarningListener& in_warningListener) const
    {
        const ISqlToCBulkConverterFactory& range = (TDW_SQL_FLOAT < in_sqlMetadata.GetTDWType()) ? *m_doubleToMax : *m_charToFloat;
        return range.Create(in_sqlMetadata, in_cMetadata, in_warningListener);
    }

    template class DSISqlToCBulkConverterFactoryForSqlRange<Impl::DefaultSqlToCBulkBuilderFuncGenerator, TDW_SQL_CHAR, TDW_SQL_FLOAT>;
    template class DSISqlToCBulkConverterFactoryForSqlRange<Impl::DefaultSqlToCBulkBuilderFuncGenerator, TDW_SQL_DOUBLE, TDW_SQL_CUSTOM>;
    template class DSIMultiPartDefaultSqlToCBulkConverterFactory<Impl::DefaultSqlToCBulkBuilderFuncGenerator>;

    AutoPtr<ISqlToCBulkConverterFactory> InitializeDSIDefaultSqlToCBulkConverterFactory_CharToFloat(IConnection& in_connection)
    {
        return AutoPtr<ISqlToCBulkConverterFactory>(
            new DSISqlToCBulkConverterFactoryForSqlRange<Impl::DefaultSqlToCBulkBuilderFuncGenerator, TDW_SQL_CHAR, TDW_SQL_FLOAT>(in_connection));
    }

    AutoPtr<ISqlToCBulkConverterFactory> InitializeDSIDefaultSqlToCBulkConverterFactory_DoubleToMax(IConnection& in_connection)
    {
        return AutoPtr<ISqlToCBulkConverterFactory>(
            new DSISqlToCBulkConverterFactoryForSqlRange<Impl::DefaultSqlToCBulkBuilderFuncGenerator, TDW_SQL_DOUBLE, TDW_SQL_CUSTOM>(in_connection));
    }

    ISqlToCBulkConverterFactory* CreateDSIDefaultSqlToCBulkConverterFactory(IConnection& in_connection)
    {
        return new DSIDefaultSqlToCBulkConverterFactory(in_connection);
    }
}
}
