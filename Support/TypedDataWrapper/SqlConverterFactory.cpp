/*
 * Picks the function that builds a converter between two data types. The constructor fills three
 * tables of builder functions, one for each direction, indexed by source type and then target
 * type. Each Create method first asks its virtual custom hook, then reads the types from the
 * metadata of both sides and calls the table entry with that metadata and the conversion flags
 * source. An empty entry ends in ThrowUnsupportedConversionException.
 */
#include "Support/TypedDataWrapper/SqlConverterFactory.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/DataSource.h"
#include "Support/TypedDataWrapper/ICToSqlConverter.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <cstring>
#include <vector>

namespace Talvo
{
namespace Support
{
    SqlConverterFactory::SqlConverterFactory() :
        m_typeConversionInfo(nullptr),
        m_conversionFlagsSource(nullptr)
    {
        // Cleared before filling, so a pair that the initialisers leave out reads as null, which
        // the Create methods take to mean unsupported.
        std::memset(m_sqlToCTable, 0, sizeof(m_sqlToCTable));
        std::memset(m_sqlToSqlTable, 0, sizeof(m_sqlToSqlTable));
        std::memset(m_cToSqlTable, 0, sizeof(m_cToSqlTable));
        InitializeSqlToCConverterTable(nullptr, m_sqlToCTable);
        InitializeSqlToSqlConverterTable(m_conversionFlagsSource, m_sqlToSqlTable);
        InitializeCToSqlConverterTable(m_conversionFlagsSource, m_cToSqlTable);
    }

    SqlConverterFactory::~SqlConverterFactory()
    {
    }

    // The Create methods of this class do not consult the two CanConvert queries, so overriding
    // one does not by itself add a conversion; the matching CreateNewCustom hook has to supply the
    // converter.
    bool SqlConverterFactory::CanConvertCustomCTypeToSql(talvo_int16, TDWType)
    {
        return false;
    }

    bool SqlConverterFactory::CanConvertSqlToCustomCType(TDWType, talvo_int16)
    {
        return false;
    }

    // A null result means declined, and the caller goes on to the tables. The same holds for the
    // other two hooks.
    AutoPtr<ISqlToCConverter> SqlConverterFactory::CreateNewCustomSqlToCConverter(const SqlData&, const SqlCData&, IWarningListener*)
    {
        return AutoPtr<ISqlToCConverter>();
    }

    AutoPtr<ICToSqlConverter> SqlConverterFactory::CreateNewCustomCToSqlConverter(const SqlCData&, const SqlData&, IWarningListener*)
    {
        return AutoPtr<ICToSqlConverter>();
    }

    AutoPtr<ISqlToSqlConverter> SqlConverterFactory::CreateNewCustomSqlToSqlConverter(const SqlData&, const SqlData&, IWarningListener*)
    {
        return AutoPtr<ISqlToSqlConverter>();
    }

    const TypeConversionInfo& SqlConverterFactory::GetTypeInfo() const
    {
        return (nullptr != m_typeConversionInfo) ? *m_typeConversionInfo : GetDefaultTypeConversionInfo();
    }

    AutoPtr<ISqlToCConverter> SqlConverterFactory::CreateNewSqlToCConverter(
        const SqlData& in_source, const SqlCData& in_target, IWarningListener* in_warningListener)
    {
        TALVO_ASSERT(in_warningListener);
        // Asked before the metadata is read, so a subclass can replace standard conversions as
        // well as add new ones. The listener goes no further than this hook, as the builders below
        // do not take it.
        AutoPtr<ISqlToCConverter> custom = CreateNewCustomSqlToCConverter(in_source, in_target, in_warningListener);
        if (!custom.IsNull())
        {
            return custom;
        }
        const SqlTypeMetadata* sourceMeta = in_source.GetMetadata();
        const SqlCTypeMetadata* targetMeta = in_target.GetMetadata();
        TALVO_ASSERT(sourceMeta);
        TALVO_ASSERT(targetMeta);

        const TDWType sourceType = sourceMeta->GetTDWType();
        TDWType targetType = targetMeta->GetTDWType();
        if (TDW_C_DEFAULT == targetType)
        {
            // SQL_C_DEFAULT names no concrete type, so the target is derived from the SQL type of
            // the source before the table is indexed.
            targetType = TypeConversionInfo::GetCDefaultType(sourceType);
        }
        // Both types index the table directly, so they must lie within its bounds.
        const SqlToCConverterBuilder builder = m_sqlToCTable[sourceType][targetType];
        if (nullptr == builder)
        {
            // Receives the metadata as bound, so for SQL_C_DEFAULT the error describes the default
            // type, not the one resolved above.
            ThrowUnsupportedConversionException(*sourceMeta, *targetMeta);
        }
        return builder(*sourceMeta, *targetMeta, m_conversionFlagsSource);
    }

