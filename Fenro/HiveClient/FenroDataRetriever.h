#pragma once
// The data retriever of one result column, and the choice of one for a column.

#include "Fenro/HiveClient/FenroDataRetrieverTypes.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace Support
{
    class IWarningListener;
    class SqlTypeMetadata;
}

namespace Fenro
{
    /// Assembled from a kind K (the conversion) and a NULL checker N, both fixed at compile time.
    template <typename K, typename N>
    class FenroDataRetriever : public IFenroDataRetriever
    {
    public:
        FenroDataRetriever(const Support::SqlTypeMetadata* in_metadata, Support::IWarningListener* in_warningListener,
                           FenroResultSetCurrentRowContext* in_rowContext, talvo_uint16 in_column)
            : m_metadata(in_metadata), m_warningListener(in_warningListener), m_rowContext(in_rowContext), m_column(in_column)
        {
        }

        bool RetrieveData(Support::SqlData& io_data, unsigned long in_row, long in_offset, long in_maxSize) const override;

        bool IsBulkReadable() const override { return FENRO_HS2_COLUMN_BASED == N::LAYOUT; }

        void FillSegment(talvo_uint64 in_first, talvo_uint64 in_count, unsigned long in_firstRow,
                         FenroSegmentStore& io_store) const override;

    private:
        const Support::SqlTypeMetadata* m_metadata;
        Support::IWarningListener* m_warningListener;
        FenroResultSetCurrentRowContext* m_rowContext;
        talvo_uint16 m_column;
    };

    /// Source form of a server column type: 12 for every column of the system-environment
    /// table, otherwise HIVE_TO_C_TYPE_MAP of a primitive TTypeId (12 when absent).
    FenroCType FenroGetSourceCType(talvo_int32 in_typeId, bool in_isPrimitive, bool in_isSysEnvTable);

    /// The retriever of a column of SQL type in_metadata's TDWType whose values come in form
    /// in_source in layout in_layout. Raises "FenroUnknownType" for a type or form without one,
    /// and "UnsupportedDataConversionError" for a date, timestamp or interval not sent as text.
    Support::AutoPtr<IFenroDataRetriever> FenroCreateDataRetriever(FenroHS2TResultType in_layout, FenroCType in_source,
                                                                   const Support::SqlTypeMetadata* in_metadata,
                                                                   Support::IWarningListener* in_warningListener,
                                                                   FenroResultSetCurrentRowContext* in_rowContext,
                                                                   talvo_uint16 in_column);

    /// The retriever of a HiveServer1 result column of SQL type in_metadata's TDWType, reading
    /// the text cells of the current row. Raises "FenroUnknownType" for a type without one.
    Support::AutoPtr<IFenroDataRetriever> FenroCreateHS1DataRetriever(const Support::SqlTypeMetadata* in_metadata,
                                                                      Support::IWarningListener* in_warningListener,
                                                                      FenroResultSetCurrentRowContext* in_rowContext,
                                                                      talvo_uint16 in_column);
}
}
