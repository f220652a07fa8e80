#pragma once
// The comparison value of an index seek as raw bytes in the indexed column's type. The value is
// evaluated again only after a relation or parameter it depends on has changed (the listener's
// invalidated flag); a converting source also says whether the value lay outside the column
// type's range or was rounded on the way.

#include "SQLEngine/DSIExt/DSIExtKeySegment.h"
#include "SQLEngine/ETree/ETCacheInvalidationListener.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class ISqlToSqlConverter;
    class IWarningListener;
    class SqlData;
    class SqlTypeMetadata;
}

namespace DSI
{
    class IColumn;
    class IConnection;
}

namespace SQLEngine
{
    /// How the value came into the index column's type.
    enum ETSeekConditionDataConversionStatus : talvo_int32
    {
        /// Exact, or no conversion.
        ET_SEEK_DATA_EXACT = 0,
        /// Below the type's range: there are no seek data.
        ET_SEEK_DATA_BELOW_RANGE = 1,
        /// Above the type's range: there are no seek data.
        ET_SEEK_DATA_ABOVE_RANGE = 2,
        /// Its fraction dropped, rounded down.
        ET_SEEK_DATA_ROUNDED_DOWN = 3,
        /// Its fraction dropped, rounded up.
        ET_SEEK_DATA_ROUNDED_UP = 4
    };

    class ETSeekConditionDataSource : public ETCacheInvalidationListener
    {
    public:
        ~ETSeekConditionDataSource() override;

        /// Evaluates the value again when invalidated; true when it did. out_status is the
        /// conversion status of the data now held. Errors of the value or of its conversion
        /// propagate and leave the source invalidated.
        virtual bool UpdateData(ETSeekConditionDataConversionStatus& out_status) = 0;

        ETValueExpr* GetValueExpr() const { return m_valueExpr.Get(); }

        /// After an update whose value lay outside the column type's range,
        /// SEInvalidOperationException.
        /// The bytes a seek compares: null with length 0 for NULL (or a non-null empty value when
        /// NULL stands for the empty string).
        DSIExtKeySegment GetData() const;

        /// A character value that ends in one NUL code unit loses it (at most one).
        static void RemoveNullTerminator(Support::SqlData& io_data);

    protected:
        /// in_type must own its buffers (else SEInvalidOperationException); a null value
        /// expression raises SEInvalidArgumentException.
        ETSeekConditionDataSource(Support::SharedPtr<ETValueExpr> in_valueExpr, const Support::SqlTypeMetadata& in_type,
                                  bool in_isNullAsEmpty);

        /// Reads the value into the value request, its trailing NUL removed.
        Support::SqlData& RetrieveValue();

        void SetData(Support::SqlData& in_data);

        void ClearData();

        Support::SharedPtr<ETValueExpr> m_valueExpr;
        Support::DataRequest m_valueRequest;
        ETSeekConditionDataConversionStatus m_conversionStatus;
        DSIExtKeySegment m_seekData;
        const bool m_isNullAsEmpty;
    };

    /// The value's type is the index column's type.
    class ETConversionlessSeekConditionDataSource : public ETSeekConditionDataSource
    {
    public:
        /// NULL stands for the empty string when in_isEmptyStringNull and in_type is a
        /// character type.
        ETConversionlessSeekConditionDataSource(Support::SharedPtr<ETValueExpr> in_valueExpr,
                                                const Support::SqlTypeMetadata& in_type, bool in_isEmptyStringNull);

        bool UpdateData(ETSeekConditionDataConversionStatus& out_status) override;
    };

    /// The value is converted to the index column's type.
    class ETConvertingSeekConditionDataSource : public ETSeekConditionDataSource
    {
    public:
        /// in_valueColumn describes the value. A conversion not allowed for indexing, or a
        /// character or binary target whose octet length passes 32 bits, raises
        /// SEInvalidArgumentException. Without a connection the process's factories serve.
        ETConvertingSeekConditionDataSource(Support::SharedPtr<ETValueExpr> in_valueExpr, DSI::IColumn& in_valueColumn,
                                            const Support::SqlTypeMetadata& in_indexColumnType,
                                            Support::IWarningListener& in_warningListener, bool in_isEmptyStringNull,
                                            DSI::IConnection* in_connection);

        ~ETConvertingSeekConditionDataSource() override;

        bool UpdateData(ETSeekConditionDataConversionStatus& out_status) override;

    private:
        /// Whether a value of in_valueType may seek an index on a column of in_columnType: the
        /// rule the index matching applies.
        static bool IsSupportedConversionForIndexing(const Support::SqlTypeMetadata& in_valueType,
                                                     const Support::SqlTypeMetadata& in_columnType);

        Support::AutoPtr<Support::SqlTypeMetadata> m_targetMetadata;
        Support::AutoPtr<Support::ISqlToSqlConverter> m_converter;
        Support::AutoPtr<Support::SqlData> m_convertedData;
        Support::IWarningListener& m_warningListener;
        DSI::IConnection* m_connection;
    };
}
}