    AutoPtr<ICToSqlConverter> SqlConverterFactory::CreateNewCToSqlConverter(
        const SqlCData& in_source, const SqlData& in_target, IWarningListener* in_warningListener)
    {
        TALVO_ASSERT(in_warningListener);
        AutoPtr<ICToSqlConverter> custom = CreateNewCustomCToSqlConverter(in_source, in_target, in_warningListener);
        if (!custom.IsNull())
        {
            return custom;
        }
        const SqlCTypeMetadata* sourceMeta = in_source.GetMetadata();
        const SqlTypeMetadata* targetMeta = in_target.GetMetadata();
        TALVO_ASSERT(sourceMeta);
        TALVO_ASSERT(targetMeta);

        TDWType sourceType = sourceMeta->GetTDWType();
        const TDWType targetType = targetMeta->GetTDWType();
        if (TDW_C_DEFAULT == sourceType)
        {
            // Here the C side is the source, so the default follows from the SQL type of the
            // target.
            sourceType = TypeConversionInfo::GetCDefaultType(targetType);
        }
        const CToSqlConverterBuilder builder = m_cToSqlTable[sourceType][targetType];
        if (nullptr == builder)
        {
            ThrowUnsupportedConversionException(*sourceMeta, *targetMeta);
        }
        return builder(*sourceMeta, *targetMeta, m_conversionFlagsSource);
    }

    AutoPtr<ISqlToSqlConverter> SqlConverterFactory::CreateNewSqlToSqlConverter(
        const SqlData& in_source, const SqlData& in_target, IWarningListener* in_warningListener)
    {
        TALVO_ASSERT(in_warningListener);
        AutoPtr<ISqlToSqlConverter> custom = CreateNewCustomSqlToSqlConverter(in_source, in_target, in_warningListener);
        if (!custom.IsNull())
        {
            return custom;
        }
        const SqlTypeMetadata* sourceMeta = in_source.GetMetadata();
        const SqlTypeMetadata* targetMeta = in_target.GetMetadata();
        TALVO_ASSERT(sourceMeta);
        TALVO_ASSERT(targetMeta);

        // Both sides are SQL types, so there is no default to resolve first.
        const SqlToSqlConverterBuilder builder = m_sqlToSqlTable[sourceMeta->GetTDWType()][targetMeta->GetTDWType()];
        if (nullptr == builder)
        {
            ThrowUnsupportedConversionException(*sourceMeta, *targetMeta);
        }
        return builder(*sourceMeta, *targetMeta, m_conversionFlagsSource);
    }

    void SqlConverterFactory::ThrowUnsupportedConversionException(const TypeMetadata& in_sourceType, const TypeMetadata& in_targetType) const
    {
        const TypeConversionInfo& info = GetTypeInfo();
        std::vector<LocalizableString> params;
        // Source first, then target: the parameters reach the message by position.
        params.emplace_back(info.GetNameStringForTypeMetadata(&in_sourceType));
        params.emplace_back(info.GetNameStringForTypeMetadata(&in_targetType));
        TALVO_THROW(InvalidTypeConversionException(SupportError(QV_ERR_DATA_CONV_ALG_NOT_SUPPORTED), params));
    }
}
}
