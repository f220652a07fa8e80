#pragma once
// SQLGetTypeInfo rows: one record per SQL type the engine describes, filled from the standard
// type metadata, which a subclass may skip, rewrite or repeat.

#include "DSI/Client/DSIMetadataSource.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    /// One SQLGetTypeInfo row.
    struct SqlTypeInfo
    {
        talvo_int16 m_dataType = 0;
        talvo_int16 m_userDataType = 0;
        /// NULL when unset.
        Support::talvo_wstring m_typeName;
        Support::talvo_wstring m_localTypeName;
        talvo_int32 m_columnSize = 1;
        Support::talvo_wstring m_literalPrefix;
        Support::talvo_wstring m_literalSuffix;
        Support::talvo_wstring m_createParams;
        talvo_int16 m_nullable = 1;
        talvo_int32 m_numPrecRadix = 0;
        bool m_caseSensitive = false;
        talvo_int16 m_searchable = 3;
        bool m_unsignedAttribute = false;
        bool m_fixedPrecScale = false;
        /// -1: reported as NULL.
        talvo_int16 m_autoUniqueValue = -1;
        talvo_int16 m_minimumScale = 0;
        talvo_int16 m_maximumScale = 0;
        talvo_int16 m_intervalPrecision = 0;
        bool m_bestMatch = true;
    };

    class DSIExtTypeInfoMetadataSource : public DSI::DSIMetadataSource
    {
    public:
        ~DSIExtTypeInfoMetadataSource() override;

        /// Later moves return false.
        void CloseCursor() override;

        bool GetMetadata(
            DSI::DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        /// Only DSI_DIR_NEXT.
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

        /// Resets io_info and fills it for in_sqlType from the standard type metadata; a type
        /// without corrections here raises SEInvalidArgumentException.
        void InitializeSqlType(talvo_int16 in_sqlType, SqlTypeInfo& io_info);

        /// A subclass that lists user data types fills their rows; the base refuses
        /// (InvalidOperationException).
        virtual void InitializeUserDataType(talvo_uint16 in_userDataType, SqlTypeInfo& io_info);

        /// 0: skip the type; 1: emit the row and go on; any other value: emit the row and call
        /// again for the same type at the next Move, with the record as left.
        virtual talvo_int32 PrepareType(SqlTypeInfo& io_info) = 0;

    protected:
        /// in_useODBC3DatetimeTypes chooses 91 to 93 (else 9 to 11) for the date-time types.
        DSIExtTypeInfoMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            bool in_useODBC3DatetimeTypes);

        std::vector<talvo_int16> m_sqlTypes;
        std::vector<talvo_uint16> m_userDataTypes;
        size_t m_sqlTypePosition;
        size_t m_userDataTypePosition;
        SqlTypeInfo m_currentTypeInfo;
        bool m_isStarted;
        bool m_repeatCurrentType;
    };
}
}
