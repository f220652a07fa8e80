#pragma once
// A catalog result whose arguments were brought to the letter case of the server's names first,
// so arguments typed in any case still find them; every call goes to the inner result.

#include "DSI/Client/DSIMetadataTableID.h"
#include "DSI/Core/IResult.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/Variant.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}
namespace Fenro
{
    /// Builds the plain catalog result for adjusted arguments (the driver's data engine).
    class IFenroCaseInsensitiveResultMaker
    {
    public:
        virtual ~IFenroCaseInsensitiveResultMaker() {}

        virtual Support::AutoPtr<DSI::IResult> MakeNewCaseInsensitiveMetadataResult(
            DSI::DSIMetadataTableID in_id,
            const std::vector<Support::Variant>& in_restrictions,
            const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataId) = 0;
    };

    class FenroCaseInsensitiveMetadataResult : public DSI::IResult
    {
    public:
        /// Table-type lists go to upper case, schema, table, column and procedure arguments to
        /// lower case; catalog arguments to upper case (the synthetic catalog's), or with
        /// in_hasServerCatalogs to lower case (the server's catalogs); NULL stays NULL. The log
        /// must outlive the result.
        FenroCaseInsensitiveMetadataResult(
            DSI::DSIMetadataTableID in_id,
            const std::vector<Support::Variant>& in_restrictions,
            const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuoteChar,
            bool in_isMetadataId,
            bool in_hasServerCatalogs,
            IFenroCaseInsensitiveResultMaker& in_dataEngine,
            Support::ILogger& in_log);

        ~FenroCaseInsensitiveMetadataResult() override;

        /// Brings the schema, table and procedure arguments of a catalog function to lower case,
        /// leaving catalogs, table types and columns as given: Spark stores those names in lower
        /// case however they were written and matches them in any case, column names as written.
        static void LowerStoredNames(DSI::DSIMetadataTableID in_id, std::vector<Support::Variant>& io_restrictions);

        /// The arguments the inner result was made for.
        const std::vector<Support::Variant>& GetRestrictions() const { return m_restrictions; }

        /// Not offered: rows are read one at a time.
        talvo_uint64 BulkFetch(talvo_uint64 in_rowCount, const std::vector<DSI::IBulkProcessor*>& in_processors) override;
        bool IsBulkFetchSupported(std::set<talvo_uint16>& io_columns) override;

        void CloseCursor() override;
        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override;
        bool GetDataNeeded(talvo_uint16 in_column) override;
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize) override;
        using DSI::IResult::RetrieveData;
        void MarkCell(talvo_uint16 in_column) override;
        DSI::DSIResultType GetResultType() override;
        bool HasRowCount() override;
        talvo_uint64 GetRowCount() override;
        bool GetRowCount(talvo_uint64& out_count) override;
        DSI::IColumns* GetSelectColumns() override;
        void SetCursorType(DSI::DSICursorType in_cursorType) override;
        void SetFetchRowsetSize(talvo_uint64 in_rowsetSize) override;
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

    private:
        std::vector<Support::Variant> m_restrictions;
        Support::AutoPtr<DSI::IResult> m_result;
        Support::ILogger& m_log;
    };
}
}
