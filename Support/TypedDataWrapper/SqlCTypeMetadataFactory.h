#pragma once
// Makes C type descriptions with the standard defaults of each SQL_C code.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/SingletonWrapperT.h"

namespace Talvo
{
namespace Support
{
    class SqlCDataTypeUtilities;
    class SqlCTypeMetadata;

    /// Creates and resets SqlCTypeMetadata. A data store adds its own C types (codes from 16384
    /// up) through the virtual hooks.
    class SqlCTypeMetadataFactory
    {
    public:
        /// The C CHAR encoding starts as the application's narrow-character encoding.
        SqlCTypeMetadataFactory();
        virtual ~SqlCTypeMetadataFactory();

        /// Whether CreateNewSqlCTypeMetadata hands in_cType to CreateNewCustomSqlCTypeMetadata:
        /// only for codes from 16384 up that the C type utilities support.
        virtual bool ShouldCallCreateNewCustomSqlCTypeMetadata(talvo_int16 in_cType);

        /// Fills a data store's own defaults; true when it handled the type. The base declines.
        virtual bool ResetCustomTypeDefaults(SqlCTypeMetadata* io_metadata);

        /// A data store's own description; the base throws InvalidOperationException.
        virtual AutoPtr<SqlCTypeMetadata> CreateNewCustomSqlCTypeMetadata(talvo_int16 in_cType);

        /// A new description of in_cType with its defaults; throws InvalidArgumentException
        /// (QV_ERR_INVALID_ARG_PARAM) for a code without standard defaults.
        AutoPtr<SqlCTypeMetadata> CreateNewSqlCTypeMetadata(talvo_int16 in_cType);

        /// Clears the type flags and re-applies the defaults of the description's C type.
        void ResetTypeDefaults(SqlCTypeMetadata* io_metadata);

        /// Fills the standard defaults of the description's C type.
        void SetupStandardTypeDefaults(SqlCTypeMetadata& io_metadata);

        EncodingType GetCCharEncoding() const { return m_cCharEncoding; }
        void SetCCharEncoding(EncodingType in_encoding) { m_cCharEncoding = in_encoding; }

        /// The utilities set here, else the process-wide instance.
        SqlCDataTypeUtilities& GetSqlCDataTypeUtilities() const;
        /// Whether utilities of its own were set (otherwise the process-wide ones serve).
        bool HasSqlCDataTypeUtilities() const { return nullptr != m_utilities; }

        /// Uses in_utilities (not owned; null means the process-wide instance).
        void SetSqlCDataTypeUtilities(SqlCDataTypeUtilities* in_utilities) { m_utilities = in_utilities; }

    private:
        SqlCTypeMetadataFactory(const SqlCTypeMetadataFactory&) = delete;
        SqlCTypeMetadataFactory& operator=(const SqlCTypeMetadataFactory&) = delete;

        EncodingType m_cCharEncoding;
        SqlCDataTypeUtilities* m_utilities;
    };

    /// The process-wide factory, filled at driver start-up.
    typedef SingletonWrapperT<SqlCTypeMetadataFactory> SqlCTypeMetadataFactorySingleton;
}
}
