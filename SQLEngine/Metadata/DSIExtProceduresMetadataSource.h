#pragma once
// SQLProcedures rows: every procedure the metadata helper lists and the data engine opens, with
// the restrictions applied.

#include "SQLEngine/Metadata/DSIExtPartiallyFilteredMetadataSource.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{

    class DSIExtProceduresMetadataSource : public DSIExtPartiallyFilteredMetadataSource
    {
    public:
        /// Takes the helper; in_dataEngine (not owned) opens the procedures.
        DSIExtProceduresMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            Support::AutoPtr<DSIExtMetadataHelper> in_metadataHelper,
            DSIExtSqlDataEngine* in_dataEngine);

        ~DSIExtProceduresMetadataSource() override;

        /// Releases the current procedure.
        void CloseCursor() override;

        bool GetMetadata(
            DSI::DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        /// Only DSI_DIR_NEXT.
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

    protected:
        Support::SharedPtr<DSIExtProcedure> m_currentProcedure;
        DSIExtSqlDataEngine* m_dataEngine;
    };
}
}
