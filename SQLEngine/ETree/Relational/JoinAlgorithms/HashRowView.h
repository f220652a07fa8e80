#pragma once
// A join row seen as its key columns only, numbered from 0, with the row's info column where its
// full hash is kept once known. A long key's cell is its whole value, read through the long-data
// cache behind the reference the row holds.

#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IRowView.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"

#include <memory>
#include <vector>

namespace Talvo
{
namespace Support
{
    class CriticalSection;
    class SqlData;
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class IHHDataSource;
    class JoinLongDataCache;

    class HashRowView : public IRowView
    {
    public:
        /// Key column i is column in_columnMap[i] of the wrapped row; the map must outlive the
        /// view. in_row may be null until SetRowView. The rows are stored as in_source stores
        /// them, whose long-data cache holds their long values (borrowed); without a source every
        /// cell is its whole value.
        HashRowView(IRowView* in_row, const std::vector<talvo_uint16>& in_columnMap,
                    IHHDataSource* in_source = nullptr);

        ~HashRowView() override;

        /// A long key's whole value, valid until the key's next read.
        const void* GetColumn(talvo_uint32& out_length, talvo_uint16 in_keyColumn) override;

        /// After GetColumn of a long key, its whole value; null for a key of another type.
        Support::SqlData* GetLongValue(talvo_uint16 in_keyColumn);

        DSI::IColumn* GetColumn(talvo_uint16 in_keyColumn) override;

        talvo_uint64 ReadInfoColumn() override { return m_rowView->ReadInfoColumn(); }

        void UpdateInfoColumn(const unsigned char* in_data, talvo_int32 in_length) override
        {
            m_rowView->UpdateInfoColumn(in_data, in_length);
        }

        void UpdateInfoColumn(talvo_uint64 in_value) override { m_rowView->UpdateInfoColumn(in_value); }

        void SetIsInfoStale(bool in_isStale) override { m_rowView->SetIsInfoStale(in_isStale); }

        bool GetIsInfoStale() const override { return m_rowView->GetIsInfoStale(); }

        /// 0 … n − 1 for n key columns.
        const std::vector<talvo_uint16>& GetHashColumns() const { return m_hashColumns; }

        void SetRowView(IRowView* in_row) { m_rowView = in_row; }

        IRowView* GetWrapped() { return m_rowView; }

        talvo_uint64 GetHashValue() { return m_rowView->ReadInfoColumn(); }

        void SetHashValue(talvo_uint64 in_hash) { m_rowView->UpdateInfoColumn(in_hash); }

        /// The type of the hash kept in info columns, unsigned SQL_BIGINT; made once, for every
        /// thread.
        static const Support::SqlTypeMetadata& GetMetadata();

    private:
        // A long key's reference, copied out of the row, and the value read behind it.
        struct LongKey
        {
            LongKey(const Support::SqlTypeMetadata& in_referenceType, const Support::SqlTypeMetadata& in_valueType)
                : m_reference(in_referenceType, false), m_value(in_valueType, false)
            {
                m_value.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
            }

            Support::DataRequest m_reference;
            Support::DataRequest m_value;
        };

        // Guards the lazy creation of s_hashTypeMetadata.
        static Support::CriticalSection s_criticalSection;

        static Support::AutoPtr<Support::SqlTypeMetadata> s_hashTypeMetadata;

        IRowView* m_rowView;

        const std::vector<talvo_uint16>* m_columnMap;

        std::vector<talvo_uint16> m_hashColumns;

        // One per key column, null for a key that is not long.
        std::vector<std::unique_ptr<LongKey>> m_longKeys;

        JoinLongDataCache* m_longDataCache;
    };
}
}
