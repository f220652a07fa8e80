#pragma once
// Base of the adapters that reshape a catalog result into an OLE DB schema rowset.

#include "DSI/Client/IColumn.h"
#include "DSI/Core/IResult.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoValueMap.h"

namespace Talvo
{
namespace Support
{
    class SqlData;
    class SqlTypeMetadata;
}

namespace DSI
{
    class ColumnsMetadataAdapter;

    /// One replacement column of an adapter: what stands at a position of the wrapped list.
    struct SchemaColumnReplacement
    {
        talvo_uint16 m_position;
        const wchar_t* m_name;
        talvo_int16 m_sqlType;
        bool m_isUnsigned;
        DSINullable m_nullable;
        /// The column size of a character type; 0 keeps the type's default.
        talvo_uint64 m_length;
        /// True when only the declaration changes and the value passes through.
        bool m_redeclaredOnly;
    };

    /// Owns the wrapped result and forwards to it what an adapter does not change. Adapters are
    /// made empty and receive their result once through TakeResult; cursor state stays the
    /// wrapped result's.
    class SchemaResultAdapter : public IResult
    {
    public:
        ~SchemaResultAdapter() override;

        /// Never supported: throws InvalidOperationException (QV_ERR_INVALID_OPR).
        talvo_uint64 BulkFetch(talvo_uint64 in_rowCount, const std::vector<IBulkProcessor*>& in_processors) override;

        void CloseCursor() override;

        void SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) override = 0;

        bool GetDataNeeded(talvo_uint16 in_column) override;

        using IResult::RetrieveData;

        void MarkCell(talvo_uint16 in_column) override;

        DSIResultType GetResultType() override;

        bool HasRowCount() override;

        using IResult::GetRowCount;

        bool GetRowCount(talvo_uint64& out_count) override;

        IColumns* GetSelectColumns() override = 0;

        /// Always false; io_columns is left as it is.
        bool IsBulkFetchSupported(std::set<talvo_uint16>& io_columns) override;

        void SetCursorType(DSICursorType in_cursorType) override;

        void SetFetchRowsetSize(talvo_uint64 in_rowsetSize) override;

        bool Move(DSIDirection in_direction, talvo_int64 in_offset) override;

        /// Takes in_result as the wrapped result (deleting a different one held before) and
        /// builds the adapter's columns and value buffers over it.
        virtual void TakeResult(Support::AutoPtr<IResult> in_result) = 0;

    protected:
        SchemaResultAdapter();

        /// Stores in_result as m_adaptedResult; a null result fails an assertion.
        void AdoptResult(Support::AutoPtr<IResult> in_result);

        /// A column list over the wrapped result's with the given replacements. Re-declared
        /// integer columns whose width differs from the wrapped column's get a buffer, so that
        /// RetrieveForwarded hands the caller a value of the declared width.
        Support::AutoPtr<ColumnsMetadataAdapter> BuildSelectColumns(
            const SchemaColumnReplacement* in_replacements,
            talvo_size_t in_count);

        /// A value buffer of the wrapped result's column type, reused for every row.
        Support::AutoPtr<Support::SqlData> CreateWrappedValueBuffer(talvo_uint16 in_column);

        /// Reads the whole wrapped value into io_buffer; false when it is NULL.
        bool RetrieveWhole(talvo_uint16 in_column, Support::SqlData& io_buffer);

        /// The wrapped result's answer, widened or narrowed to io_data's integer type where a
        /// re-declared column changed the width.
        bool RetrieveForwarded(
            talvo_uint16 in_column,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize);

        /// Writes a one-byte bit value.
        static void WriteBit(Support::SqlData& io_data, bool in_value);

        /// Writes an unsigned 16-bit value.
        static void WriteUInt16(Support::SqlData& io_data, talvo_uint16 in_value);

        /// The value of an integer typed buffer (any width, either sign).
        static talvo_int64 ReadInteger(Support::SqlData& in_data);

        Support::AutoPtr<IResult> m_adaptedResult;

    private:
        /// Buffers of the re-declared columns whose integer width changed, by position.
        Support::AutoValueMap<talvo_uint16, Support::SqlData> m_resizedColumns;
    };
}
}
