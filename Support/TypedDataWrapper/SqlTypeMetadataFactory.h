#pragma once
// Makes SQL type descriptions with the standard defaults of each type.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/TDWType.h"

namespace Talvo
{
namespace Support
{
    class IConversionFlagsSource;
    class SqlDataTypeUtilities;
    class SqlTypeMetadata;

    /// Creates SqlTypeMetadata for an SQL type code and re-applies defaults when a type changes.
    /// A data store adds its own types through the virtual hooks; the base hooks decline.
    class SqlTypeMetadataFactory
    {
    public:
        /// Uses the process-wide type utilities.
        SqlTypeMetadataFactory(EncodingType in_sqlCharEncoding, EncodingType in_sqlWCharEncoding);

        /// Uses in_utilities (not owned; null means the process-wide instance).
        SqlTypeMetadataFactory(
            SqlDataTypeUtilities* in_utilities,
            EncodingType in_sqlCharEncoding,
            EncodingType in_sqlWCharEncoding);

        virtual ~SqlTypeMetadataFactory();

        /// A data store's own description of in_sqlType, or null to use the standard one.
        virtual AutoPtr<SqlTypeMetadata> CreateNewCustomSqlTypeMetadata(
            talvo_int16 in_sqlType,
            bool in_isUnsigned,
            TDWBufferOwnership in_ownership);

        /// Fills a data store's own defaults; true when it handled in_sqlType.
        virtual bool SetCustomTypeDefaults(talvo_int16 in_sqlType, SqlTypeMetadata& io_metadata);

        /// Applies a sign change to a data store's own type; true when it handled it.
        virtual bool SetCustomTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned);

        /// Whether a type whose sign nobody states is unsigned: only TINYINT is.
        virtual bool GetStandardSignednessDefaults(talvo_int16 in_sqlType);

        /// A new description of in_sqlType with its defaults; throws SupportException
        /// (QV_ERR_INVALID_SQL_TYPE) for a code without standard defaults.
        AutoPtr<SqlTypeMetadata> CreateNewSqlTypeMetadata(
            talvo_int16 in_sqlType,
            bool in_isUnsigned = false,
            TDWBufferOwnership in_ownership = TDW_BUFFER_OWNED);

        /// Re-applies the defaults of in_sqlType to io_metadata, keeping what the type allows
        /// (used when a descriptor changes the type).
        void SetTypeDefaults(talvo_int16 in_sqlType, SqlTypeMetadata& io_metadata);

        /// Changes the sign of io_metadata; nothing when it already has that sign.
        void SetTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned);

        EncodingType GetSqlCharEncoding() const { return m_sqlCharEncoding; }
        void SetSqlCharEncoding(EncodingType in_encoding) { m_sqlCharEncoding = in_encoding; }
        EncodingType GetSqlWCharEncoding() const { return m_sqlWCharEncoding; }
        void SetSqlWCharEncoding(EncodingType in_encoding) { m_sqlWCharEncoding = in_encoding; }

        /// Stores the owner of the conversion switches (not owned).
        void AssociateConversionFlagsSource(IConversionFlagsSource& in_source) { m_conversionFlagsSource = &in_source; }

        /// Null until a source is associated.
        IConversionFlagsSource* GetConversionFlagsSource() const { return m_conversionFlagsSource; }

        /// The utilities given at construction or set later, else the process-wide instance.
        SqlDataTypeUtilities& GetSqlDataTypeUtilities() const;

        /// Whether utilities of its own were given (otherwise the process-wide ones serve).
        bool HasSqlDataTypeUtilities() const { return nullptr != m_utilities; }

        /// Uses in_utilities (not owned; null means the process-wide instance).
        void SetSqlDataTypeUtilities(SqlDataTypeUtilities* in_utilities) { m_utilities = in_utilities; }

    protected:
        /// Resets io_metadata to the standard defaults of in_sqlType.
        void SetupStandardMetadata(
            SqlTypeMetadata& io_metadata,
            talvo_int16 in_sqlType,
            bool in_isUnsigned,
            TDWBufferOwnership in_ownership);

        /// Standard defaults, keeping the length, precision or scale where the type allows.
        void SetStandardTypeDefaults(talvo_int16 in_sqlType, SqlTypeMetadata& io_metadata);

        /// Stores the sign and switches the identifier, local name and sizes of integer types.
        void SetStandardTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned);

    private:
        SqlTypeMetadataFactory(const SqlTypeMetadataFactory&) = delete;
        SqlTypeMetadataFactory& operator=(const SqlTypeMetadataFactory&) = delete;

        SqlDataTypeUtilities* m_utilities;
        EncodingType m_sqlCharEncoding;
        EncodingType m_sqlWCharEncoding;
        IConversionFlagsSource* m_conversionFlagsSource;
    };

    /// The process-wide factory, filled at driver start-up.
    typedef SingletonWrapperT<SqlTypeMetadataFactory> SqlTypeMetadataFactorySingleton;
}
}
