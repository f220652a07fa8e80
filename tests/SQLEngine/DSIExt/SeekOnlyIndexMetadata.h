#pragma once
// A base for index doubles that only seek: what the table materializer's planning reads answers
// "none" (no NULL key seeks, no table bookmarks, no included columns, no DML use).

#include "SQLEngine/DSIExt/IUseableIndexMetadata.h"

namespace TalvoTest
{
    class SeekOnlyIndexMetadata : public Talvo::SQLEngine::IUseableIndexMetadata
    {
    public:
        bool SupportsNullKeySeek(talvo_uint16) const override { return false; }
        bool CanProduceTableBookmarks() const override { return false; }
        const std::set<talvo_uint16>& GetIncludedColumns() const override { return m_includedColumns; }
        talvo_uint32 GetUpdateUsage() const override { return 0; }
        talvo_uint32 GetUpsertUsage() const override { return 0; }
        talvo_uint32 GetDeleteUsage() const override { return 0; }
        bool MustCacheBookmarksForDML() const override { return false; }

    private:
        std::set<talvo_uint16> m_includedColumns;
    };
}
