#pragma once
// A request for one value: its description, the buffer it goes into, and the part wanted.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class SqlData;
    class SqlTypeMetadata;

    /// Bundles the metadata, the SqlData and the offset and maximum size of a (possibly partial)
    /// retrieval. Owns the metadata and the SqlData where it made them.
    class DataRequest
    {
    public:
        /// Refers to in_metadata (or, with in_takeOwnCopy, to an owned clone) and owns a new
        /// SqlData from the process-wide data factory.
        DataRequest(const SqlTypeMetadata& in_metadata, bool in_takeOwnCopy);

        /// Uses in_data (not owned) with no metadata, offset 0 and maximum size 0.
        explicit DataRequest(SqlData& in_data);

        /// Owns new metadata of in_sqlType from the process-wide metadata factory and a new SqlData.
        DataRequest(talvo_int16 in_sqlType, bool in_isUnsigned);

        /// Copies offset, maximum size and flags. An owned SqlData is not shared: the copy gets a
        /// new default-valued one (and a clone of owned metadata); a borrowed one is shared.
        DataRequest(const DataRequest& in_other);
        DataRequest& operator=(const DataRequest& in_other);

        /// Takes everything over; in_other is left empty and owns nothing.
        DataRequest(DataRequest&& io_other) noexcept;

        ~DataRequest();

        /// Replaces the request with one built as the matching constructor does.
        void CreateSqlData(const SqlTypeMetadata& in_metadata, bool in_takeOwnCopy);
        void CreateSqlData(talvo_int16 in_sqlType, bool in_isUnsigned);

        /// Uses the caller's SqlData without owning it, forgets the metadata and resets the rest.
        void SetSqlData(SqlData& in_data);

        const SqlTypeMetadata* GetMetadata() const { return m_metadata; }
        SqlData* GetSqlData() const { return m_sqlData; }

        /// Where a partial retrieval of long data starts (bytes of the stored form).
        talvo_int64 GetOffset() const { return m_offset; }
        void SetOffset(talvo_int64 in_offset) { m_offset = in_offset; }

        /// How many bytes the caller wants at most.
        talvo_int64 GetMaxSize() const { return m_maxSize; }
        void SetMaxSize(talvo_int64 in_maxSize) { m_maxSize = in_maxSize; }

        /// Set by a data source that supplies the default value instead of data.
        bool IsDefault() const { return m_isDefault; }
        void SetIsDefault(bool in_isDefault) { m_isDefault = in_isDefault; }

        void Swap(DataRequest& io_other) noexcept;

    private:
        DataRequest();

        void Release();

        const SqlTypeMetadata* m_metadata;
        SqlData* m_sqlData;
        talvo_int64 m_offset;
        talvo_int64 m_maxSize;
        bool m_ownsSqlData;
        bool m_ownsMetadata;
        bool m_isDefault;
    };
}
}
