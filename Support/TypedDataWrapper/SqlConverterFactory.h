#pragma once
// The factory of single-value converters: three builder tables indexed by source and target
// TDWType, offered first to the hooks of a derived factory.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/DataSource.h"
#include "Support/TypedDataWrapper/ICToSqlConverter.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/TDWType.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class IConversionFlagsSource;
    class IWarningListener;
    class SqlCData;
    class SqlCTypeMetadata;
    class SqlData;
    class SqlDataFactory;
    class SqlTypeMetadata;
    class TypeConversionInfo;
    class TypeMetadata;

    /// Builds the converter of one (SQL, C) pair; the flags source may be null.
    typedef AutoPtr<ISqlToCConverter> (*SqlToCConverterBuilder)(
        const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource* in_flagsSource);

    /// Builds the converter of one (C, SQL) pair; the flags source may be null.
    typedef AutoPtr<ICToSqlConverter> (*CToSqlConverterBuilder)(
        const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource* in_flagsSource);

    /// Builds the converter of one (SQL, SQL) pair; the flags source may be null.
    typedef AutoPtr<ISqlToSqlConverter> (*SqlToSqlConverterBuilder)(
        const SqlTypeMetadata& in_sourceMetadata, const SqlTypeMetadata& in_targetMetadata, IConversionFlagsSource* in_flagsSource);

    typedef SqlToCConverterBuilder SqlToCConverterTable[TDW_TYPE_COUNT][TDW_TYPE_COUNT];
    typedef CToSqlConverterBuilder CToSqlConverterTable[TDW_TYPE_COUNT][TDW_TYPE_COUNT];
    typedef SqlToSqlConverterBuilder SqlToSqlConverterTable[TDW_TYPE_COUNT][TDW_TYPE_COUNT];

    /// Store the builders of their table's filled cells and nothing else; they ignore the flags
    /// source and cannot fail.
    void InitializeSqlToCConverterTable(IConversionFlagsSource* in_flagsSource, SqlToCConverterTable& io_table);
    void InitializeCToSqlConverterTable(IConversionFlagsSource* in_flagsSource, CToSqlConverterTable& io_table);
    void InitializeSqlToSqlConverterTable(IConversionFlagsSource* in_flagsSource, SqlToSqlConverterTable& io_table);

    /// One driver-wide instance (flags source: the driver) and one per DSI connection (flags
    /// source: the connection, with the connection's TypeConversionInfo). Neither association is
    /// owned. The tables are filled by the constructor and only read afterwards, so any number of
    /// threads may create converters at once.
    class SqlConverterFactory
    {
    public:
        /// Fills the three tables; no flags source and no type conversion information yet.
        SqlConverterFactory();

        virtual ~SqlConverterFactory();

        /// A data source that delivers the value of in_source converted to in_targetMetadata,
        /// piece by piece. in_counter changes whenever the next retrieval is for another value.
        virtual AutoPtr<DataSource> CreateConvertingDataSource(
            DataSource& in_source,
            const unsigned long long& in_counter,
            const SqlTypeMetadata& in_sourceMetadata,
            const SqlTypeMetadata& in_targetMetadata,
            SqlDataFactory& in_sqlDataFactory,
            IWarningListener& in_warningListener);

        /// Hooks for a derived factory's own types: whether a driver-defined C type converts.
        virtual bool CanConvertCustomCTypeToSql(talvo_int16 in_cType, TDWType in_sqlType);
        virtual bool CanConvertSqlToCustomCType(TDWType in_sqlType, talvo_int16 in_cType);

        /// Hooks offered every request before the tables; an empty result lets the table decide.
        virtual AutoPtr<ISqlToCConverter> CreateNewCustomSqlToCConverter(
            const SqlData& in_source, const SqlCData& in_target, IWarningListener* in_warningListener);
        virtual AutoPtr<ICToSqlConverter> CreateNewCustomCToSqlConverter(
            const SqlCData& in_source, const SqlData& in_target, IWarningListener* in_warningListener);
        virtual AutoPtr<ISqlToSqlConverter> CreateNewCustomSqlToSqlConverter(
            const SqlData& in_source, const SqlData& in_target, IWarningListener* in_warningListener);

        /// Stores the source of the conversion switches that every builder receives.
        void AssociateConversionFlagsSource(IConversionFlagsSource& in_source) { m_conversionFlagsSource = &in_source; }

        /// Stores the type information used for SQL_C_DEFAULT and type names.
        void AssociateTypeConversionInfo(TypeConversionInfo& in_info) { m_typeConversionInfo = &in_info; }

        /// Null until a source is associated.
        IConversionFlagsSource* GetConversionFlagsSource() const { return m_conversionFlagsSource; }

        /// Null until information is associated.
        TypeConversionInfo* GetTypeConversionInfo() const { return m_typeConversionInfo; }

        /// A new converter for one SQL value into one application buffer. in_warningListener
        /// must be given. SQL_C_DEFAULT resolves to the source type's default C type; the builder
        /// still sees the target metadata unchanged. An unsupported pair throws
        /// InvalidTypeConversionException (HY000, "DataConvAlgorithmNotSupported").
        AutoPtr<ISqlToCConverter> CreateNewSqlToCConverter(
            const SqlData& in_source, const SqlCData& in_target, IWarningListener* in_warningListener);

        /// The same for a parameter value; SQL_C_DEFAULT is resolved from the target SQL type.
        AutoPtr<ICToSqlConverter> CreateNewCToSqlConverter(
            const SqlCData& in_source, const SqlData& in_target, IWarningListener* in_warningListener);

        /// The same between two SQL types (no default to resolve).
        AutoPtr<ISqlToSqlConverter> CreateNewSqlToSqlConverter(
            const SqlData& in_source, const SqlData& in_target, IWarningListener* in_warningListener);

        /// The converting data source without the pass-through choice.
        AutoPtr<DataSource> CreateGenericConvertingDataSource(
            DataSource& in_source,
            const unsigned long long& in_counter,
            const SqlTypeMetadata& in_sourceMetadata,
            const SqlTypeMetadata& in_targetMetadata,
            SqlDataFactory& in_sqlDataFactory,
            IWarningListener& in_warningListener);

        /// Throws InvalidTypeConversionException naming both types, source first.
        [[noreturn]] void ThrowUnsupportedConversionException(
            const TypeMetadata& in_sourceType, const TypeMetadata& in_targetType) const;

        /// The filled cells; read-only to everyone but the constructor.
        SqlToCConverterBuilder GetSqlToCBuilder(TDWType in_source, TDWType in_target) const { return m_sqlToCTable[in_source][in_target]; }
        CToSqlConverterBuilder GetCToSqlBuilder(TDWType in_source, TDWType in_target) const { return m_cToSqlTable[in_source][in_target]; }
        SqlToSqlConverterBuilder GetSqlToSqlBuilder(TDWType in_source, TDWType in_target) const { return m_sqlToSqlTable[in_source][in_target]; }

        SqlConverterFactory(const SqlConverterFactory&) = delete;
        SqlConverterFactory& operator=(const SqlConverterFactory&) = delete;

    private:
        const TypeConversionInfo& GetTypeInfo() const;

        SqlToCConverterTable m_sqlToCTable;
        SqlToSqlConverterTable m_sqlToSqlTable;
        CToSqlConverterTable m_cToSqlTable;
        TypeConversionInfo* m_typeConversionInfo;
        IConversionFlagsSource* m_conversionFlagsSource;
    };

    /// The driver-wide instance, filled by driver start-up.
    typedef SingletonWrapperT<SqlConverterFactory> SqlConverterFactorySingleton;
}
}
