/*
 * Feeds catalog rows to the metadata code under test and turns delivered values back into text for
 * comparison. A Row maps column tags to cells; Move steps to the next row, GetMetadata looks up
 * one tag in it, and WriteCell puts the cell into the caller's buffer. Filters accepted in
 * PassdownFilters are run later inside Move, through the same GetMetadata. The statement holds its
 * connection by value, the connection its environment and the environment its driver, so the
 * parent pointers they hand out live as long as the statement.
 */
#pragma once
// An in-memory catalog row source and a statement whose connection, environment and driver
// carry what the catalog pipeline reads: name-length limits, the filter factory, the ODBC
// version, the data-access API and the catalog filtering switch of the driver.

#include "DSI/Client/CatalogFilterTestSupport.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/Client/DSIMetadataSource.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "DSI/Core/IDriver.h"
#include "DSI/Core/IResult.h"
#include "DSI/Core/IStatement.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace TalvoTest
{
    /// One value of a catalog row: NULL, text or a number.
    struct Cell
    {
        enum Kind
        {
            NULL_VALUE,
            TEXT,
            NUMBER
        };

        // Decides which of the other two fields counts; the helpers below leave the unused one
        // empty or 0.
        Kind m_kind;
        std::string m_text;
        talvo_int32 m_number;
    };

    inline Cell Null() { return Cell{Cell::NULL_VALUE, "", 0}; }
    // in_text must not be null, because a std::string is built from it. An empty text is a value
    // of its own and differs from Null().
    inline Cell Str(const char* in_text) { return Cell{Cell::TEXT, in_text, 0}; }
    inline Cell Num(talvo_int32 in_number) { return Cell{Cell::NUMBER, "", in_number}; }

    // A tag left out reads the same as one mapped to Null(), so a test lists just the columns it
    // cares about.
    typedef std::map<Talvo::DSI::DSIOutputMetadataColumnTag, Cell> Row;

    /// Writes a cell into io_data: text through the DSI text output, numbers as the buffer's
    /// 16- or 32-bit integer. A tag the row lacks reads NULL.
    inline bool WriteCell(const Cell& in_cell, Talvo::Support::SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize)
    {
        if (Cell::NULL_VALUE == in_cell.m_kind)
        {
            io_data->SetNull(true);
            return false;
        }
        // The column type, not the kind of the cell, picks the branch: a Str cell sent to an
        // integer column writes its m_number, 0, and a Num cell sent to a text column writes its
        // empty m_text.
        const talvo_int16 sqlType = io_data->GetMetadata()->GetSqlType();
        if ((SQL_SMALLINT == sqlType) || (SQL_INTEGER == sqlType))
        {
            io_data->SetNull(false);
            if (SQL_SMALLINT == sqlType)
            {
                // Narrowed to the two bytes of a SMALLINT, so numbers must stay within -32768 to
                // 32767; 70000 would arrive as 4464.
                const talvo_int16 value = static_cast<talvo_int16>(in_cell.m_number);
                std::memcpy(io_data->GetBuffer(), &value, sizeof(value));
            }
            else
            {
                std::memcpy(io_data->GetBuffer(), &in_cell.m_number, sizeof(in_cell.m_number));
            }
            // Integers go out whole, so in_offset and in_maxSize play no part here.
            return false;
        }
        const Talvo::Support::talvo_wstring text(in_cell.m_text);
        return Talvo::DSI::DSITypeUtilities::OutputWVarCharStringData(text, io_data, in_offset, in_maxSize);
    }

    /// Forward-only rows held in memory. Records the tags it is asked for; optionally takes the
    /// filters on some tags in PassdownFilters and applies them itself.
    class MemoryMetadataSource : public Talvo::DSI::DSIMetadataSource
    {
    public:
        explicit MemoryMetadataSource(
            std::vector<Row> in_rows,
            const std::map<Talvo::DSI::DSIOutputMetadataColumnTag, Talvo::Support::talvo_wstring>& in_restrictions = {}) :
            DSIMetadataSource(in_restrictions),
            m_rows(std::move(in_rows))
        {
        }

        // The taken filters belong to this object and end with it. The bool behind m_destroyed is
        // written here, so it must outlive the source.
        ~MemoryMetadataSource() override
        {
            for (Talvo::DSI::DSIMetadataFilter* filter : m_takenFilters)
            {
                delete filter;
            }
            if (nullptr != m_destroyed)
            {
                *m_destroyed = true;
            }
        }

        void CloseCursor() override
        {
            // Back before the first row, so the next Move starts over at row 0. Counters, recorded
            // tags and taken filters stay as they are.
            m_position = -1;
            ++m_closeCount;
        }

        bool GetMetadata(
            Talvo::DSI::DSIOutputMetadataColumnTag in_columnTag,
            Talvo::Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override
        {
            // Also runs for the reads made by PassesTakenFilters, so m_askedTags can hold tags
            // that the caller of the source did not request.
            m_askedTags.push_back(in_columnTag);
            // Throws std::out_of_range when there is no current row: before the first Move, -1
            // becomes a huge size_t, and after the end the index equals m_rows.size().
            const Row& row = m_rows.at(static_cast<size_t>(m_position));
            const Row::const_iterator found = row.find(in_columnTag);
            return WriteCell((found == row.end()) ? Null() : found->second, io_data, in_offset, in_maxSize);
        }

        // Reports the configured number, which is not derived from m_rows; a test that wants a
        // known count sets m_rowCount itself.
        talvo_uint64 GetRowCount() override { return m_rowCount; }

        /// Renames the columns of m_renamedColumns.
        void GetOverriddenColumnMetadata(
            Talvo::DSI::DSIOverriddenTypeMap& /* io_types */,
            Talvo::DSI::DSIOverriddenColumnMap& io_columns) const override
        {
            for (const auto& renamed : m_renamedColumns)
            {
                // A fresh metadata object per tag, with just the name set here; the move hands it
                // over to io_columns.
                Talvo::Support::AutoPtr<Talvo::DSI::DSIColumnMetadata> metadata(new Talvo::DSI::DSIColumnMetadata());
                metadata->m_name = Talvo::Support::talvo_wstring(renamed.second);
                Talvo::Support::MapUtilities::InsertOrUpdate(io_columns, renamed.first, std::move(metadata));
            }
        }

        // Splits io_filters by m_tagsToTake, which must therefore be filled beforehand. Taken
        // filters change owner: they leave io_filters and are deleted by this source, while the
        // others stay with the caller in their old order.
        void PassdownFilters(std::vector<Talvo::DSI::DSIMetadataFilter*>& io_filters) override
        {
            ++m_passdownCalls;
            std::vector<Talvo::DSI::DSIMetadataFilter*> kept;
            for (Talvo::DSI::DSIMetadataFilter* filter : io_filters)
            {
                (m_tagsToTake.count(filter->GetTag()) ? m_takenFilters : kept).push_back(filter);
            }
            io_filters.swap(kept);
        }

        /// Only forward; skips rows that a taken filter refuses.
        bool Move(Talvo::DSI::DSIDirection in_direction, talvo_int64 /* in_offset */) override
        {
            if (Talvo::DSI::DSI_DIR_NEXT != in_direction)
            {
                throw std::logic_error("forward only");
            }
            // The position starts at -1, so the first call lands on row 0. A refused row is passed
            // over within the same call: if a filter refuses just the first of three rows, the
            // first Move returns true at position 1.
            while (++m_position < static_cast<talvo_int64>(m_rows.size()))
            {
                // Refused rows count too, so this can exceed the number of rows the caller got.
                ++m_rowsVisited;
                if (PassesTakenFilters())
                {
                    return true;
                }
            }
            // Pins the position to the end; otherwise repeated calls past the end would push it
            // further on.
            m_position = static_cast<talvo_int64>(m_rows.size());
            return false;
        }

        std::vector<Row> m_rows;
        talvo_int64 m_position = -1;
        talvo_uint64 m_rowCount = Talvo::DSI::IResult::ROW_COUNT_UNKNOWN;
        std::vector<Talvo::DSI::DSIOutputMetadataColumnTag> m_askedTags;
        std::set<Talvo::DSI::DSIOutputMetadataColumnTag> m_tagsToTake;
        std::map<Talvo::DSI::DSIOutputMetadataColumnTag, std::string> m_renamedColumns;
        std::vector<Talvo::DSI::DSIMetadataFilter*> m_takenFilters;
        int m_passdownCalls = 0;
        int m_closeCount = 0;
        int m_rowsVisited = 0;
        bool* m_destroyed = nullptr;

    private:
        // A row has to satisfy the taken filters together. The first refusal ends the check, so
        // the filters after it do not read their tags; with no taken filter the row passes.
        bool PassesTakenFilters()
        {
            for (Talvo::DSI::DSIMetadataFilter* filter : m_takenFilters)
            {
                // Loads the cell into the filter's own SqlData, which must happen before Filter()
                // judges it. Offset 0 with RETRIEVE_ALL_DATA asks for the whole value.
                GetMetadata(filter->GetTag(), filter->GetSqlData(), 0, Talvo::DSI::RETRIEVE_ALL_DATA);
                if (!filter->Filter())
                {
                    return false;
                }
            }
            return true;
        }
    };

    /// Answers only the catalog filtering switch (driver property 22).
    class PipelineTestDriver : public Talvo::DSI::IDriver
    {
    public:
        // The switch starts at 1; a test that needs another value calls SetFiltering before the
        // pipeline reads the property.
        PipelineTestDriver() { SetFiltering(1); }

        void SetFiltering(talvo_uint32 in_value)
        {
            m_filtering = Talvo::Support::AttributeData::MakeNewUInt32AttributeData(in_value);
        }

        const Talvo::Support::AttributeData* GetProperty(Talvo::DSI::DSIDriverPropertyKey in_key) const override
        {
            if (Talvo::DSI::DSI_DRIVER_PASSDOWN_METADATA_FILTERS == in_key)
            {
                return m_filtering.Get();
            }
            // No return follows, so this relies on NotUsed not coming back; any key other than the
            // filtering switch ends here.
            NotUsed();
        }

        Talvo::DSI::IEnvironment* CreateEnvironment() override { NotUsed(); }
        Talvo::Support::ILogger* GetDriverLog() override { NotUsed(); }
        Talvo::Support::ThreadEventHandler GetEventHandler() override { NotUsed(); }
        talvo_uint64 GetInstanceID() const override { NotUsed(); }
        Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource> GetMessageSource() override { NotUsed(); }
        bool IsDriverUnloading() const override { NotUsed(); }
        void SetDriverUnloadingFlag() override { NotUsed(); }
        void SetInstanceID(talvo_uint64) override { NotUsed(); }
        Talvo::DSI::UtilityFactory* CreateUtilityFactory() override { NotUsed(); }
        Talvo::DSI::ICredentialFactory* CreateCredentialFactory() override { NotUsed(); }
        Talvo::Support::talvo_wstring GetDriverLocation() const override { NotUsed(); }

    private:
        Talvo::Support::AutoPtr<Talvo::Support::AttributeData> m_filtering;
    };

    class PipelineTestEnvironment : public CatalogTestEnvironment
    {
    public:
        Talvo::DSI::IDriver* GetParentDriver() override { return &m_driver; }

        PipelineTestDriver m_driver;
    };

    /// Name-length limits of 128 on top of the catalog filter test connection.
    class PipelineTestConnection : public CatalogTestConnection
    {
    public:
        PipelineTestConnection() : m_limit(Talvo::Support::AttributeData::MakeNewUInt16AttributeData(128)) {}

        Talvo::DSI::IEnvironment* GetParentEnvironment() override { return &m_pipelineEnvironment; }

        /// Every property this connection is asked for is a name-length limit.
        const Talvo::Support::AttributeData* GetProperty(Talvo::DSI::DSIConnPropertyKey) const override
        {
            // The key is ignored, so a property newly read by the pipeline would also get the
            // 16-bit value 128; one with another meaning needs its own branch.
            return m_limit.Get();
        }

        PipelineTestEnvironment m_pipelineEnvironment;

    private:
        Talvo::Support::AutoPtr<Talvo::Support::AttributeData> m_limit;
    };

    // Answers just for its parent connection and its log; the other calls end in NotUsed. A test
    // reaches the driver through m_connection.m_pipelineEnvironment.m_driver.
    class PipelineTestStatement : public Talvo::DSI::IStatement
    {
    public:
        Talvo::DSI::IConnection* GetParentConnection() override { return &m_connection; }
        // Code under test has to cope with a null logger.
        Talvo::Support::ILogger* GetLog() override { return nullptr; }

        Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource> GetMessageSource() override { NotUsed(); }
        void ClonePropertyMap(Talvo::DSI::DSIStmtPropertyMap&) override { NotUsed(); }
        Talvo::DSI::IDataEngine* CreateDataEngine() override { NotUsed(); }
        const Talvo::Support::AttributeData* GetCustomProperty(talvo_int32) override { NotUsed(); }
        Talvo::Support::AttributeType GetCustomPropertyType(talvo_int32) override { NotUsed(); }
        const Talvo::Support::AttributeData* GetProperty(Talvo::DSI::DSIStmtPropertyKey) override { NotUsed(); }
        bool IsCustomProperty(talvo_int32) override { NotUsed(); }
        bool IsValueSupported(Talvo::DSI::DSIStmtPropertyKey, const Talvo::Support::AttributeData&) override { NotUsed(); }
        void NotifyCursorNameChange(const Talvo::Support::talvo_wstring&) override { NotUsed(); }
        void SetCustomProperty(talvo_int32, Talvo::Support::AttributeData*) override { NotUsed(); }
        void SetProperty(Talvo::DSI::DSIStmtPropertyKey, Talvo::Support::AttributeData*) override { NotUsed(); }
        void OnCancel() override { NotUsed(); }
        void ClearCancel() override { NotUsed(); }
        Talvo::Support::IWarningListener* GetWarningListener() override { NotUsed(); }
        void RegisterWarningListener(Talvo::Support::IWarningListener*) override { NotUsed(); }
        Talvo::Support::AutoPtr<Talvo::Support::AttributeData> GetNewSimilarValue(
            Talvo::DSI::DSIStmtPropertyKey,
            const Talvo::Support::AttributeData&) override
        {
            NotUsed();
        }

        PipelineTestConnection m_connection;
    };

    /// The text of a character value, "<NULL>" for NULL.
    inline std::string TextOf(Talvo::Support::SqlData& in_data)
    {
        if (in_data.IsNull())
        {
            return "<NULL>";
        }
        return Talvo::Support::talvo_wstring(in_data).GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }

    /// Any catalog cell as text: NULL as "<NULL>", numbers in decimal.
    inline std::string CatalogCellText(Talvo::Support::SqlData& in_data)
    {
        if (in_data.IsNull())
        {
            return "<NULL>";
        }
        // The declared type decides how many bytes are read, matching what WriteCell stored: two
        // for SMALLINT, four for INTEGER.
        switch (in_data.GetMetadata()->GetSqlType())
        {
            case SQL_SMALLINT:
            {
                talvo_int16 value = 0;
                std::memcpy(&value, in_data.GetBuffer(), sizeof(value));
                return std::to_string(value);
            }
            case SQL_INTEGER:
            {
                talvo_int32 value = 0;
                std::memcpy(&value, in_data.GetBuffer(), sizeof(value));
                return std::to_string(value);
            }
            case SQL_BIT:
            case SQL_TINYINT:
                // Read as one unsigned byte, so 0xFF gives "255"; to_string treats it as a number,
                // not as a character.
                return std::to_string(*static_cast<const talvo_uint8*>(in_data.GetBuffer()));
            default:
                return TextOf(in_data);
        }
    }
}
