#pragma once
// SQLProcedureColumns rows: for each procedure the metadata helper lists and the data engine
// opens, its parameters in list order, then the columns of each of its results.

#include "SQLEngine/Metadata/DSIExtPartiallyFilteredMetadataSource.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <map>

namespace Talvo
{
namespace DSI
{
    class IColumns;
    class IResult;
}
namespace SQLEngine
{
    class DSIExtParameterMetadata;

    class DSIExtProcedureColumnsMetadataSource : public DSIExtPartiallyFilteredMetadataSource
    {
    public:
        /// Takes the helper; in_dataEngine (not owned) opens the procedures and names the types
        /// from its own type information.
        DSIExtProcedureColumnsMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            Support::AutoPtr<DSIExtMetadataHelper> in_metadataHelper,
            DSIExtSqlDataEngine* in_dataEngine);

        ~DSIExtProcedureColumnsMetadataSource() override;

        /// Releases the current procedure; no rows follow.
        void CloseCursor() override;

        bool GetMetadata(
            DSI::DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        /// Only DSI_DIR_NEXT.
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

    protected:
        /// The first type name of each SQL type code in the data engine's type information.
        void InitializeTypeNames();

        /// Opens the next procedure; false, with none held, when the helper is done.
        bool GetNextProcedure();

        /// Moves to the next parameter or result column, going on to later procedures; false
        /// when none is left.
        bool GetCurrentColumn();

        /// Moves to the next column of the procedure's results; false after the last.
        bool GetCurrentResultSetColumn();

        DSIExtSqlDataEngine* m_dataEngine;
        std::map<talvo_int16, Support::talvo_wstring> m_typeNames;
        Support::SharedPtr<DSIExtProcedure> m_currentProcedure;
        size_t m_currentParameter;
        DSI::IResult* m_currentResult;
        DSI::IColumns* m_columns;
        talvo_uint16 m_currentResultColumn;
        bool m_isStarted;
        bool m_isParameterRow;
        bool m_hasReturnValue;
        bool m_isWalkingParameters;
        bool m_isWalkingResultColumns;

    private:
        const DSIExtParameterMetadata& CurrentParameter();
    };
}
}
